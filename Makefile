# Two entry points: `make run` starts the installer with its sample payload,
# `make test` builds everything and runs every test, both on the optimised
# build that ships; `make debug` builds the debugging configuration.
# With CI set in the environment, warnings are errors (preset "ci").

PRESET ?= $(if $(CI),ci,default)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench stress debug test-debug test-asan test-clang tidy format-check \
        fuzz check-deps clean

all: build

check-deps:
	@tools/check-deps.sh

build: check-deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

# The installer runs in build/run: Enter through every screen installs there.
run: build
	@tools/run-installer.sh build

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# Timings of the installer and of vyrutil against plain programs (bench/).
bench: build
	@python3 bench/run_bench.py --build-dir build

# The writing commands two at a time on one configuration, many rounds
# (STRESS_ROUNDS, default 300), with a count of how each round ended.
STRESS_ROUNDS ?= 300
stress: build
	@cd tests/config && VYR_BIN_DIR=$(CURDIR)/build/bin VYR_STRESS_ROUNDS=$(STRESS_ROUNDS) \
		VYR_STRESS_REPORT=1 PYTHONDONTWRITEBYTECODE=1 python3 -m unittest -v test_contention

# Unoptimised, with debug information and nothing stripped, for a debugger.
debug: check-deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug

test-debug: debug
	@ctest --preset debug -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: check-deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan -j $(JOBS)

# The same suite built with clang instead of gcc, warnings as errors.
test-clang: check-deps
	@tools/check-deps.sh clang
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang
	@ctest --preset clang -j $(JOBS)

# clang-tidy (.clang-tidy) over the libraries and programs as they are
# compiled with clang, every finding an error; then the suite on that build
# (so that it also stands for the clang build).
tidy: check-deps
	@tools/check-deps.sh clang
	@cmake --preset tidy >/dev/null
	@cmake --build --preset tidy
	@ctest --preset tidy -j $(JOBS)

# Every C++ file of the tree as .clang-format has it; nothing is changed.
CLANG_FORMAT ?= $(shell command -v clang-format-14 || command -v clang-format)
format-check:
	@tools/check-deps.sh clang
	@git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 $(CLANG_FORMAT) --dry-run -Werror

# The fuzzing harnesses of fuzz/, built with clang and libFuzzer and run
# FUZZ_SECONDS each (default 30), FUZZ_JOBS at a time (default 4); crash
# inputs go to build-fuzz/fuzz-crashes/. Not part of `make test`.
fuzz:
	@tools/check-deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzz_harnesses
	@fuzz/run_fuzzers.sh build-fuzz

clean:
	rm -rf build build-debug build-asan build-clang build-tidy build-fuzz
