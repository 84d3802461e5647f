# Two commands for a fresh Debian or Ubuntu machine:
#   make run    installs what is missing, builds, and starts Talvir in its working directory
#   make test   installs what is missing, builds, and runs the whole suite through CTest
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run setup test bench format format-check clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@dir=$$(bash tools/prepare-workdir.sh); \
	echo "Talvir's working directory: $$dir"; \
	if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): start Talvir from a desktop session."; \
	  exit 1; \
	fi; \
	cd "$$dir" && exec "$(CURDIR)/$(BUILD)/talvir"

setup: build
	@dir=$$(bash tools/prepare-workdir.sh); cd "$$dir" && exec "$(CURDIR)/$(BUILD)/talvir-setup"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Each figure of a turn beside its floor at 1K, 5K, 100K and 1M lines, peak memory, start to
# first paint and idle wake-ups; BENCH_ARGS="--idle-seconds=60 --sizes=1000000" and the like.
BENCH_ARGS ?=
bench: build
	$(BUILD)/bench/talvir_bench $(BENCH_ARGS)

# The committed .clang-format over every C++ file of the tree.
SOURCES = git ls-files -z '*.cpp' '*.h'

format: deps
	$(SOURCES) | xargs -0 clang-format -i

format-check: deps
	$(SOURCES) | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD)
