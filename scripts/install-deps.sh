#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the
# benchmarks and the fuzzer need and this machine lacks.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    nlohmann-json3-dev libplist-dev liburiparser-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev valgrind clang-format
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
