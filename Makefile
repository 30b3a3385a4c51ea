# make run    builds and runs the host on the simulator with the sample app and scenarios/tour.jsonl
# make test   builds and runs every test, in the default and the sanitizer builds, then fuzzes the event
#             script for 60 s and the bundle files for 30 s
# make bench  builds and runs the benchmarks
# make fuzz   builds the fuzzers (clang) and fuzzes each for FUZZ_SECONDS (default 300)
# Each installs what is missing first.

FUZZ_SECONDS ?= 300

.PHONY: deps build run test bench fuzz format clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

run: build
	./build/default/apphost --events scenarios/tour.jsonl

# The benchmarks run BENCH_REPETITIONS times each, interleaved at random, so
# that a measurement and its baseline see the same machine.
BENCH_REPETITIONS ?= 10

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	./build/bench/bench/apphost_benchmarks --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_min_time=0.1 \
		--benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
		--benchmark_out=build/bench/results.json --benchmark_out_format=json
	python3 bench/ratios.py build/bench/results.json

test: deps
	cmake --preset default >/dev/null
	cmake --build --preset default
	ctest --preset default
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan
	fuzz/run.sh 60 event_script
	fuzz/run.sh 30 bundle_files

fuzz: deps
	fuzz/run.sh $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
