# The two entry points: `make run` opens the game (headless main job without a display), `make
# test` runs every test.
PRESET ?= default
JOBS ?= $(shell nproc)
WERROR ?= OFF
PREFIX ?= /usr/local

.PHONY: setup configure build run play screenshots test asan-test fuzz soak package install format clean web serve-web web-test web-bench web-shots

setup:
	@scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) -DGW_WERROR=$(WERROR) > /dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# With a display the game opens in a window; without one the headless demo runs.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then build/$(PRESET)/groundworks play; \
	else echo "run: no display (DISPLAY and WAYLAND_DISPLAY unset): the headless demo instead"; \
	build/$(PRESET)/groundworks demo; fi

play: build
	@build/$(PRESET)/groundworks play

# A picture of every scene and of the start of every level in both modes, at 16:9 and 4:3, and
# every screen and dialog of the interface (painted in software) at 16:9, 4:3 and 20:9.
screenshots: build
	@scripts/screenshots.sh build/$(PRESET)/groundworks build/screenshots
	@scripts/screenshots.sh build/$(PRESET)/groundworks build/screenshots/4x3 1024x768
	@mkdir -p build/screenshots/interface
	@GW_SCREENSHOT_DIR=$(CURDIR)/build/screenshots/interface build/$(PRESET)/test_content \
	  --gtest_filter=ScreenPictures.EveryScreenAsAPicture > /dev/null
	@echo "screenshots: every screen and dialog of the interface at 16:9, 4:3 and 20:9 in build/screenshots/interface"

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

asan-test:
	@$(MAKE) --no-print-directory test PRESET=asan

# The Debian package, build/$(PRESET)/groundworks_VERSION_ARCH.deb.
package: build
	@cmake --build --preset $(PRESET) --target package

# Installs under PREFIX, the program stripped (DESTDIR is honoured for staging).
install: build
	@cmake --install build/$(PRESET) --prefix $(PREFIX) --strip

# libFuzzer targets under fuzz/, FUZZ_SECONDS each (default 60).
FUZZ_SECONDS ?= 60
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz.sh

# Hundreds of level plays in one game with its memory sampled; SOAK_ROUNDS rounds of every
# level script (default 25: 500 plays).
SOAK_ROUNDS ?= 25
soak: build
	@build/$(PRESET)/soak_levels tests/scenarios $(SOAK_ROUNDS)

# The browser build: build/web/ (index.html, groundworks.js, .wasm, .data), its libraries built
# first from Debian's source packages (cached under build/web-deps/).
web:
	@scripts/setup.sh web
	@JOBS=$(JOBS) scripts/web-deps.sh
	@NODE_PATH=/usr/share/nodejs cmake --preset web > /dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# Serves build/web/ on WEB_BIND (127.0.0.1; 0.0.0.0 to reach it from a phone on the same network).
WEB_BIND ?= 127.0.0.1
WEB_PORT ?= 8080
serve-web: web
	@echo "serve-web: open http://$(WEB_BIND):$(WEB_PORT)/ (Ctrl+C stops)"
	@cd build/web && python3 -m http.server --bind $(WEB_BIND) $(WEB_PORT)

# The browser test: headless Chromium on a loopback server, driven by playwright-core (the
# desktop program records the replay it plays in the page).
web-test: web build
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@cd tests/web && node web_test.mjs

# The browser build's figures (download size, start-up time, frames per second in each level),
# printed only. LEVELS="1 12" measures only those levels.
web-bench: web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@cd tests/web && node web_bench.mjs $(LEVELS)

# Pictures of the browser build on phone-sized screens in build/web-shots/, for people to look at.
web-shots: web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@cd tests/web && node shots.mjs $(CURDIR)/build/web-shots

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
