# make play: set up, build and run a game in the arena.   make test: set up, build and run every test, twice.
JOBS ?= $(shell nproc)
PACKAGES := g++ make cmake pkg-config libbullet-dev librecast-dev libglm-dev libsqlite3-dev \
            libfmt-dev googletest libgtest-dev libgmock-dev libbenchmark-dev \
            libsdl2-dev libepoxy-dev libopenal-dev libstb-dev fonts-dejavu-core libgl1-mesa-dri \
            xvfb xauth
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo -n)

.PHONY: play test deps build build-asan test-release test-asan bench-smoke clean

# A window when there is a display to show it on, headless otherwise.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./build/release/tarn --window --scene SceneCombatArena $(ARGS); \
	else echo "No display: running headless."; ./build/release/tarn --scene SceneCombatArena $(ARGS); fi

test: test-release test-asan bench-smoke

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

bench-smoke: build
	cmake --build --preset release --target bench-smoke

clean:
	rm -rf build
