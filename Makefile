# Set-up, build, run and test on a Debian 12 machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
NOGUI_BUILD ?= build-nogui
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# WERROR=ON turns every compiler warning into an error, as CI builds.
WERROR     ?= OFF
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICON_WERROR=$(WERROR)
# The C++ sources clang-format keeps in shape (the test fixtures are data, not code).
FORMATTED  = $(shell find src tests fuzz bench demo -path tests/fixtures -prune -o \
               \( -name '*.cpp' -o -name '*.h' \) -print | sort)

WINDOWS_BUILD ?= build-windows
WINDOWS_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 6 ] && n=6; echo $$n)

.PHONY: all deps build run demo test test-asan test-nogui bench fuzz fuzz-smoke package format format-check clean \
        windows-deps windows test-windows test-windows-core

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/make-demo demo/work

run: demo
	cd demo/work && $(abspath $(BUILD))/picon-converter

test: build
	cd $(BUILD) && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DPICON_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-nogui: deps
	cmake -S . -B $(NOGUI_BUILD) $(CMAKE_FLAGS) -DPICON_BUILD_GUI=OFF
	cmake --build $(NOGUI_BUILD) -j $(JOBS)
	cd $(NOGUI_BUILD) && LC_ALL=C.UTF-8 ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps.sh --bench
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DPICON_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bench/run-all.sh $(BENCH_BUILD)

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DPICON_BUILD_GUI=OFF -DPICON_BUILD_TESTS=OFF -DPICON_BUILD_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=5

# The Debian package, built as Debian builds its own: with the distribution's hardening flags.
package: deps
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(PACKAGE_BUILD) $(CMAKE_FLAGS) -DPICON_BUILD_TESTS=OFF \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	cp $(PACKAGE_BUILD)/picon-converter_*_amd64.deb .
	@ls picon-converter_*_amd64.deb
# Windows: cross-built with Debian's MinGW-w64 from Debian's sources, tested under Wine.
# The libraries are built once into ~/.cache/picon-converter/windows (Qt takes the longest).
windows-deps:
	@scripts/install-deps.sh --windows
	JOBS=$(WINDOWS_JOBS) scripts/build-windows-deps.sh

windows: windows-deps
	JOBS=$(WINDOWS_JOBS) PICON_WERROR=$(WERROR) WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) \
	  scripts/make-windows-zip.sh

# Everything under Wine: the core suites, the batch cases against the Linux build, the zip's
# programs and the window (with docs/screenshot-windows.png).
test-windows: build windows
	JOBS=$(JOBS) PICON_WERROR=$(WERROR) scripts/test-windows.sh $(BUILD)

# The Qt-free part only: what CI runs.
test-windows-core: build
	@scripts/install-deps.sh --windows
	JOBS=$(JOBS) PICON_WERROR=$(WERROR) scripts/test-windows.sh --core $(BUILD)

format:
	@clang-format -i $(FORMATTED)

# Fails, naming the places, when a source differs from what `make format` would make of it.
format-check:
	@clang-format --dry-run --Werror $(FORMATTED)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(NOGUI_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) \
	       $(WINDOWS_BUILD) build-windows-core dist
