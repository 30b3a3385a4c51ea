#!/usr/bin/env bash
# Builds the fuzzers and runs each for SECONDS (default 300):
#   fuzz/run.sh [SECONDS] [TARGET...] [more libFuzzer options, e.g. -jobs=3 -workers=3]
# TARGET is event_script (event scripts through the whole run) or bundle_files
# (the bundle's settings files); both when none is named, one after the other.
# Each target's corpus in build/fuzz/work/TARGET/corpus grows from run to run;
# each run also reads the target's seeds, copied afresh. libFuzzer reports
# progress several times a second, so it goes to build/fuzz/work/TARGET/fuzz.log
# and only the end of that log is shown. Any crash, leak, timeout, memory
# overrun or sanitizer report fails the run; the input that caused it is kept
# in build/fuzz/work/TARGET/artifacts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
shift || true
case $seconds in
'' | *[!0-9]*)
    echo "usage: fuzz/run.sh [SECONDS] [event_script|bundle_files...] [libFuzzer options...]" >&2
    exit 2
    ;;
esac
targets=()
while [ $# -gt 0 ] && [[ $1 != -* ]]; do
    case $1 in
    event_script | bundle_files) targets+=("$1") ;;
    *)
        echo "fuzz/run.sh: unknown target $1; expected event_script or bundle_files" >&2
        exit 2
        ;;
    esac
    shift
done
[ ${#targets[@]} -gt 0 ] || targets=(event_script bundle_files)

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Seeds, dictionary and longest input of each target.
seeds_of() {
    case $1 in
    event_script) echo scenarios/* fuzz/seeds/* ;;
    bundle_files) echo bundle/AppServices.plist bundle/runtime.json fuzz/bundle-seeds/* ;;
    esac
}
dictionary_of() {
    case $1 in
    event_script) echo "$root/fuzz/events.dict" ;;
    bundle_files) echo "$root/fuzz/bundle.dict" ;;
    esac
}

fuzz() {
    local target=$1
    shift
    local work=$root/build/fuzz/work/$target
    rm -rf "$work/seeds" "$work/artifacts" "$work"/fuzz*.log
    mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
    # shellcheck disable=SC2046
    cp $(seeds_of "$target") "$work/seeds/"

    echo "fuzzing $target for $seconds s; progress in $work/fuzz.log"
    local status=0
    # With -jobs, libFuzzer writes each job's log to fuzz-N.log in the working folder.
    (
        cd "$work"
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$root/build/fuzz/fuzz/${target}_fuzzer" "$work/corpus" "$work/seeds" \
            -dict="$(dictionary_of "$target")" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
            -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@"
    ) >"$work/fuzz.log" 2>&1 || status=$?

    # A report the fuzzer survived still counts, should any sanitizer recover.
    if grep -lE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|broken promise" "$work"/fuzz*.log >/dev/null; then
        [ "$status" -ne 0 ] || status=1
    fi

    if [ "$status" -ne 0 ]; then
        for log in "$work"/fuzz*.log; do
            echo "--- end of $log"
            tail -n 60 "$log"
        done
        echo "fuzzing $target failed (status $status); the inputs are in $work/artifacts" >&2
        return "$status"
    fi
    for log in "$work"/fuzz*.log; do
        grep -qE "^(#[0-9]+|Done|stat::)" "$log" || continue
        echo "--- $log"
        grep -E "^#[0-9]+" "$log" | tail -n 1
        grep -E "^(Done|stat::)" "$log"
    done
}

for target in "${targets[@]}"; do
    fuzz "$target" "$@"
done
