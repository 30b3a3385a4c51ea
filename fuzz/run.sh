#!/usr/bin/env bash
# Builds the event-script fuzzer and runs it for SECONDS (default 300):
#   fuzz/run.sh [SECONDS] [more libFuzzer options, e.g. -jobs=4 -workers=4]
# The corpus in build/fuzz/work/corpus grows from run to run; each run also
# reads the scenarios and fuzz/seeds, copied afresh. libFuzzer reports progress
# several times a second, so it goes to build/fuzz/work/fuzz.log and only the
# end of that log is shown. Any crash, leak, timeout, memory overrun or
# sanitizer report fails the run; the input that caused it is kept in
# build/fuzz/work/artifacts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
shift || true
case $seconds in
'' | *[!0-9]*)
    echo "usage: fuzz/run.sh [SECONDS] [libFuzzer options...]" >&2
    exit 2
    ;;
esac

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$root/build/fuzz/work
rm -rf "$work/seeds" "$work/artifacts" "$work"/fuzz*.log
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
cp scenarios/* fuzz/seeds/* "$work/seeds/"

echo "fuzzing for $seconds s; progress in $work/fuzz.log"
status=0
# With -jobs, libFuzzer writes each job's log to fuzz-N.log in the working folder.
(
    cd "$work"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$root/build/fuzz/fuzz/event_script_fuzzer" "$work/corpus" "$work/seeds" \
        -dict="$root/fuzz/events.dict" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@"
) >"$work/fuzz.log" 2>&1 || status=$?

# A report the fuzzer survived still counts, should any sanitizer recover.
if grep -lE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$work"/fuzz*.log >/dev/null; then
    [ "$status" -ne 0 ] || status=1
fi

if [ "$status" -ne 0 ]; then
    for log in "$work"/fuzz*.log; do
        echo "--- end of $log"
        tail -n 60 "$log"
    done
    echo "fuzzing failed (status $status); the inputs are in $work/artifacts" >&2
    exit "$status"
fi
for log in "$work"/fuzz*.log; do
    grep -qE "^(#[0-9]+|Done|stat::)" "$log" || continue
    echo "--- $log"
    grep -E "^#[0-9]+" "$log" | tail -n 1
    grep -E "^(Done|stat::)" "$log"
done
