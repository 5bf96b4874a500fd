# The two commands a new machine needs: `make run` and `make test`. Each build is described once,
# in CMakePresets.json; these targets install what it needs and call its presets.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

CONFIGURE = cmake --preset default -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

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
	tools/install-deps test
	ctest --preset default --test-dir $(BUILD_DIR) -j $(JOBS)

# The Linux benchmarks, then the Windows window's under Wine where the Windows build exists.
bench: build
	tools/run-benchmarks $(BUILD_DIR)
	if [ -f $(WINDOWS_DIR)/build.ninja ]; then $(MAKE) bench-windows; fi

# Every test again, with AddressSanitizer and UndefinedBehaviorSanitizer in every program.
sanitize:
	tools/install-deps build test sanitize
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS, from the corpus in fuzz/corpus.
FUZZ_SECONDS ?= 120
fuzz:
	tools/install-deps build fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The .deb, in build/packages, made from the build `make test` tests, then checked: validators, man
# page, install and removal. Configured again so that the checks whose tools were only now
# installed are added.
package: build
	tools/install-deps package
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && cpack
	ctest --preset package --test-dir $(BUILD_DIR) -j $(JOBS)

# The engine, kestrova-shade and the native window cross-built for 64-bit Windows, their tests
# run under Wine. The Wine prefix is made before the build: test programs starting together would
# race to make it. Its windows are unmanaged, which without a window manager closes a dialog in
# well under a second instead of about two; Wine's own fonts (Tahoma, and Marlett for the caption
# buttons) are put where a prefix started as wine64 finds them. A program that crashes ends there
# with its fault as its status: the debugger the prefix names cannot start, whereas Wine's own
# would wait for a click on its crash window, or without that window end the program with status 0.
# The tests run with one wineserver kept up throughout (tools/with-wineserver).
WINDOWS_DIR = build-windows
WINE_PREFIX = $(CURDIR)/$(WINDOWS_DIR)/wine
WINE = env WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all /usr/lib/wine/wine64
# Waits until the prefix's wineserver has ended, so a run starts with no desktop left behind.
WINESERVER = env WINEPREFIX=$(WINE_PREFIX) /usr/lib/wine/wineserver
WITH_WINESERVER = env WINEPREFIX=$(WINE_PREFIX) tools/with-wineserver
CONFIGURE_WINDOWS = cmake --preset windows -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
WINE_ON_XVFB = xvfb-run -a -s "-screen 0 1280x1024x24" $(WINE)
WINE_PREFIX_READY = $(WINE_PREFIX)/kestrova-prefix-ready
windows-prefix:
	tools/install-deps windows
	$(MAKE) $(WINE_PREFIX_READY)

# Made once: test-windows and package-windows share it.
$(WINE_PREFIX_READY):
	mkdir -p $(WINDOWS_DIR)
	$(WINE) wineboot --init
	$(WINE) reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
	$(WINE) reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d 'no-debugger %ld %ld' /f
	cp /usr/share/wine/fonts/*.ttf $(WINE_PREFIX)/drive_c/windows/Fonts/
	touch $@

windows-configure:
	$(CONFIGURE_WINDOWS)

test-windows: windows-prefix windows-configure
	cmake --build --preset windows -j $(JOBS)
	$(WINESERVER) -w
	xvfb-run -a -s "-screen 0 1280x1024x24" $(WITH_WINESERVER) ctest --preset windows -j $(JOBS)

# The Windows setup program and zip, in build-windows/packages, then checked under Wine on Xvfb:
# their README and version, an install gone through page by page and its Run box, the installed
# kestrova-shade against this machine's, the window started from its Start menu entry and closed,
# silent uninstall leaving nothing behind.
package-windows: deps $(BUILD_DIR)/build.ninja windows-prefix
	tools/install-deps package-windows
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrova-shade
	$(CONFIGURE_WINDOWS) -DKESTROVA_REFERENCE_SHADE=$(abspath $(BUILD_DIR))/cli/kestrova-shade
	cmake --build --preset windows -j $(JOBS)
	$(WINESERVER) -w
	ctest --preset windows-package

# The native window's benchmarks under Wine on Xvfb: a whole Generate against 16384 bare
# message-processing passes, and the workbench's change and opening against the engine's work for
# them; medians and ratios.
bench-windows: windows-prefix windows-configure
	cmake --build --preset windows -j $(JOBS) --target kestrova-bench-win32-window \
	    kestrova-bench-win32-workbench
	$(WINESERVER) -w
	$(WINE_ON_XVFB) $(WINDOWS_DIR)/bench/ui/win32/kestrova-bench-win32-window.exe
	$(WINESERVER) -w
	$(WINE_ON_XVFB) $(WINDOWS_DIR)/bench/ui/win32/kestrova-bench-win32-workbench.exe

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz $(WINDOWS_DIR)
