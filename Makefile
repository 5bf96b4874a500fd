# The two commands a new machine needs: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKESTROVA_WERROR=ON

.PHONY: all deps build run test bench sanitize fuzz package windows-prefix windows-configure \
	test-windows bench-windows package-windows clean

all: build

deps:
	tools/install-deps build

$(BUILD_DIR)/build.ninja:
	$(CONFIGURE)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ui/qt/kestrova-land-shading

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	tools/run-benchmarks $(BUILD_DIR)

# Every test again, with AddressSanitizer and UndefinedBehaviorSanitizer in every program.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
sanitize:
	tools/install-deps build sanitize
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON \
	  -DKESTROVA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-qt.supp:print_suppressions=0 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS, from the corpus in fuzz/corpus.
FUZZ_SECONDS ?= 120
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
fuzz:
	tools/install-deps build fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTROVA_WERROR=ON -DKESTROVA_FUZZ=ON -DKESTROVA_BUILD_UI=OFF -DKESTROVA_BUILD_BENCH=OFF \
	  -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"
	cmake --build build-fuzz -j $(JOBS)
	tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The .deb, in build-package/packages, then checked: validators, man page, install and removal.
PACKAGE_DIR = build-package
package:
	tools/install-deps build package
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKESTROVA_WERROR=ON \
	  -DKESTROVA_BUILD_BENCH=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack
	ctest --test-dir $(PACKAGE_DIR) -L package --output-on-failure -j $(JOBS)

# The engine, kestrova-shade and the native window cross-built for 64-bit Windows, their tests
# run under Wine. The Wine prefix is made before the build: test programs starting together would
# race to make it. Its windows are unmanaged, which without a window manager closes a dialog in
# well under a second instead of about two; Wine's own fonts (Tahoma, and Marlett for the caption
# buttons) are put where a prefix started as wine64 finds them.
WINDOWS_DIR = build-windows
WINE_PREFIX = $(CURDIR)/$(WINDOWS_DIR)/wine
WINE = env WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all /usr/lib/wine/wine64
# Waits until the prefix's wineserver has ended, so a run starts with no desktop left behind.
WINESERVER = env WINEPREFIX=$(WINE_PREFIX) /usr/lib/wine/wineserver
CONFIGURE_WINDOWS = cmake -S . -B $(WINDOWS_DIR) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DKESTROVA_WERROR=ON -DKESTROVA_BUILD_UI=OFF -DKESTROVA_BUILD_BENCH=OFF
WINE_ON_XVFB = xvfb-run -a -s "-screen 0 1280x1024x24" $(WINE)
windows-prefix:
	tools/install-deps windows
	mkdir -p $(WINDOWS_DIR)
	$(WINE) wineboot --init
	$(WINE) reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
	cp /usr/share/wine/fonts/*.ttf $(WINE_PREFIX)/drive_c/windows/Fonts/

windows-configure:
	$(CONFIGURE_WINDOWS)

test-windows: windows-prefix windows-configure
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	$(WINESERVER) -w
	xvfb-run -a -s "-screen 0 1280x1024x24" \
	  ctest --test-dir $(WINDOWS_DIR) -LE package --output-on-failure -j $(JOBS)

# The Windows setup program and zip, in build-windows/packages, then checked under Wine on Xvfb:
# silent install, the installed kestrova-shade against this machine's, the window started from
# its Start menu entry and closed, silent uninstall leaving nothing behind.
package-windows: deps $(BUILD_DIR)/build.ninja windows-prefix
	tools/install-deps package-windows
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrova-shade
	$(CONFIGURE_WINDOWS) -DKESTROVA_REFERENCE_SHADE=$(abspath $(BUILD_DIR))/cli/kestrova-shade
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	$(WINESERVER) -w
	ctest --test-dir $(WINDOWS_DIR) -L package --output-on-failure

# The native window's benchmark under Wine on Xvfb: a whole Generate against 16384 bare
# message-processing passes, medians and ratio.
bench-windows: windows-prefix windows-configure
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target kestrova-bench-win32-window
	$(WINE_ON_XVFB) $(WINDOWS_DIR)/bench/windows/kestrova-bench-win32-window.exe

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz $(PACKAGE_DIR) $(WINDOWS_DIR)
