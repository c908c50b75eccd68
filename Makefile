# The project's commands. Each one installs what it lacks on a Debian machine
# (as root) or says which apt-get line to run.

BUILD_PACKAGES := g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_CONFIGURE = cmake -G Ninja -Wno-dev
# Warnings are errors only in the project's checks (make test, test-windows,
# fuzz, test-web); a build for use never stops on one.
WARNINGS_AS_ERRORS ?= OFF
CHECKED := -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# The folder make was called from (PWD is inherited unchanged through make -C).
CALLER_DIR := $(or $(PWD),$(CURDIR))
# The project's version, as CMakeLists.txt gives it.
VERSION := $(shell sed -n 's/^project.teamgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: all run test test-unit test-release test-sanitize bench deps clean

all: build/teamgen

deps:
	@sh tools/need-packages $(BUILD_PACKAGES)

build/build.ninja: CMakeLists.txt | deps
	$(CMAKE_CONFIGURE) -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)

build/teamgen: deps build/build.ninja
	cmake --build build -j $(JOBS)

# Starts the program in the folder make was called from, so that a names
# file there is found and the team file lands there.
run: deps
	@$(CMAKE_CONFIGURE) -S $(CURDIR) -B $(CURDIR)/build-release -DCMAKE_BUILD_TYPE=Release -DTEAMGEN_TESTS=OFF -DTEAMGEN_BENCH=OFF >/dev/null
	@cmake --build $(CURDIR)/build-release -j $(JOBS) >/dev/null
	@cd "$(CALLER_DIR)" && $(CURDIR)/build-release/teamgen

# Every test, in a normal build, in a Release (-O3) build, whose optimiser
# warns of more, and under the sanitizers; warnings are errors in all three.
test: test-unit test-release test-sanitize

test-unit: deps
	$(CMAKE_CONFIGURE) -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CHECKED)
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)

test-release: deps
	$(CMAKE_CONFIGURE) -S . -B build-o3 -DCMAKE_BUILD_TYPE=Release $(CHECKED)
	cmake --build build-o3 -j $(JOBS)
	cd build-o3 && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	$(CMAKE_CONFIGURE) -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTEAMGEN_SANITIZE=ON $(CHECKED)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# Speed and memory figures of the normal build, each against its floor.
# BENCH_SHORT=1 makes a quick smoke run (what CI does): smaller sizes, and
# figures that judge nothing.
bench: build/teamgen
	@$(CMAKE_CONFIGURE) -S . -B build -DTEAMGEN_BENCH=ON >/dev/null
	cmake --build build -j $(JOBS) --target teamgen_bench
	build/teamgen_bench $(if $(BENCH_SHORT),--short)

clean:
	rm -rf build build-release build-o3 build-sanitize

# ---- Windows: teamgen.exe cross-built with MinGW-w64, tested under Wine ----
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix
WINE_PACKAGES := wine64

.PHONY: windows test-windows bench-windows package

windows:
	@sh tools/need-packages $(BUILD_PACKAGES) $(WINDOWS_PACKAGES)
	$(CMAKE_CONFIGURE) -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)
	cmake --build build-windows -j $(JOBS)

# The unit tests and the end-to-end tests (built natively, run against the
# .exe) under Wine, then the zip package unpacked and run.
test-windows:
	$(MAKE) windows build/teamgen WARNINGS_AS_ERRORS=ON
	@sh tools/need-packages $(WINE_PACKAGES)
	@# Configured again: Wine may have been installed just now, after the
	@# build was configured without it to run the tests under.
	@cmake -S . -B build-windows >/dev/null
	JOBS=$(JOBS) sh tools/with-wine sh tools/test-windows

# The Windows build's figures under Wine, in one persistent wineserver: 150
# teams of each category (1,500 in all) with the real draw, against the floor
# of the draws it took, and its CPU; and teamgen.exe's seeded runs of 10,000
# and 100,000 teams as whole processes.
bench-windows: windows
	@sh tools/need-packages $(WINE_PACKAGES)
	sh tools/with-wine sh -c 'exec "$$TEAMGEN_WINE" build-windows/teamgen_run_bench.exe'

# dist/teamgen-<version>-windows-x64.zip and dist/teamgen-<version>-linux-x64.tar.gz
package: windows deps
	$(CMAKE_CONFIGURE) -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTEAMGEN_TESTS=OFF -DTEAMGEN_BENCH=OFF
	cmake --build build-release -j $(JOBS)
	cd build-windows && cpack
	cd build-release && cpack
	$(MAKE) web
	cd build-web && cmake -E tar cf $(CURDIR)/dist/teamgen-$(VERSION)-web.zip --format=zip index.html teamgen.js
	@ls dist/teamgen-*.zip dist/teamgen-*.tar.gz

.PHONY: clean-windows
clean: clean-windows
clean-windows:
	rm -rf build-windows dist
# Fuzzing with clang's libFuzzer: each target runs FUZZ_SECONDS from its seed
# corpus in fuzz/corpus/<target>/; what it learns goes to a working corpus in
# build-fuzz/corpus/, and any input that breaks a property or the sanitizers
# is kept in build-fuzz/findings/ and fails the command.
FUZZ_PACKAGES := clang libclang-rt-14-dev cmake ninja-build
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := number_reader_fuzz names_line_fuzz dialogue_fuzz text_input_fuzz team_check_fuzz

.PHONY: fuzz fuzz-build clean-fuzz

fuzz-build:
	@sh tools/need-packages $(FUZZ_PACKAGES)
	$(CMAKE_CONFIGURE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTEAMGEN_FUZZ=ON -DTEAMGEN_TESTS=OFF $(CHECKED)
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	@set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target build-fuzz/findings; \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  build-fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/findings/$$target- \
	    build-fuzz/corpus/$$target fuzz/corpus/$$target 2>build-fuzz/$$target.log \
	    || { tail -n 40 build-fuzz/$$target.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units' build-fuzz/$$target.log; \
	done

clean-fuzz:
	rm -rf build-fuzz

clean: clean-fuzz

# ---- The web page: the library compiled to WebAssembly with emscripten ----
# build-web/ holds two static files, index.html and teamgen.js with the
# WebAssembly inside, that work opened from disk or from any server.
WEB_PACKAGES := emscripten cmake ninja-build
WEB_TEST_PACKAGES := chromium
# Debian's emscripten finds its JavaScript tools among Debian's Node.js modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: web test-web bench-web clean-web

web:
	@sh tools/need-packages $(WEB_PACKAGES)
	$(WEB_ENV) emcmake $(CMAKE_CONFIGURE) -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTEAMGEN_WEB=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)
	$(WEB_ENV) cmake --build build-web -j $(JOBS)

# The page in headless Chromium (Debian's, never one a tool downloads; set
# CHROMIUM to use another than the one on PATH), driven by playwright-core,
# against the console program run with --seed and the same answers.
test-web: build/teamgen
	$(MAKE) web WARNINGS_AS_ERRORS=ON
	@sh tools/need-packages $(WEB_TEST_PACKAGES)
	cd tests/web && npm ci --no-audit --no-fund
	TEAMGEN_WEB_DIR=$(CURDIR)/build-web TEAMGEN_EXAMPLES=$(CURDIR)/examples \
	  TEAMGEN_EXE=$(CURDIR)/build/teamgen node --test tests/web/page_test.mjs

# The page's figures in headless Chromium, each against its floor: 100,000
# seeded teams (time to the download, longest task on the page's thread,
# renderer memory), 1,000,000 teams from a 100 MB names file, and a 2 GB
# sparse names file. Needs some 2.5 GB of free space in the temporary folder.
bench-web: build/teamgen
	$(MAKE) web
	@sh tools/need-packages $(WEB_TEST_PACKAGES)
	cd tests/web && npm ci --no-audit --no-fund
	TEAMGEN_WEB_DIR=$(CURDIR)/build-web TEAMGEN_EXE=$(CURDIR)/build/teamgen node bench/web/page_bench.mjs

clean-web:
	rm -rf build-web tests/web/node_modules

clean: clean-web
