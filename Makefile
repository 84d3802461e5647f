# Two commands for a fresh Debian or Ubuntu machine:
#   make run    installs what is missing, builds, and starts Talvir
#   make test   installs what is missing, builds, and runs the whole suite through CTest
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60
ROUNDS ?= 1000

.PHONY: all deps build run console setup package test fuzz crash-test bench talk-eval format format-check clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The programs prepare their working directory themselves on first start
# (${XDG_DATA_HOME:-~/.local/share}/talvir, from data/ of this tree).
run: build
	exec "$(CURDIR)/$(BUILD)/talvir"

console: build
	exec "$(CURDIR)/$(BUILD)/talvir" --console

setup: build
	exec "$(CURDIR)/$(BUILD)/talvir-setup"

# $(BUILD)/talvir_<version>_<arch>.deb, installable with apt install ./$(BUILD)/talvir_*.deb
package: build
	cmake --build $(BUILD) --target package

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every fuzz target under libFuzzer for FUZZ_SECONDS each, in its own clang build.
fuzz:
	@bash tools/install-deps.sh fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALVIR_FUZZ=ON -DTALVIR_TESTS=OFF -DTALVIR_GUI=OFF \
	  -DTALVIR_BENCH=OFF $(CMAKE_ARGS)
	cmake --build build-fuzz -j $(JOBS)
	bash tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The crash-consistency test with ROUNDS learners killed at random moments.
crash-test: build
	TALVIR_CRASH_ROUNDS=$(ROUNDS) $(BUILD)/tests/engine_tests \
	  --gtest_filter='CrashConsistency.*' --gtest_color=no

# Turns of each kind, learning, the real program's first answer and memory at 5K, 100K, 1M and
# 5M lines, and idle wake-ups, each beside its floor (about 8 minutes);
# BENCH_ARGS="--idle-seconds=60 --sizes=5000,1000000" and the like (--help lists them).
BENCH_ARGS ?=
bench: build
	$(BUILD)/bench/talvir_bench $(BENCH_ARGS)

# Plays the scripted dialogues of tools/data_src/dialogues through talvir --console and prints
# the share of turns the knowledge base answered, and every turn a pool answered.
talk-eval: build
	python3 tools/talk_eval.py --talvir $(BUILD)/talvir

# The committed .clang-format over every C++ file of the tree.
SOURCES = git ls-files -z '*.cpp' '*.h'

format: deps
	$(SOURCES) | xargs -0 clang-format -i

format-check: deps
	$(SOURCES) | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD)
