# The two entry points: `make run` plays the main job headless, `make test` runs every test.
PRESET ?= default
JOBS ?= $(shell nproc)
WERROR ?= OFF
PREFIX ?= /usr/local

.PHONY: setup configure build run test asan-test fuzz soak package install format clean

setup:
	@scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) -DGW_WERROR=$(WERROR) > /dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@build/$(PRESET)/groundworks demo

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

asan-test:
	@$(MAKE) --no-print-directory test PRESET=asan

# The Debian package, build/$(PRESET)/groundworks_VERSION_ARCH.deb.
package: build
	@cmake --build --preset $(PRESET) --target package

# Installs under PREFIX (DESTDIR is honoured for staging).
install: build
	@cmake --install build/$(PRESET) --prefix $(PREFIX)

# libFuzzer targets under fuzz/, FUZZ_SECONDS each (default 60).
FUZZ_SECONDS ?= 60
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz.sh

# Hundreds of level plays in one game with its memory sampled; SOAK_ROUNDS rounds of every
# level script (default 25: 500 plays).
SOAK_ROUNDS ?= 25
soak: build
	@build/$(PRESET)/soak_levels tests/scenarios $(SOAK_ROUNDS)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
