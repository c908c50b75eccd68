# The project's commands: each one a call of the presets in CMakePresets.json
# (so `cmake --preset X`, an IDE and make give the same builds, each in its
# own folder build/X), after making sure that what it uses is there
# (tools/need-packages: as root with apt-get it installs what is missing,
# elsewhere it says what to install). Building, running and installing need
# a C++ compiler, CMake and Ninja alone; the tests, the benchmarks and the
# other targets name what they add.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)
# The folder make was called from (PWD is inherited unchanged through make -C).
CALLER_DIR := $(or $(PWD),$(CURDIR))
NEED := sh tools/need-packages

BUILD_PACKAGES := g++ cmake ninja-build
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev libgmock-dev
BENCH_PACKAGES := $(BUILD_PACKAGES) libbenchmark-dev
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix
WINE_PACKAGES := wine64
# git gives the packages' time stamps (the last commit's time).
PACKAGE_PACKAGES := dpkg-dev file mandoc binutils git
# What make test-package checks the Linux packages with: lintian, devscripts'
# hardening-check, man-db for the installed manual page, and the shells whose
# completions it asks; the tests, for a plain build of its own.
PACKAGE_CHECK_PACKAGES := lintian devscripts man-db bash bash-completion zsh fish \
  libgtest-dev libgmock-dev
FUZZ_PACKAGES := clang libclang-rt-14-dev cmake ninja-build
WEB_PACKAGES := emscripten cmake ninja-build
WEB_TEST_PACKAGES := chromium
LINT_PACKAGES := clang-format-14 shellcheck cmake nodejs

.PHONY: all deps test-deps release run test test-unit test-release test-sanitize bench clean

# A build for use: warnings are shown, never errors.
all: deps
	cmake --preset dev && cmake --build --preset dev

deps:
	@$(NEED) $(BUILD_PACKAGES)

test-deps:
	@$(NEED) $(TEST_PACKAGES)

# The program as the .deb has it, in build/release: what make install
# installs.
release: deps
	cmake --preset release && cmake --build --preset release

# Builds the release build, its progress in a few lines, and starts it in the
# folder make was called from, so that a names file there is found and the
# team file lands there.
run: deps
	@sh tools/build-progress release && cd "$(CALLER_DIR)" && $(CURDIR)/build/release/teamgen

# Every test, warnings as errors: in the normal build, in a Release (-O3)
# build, whose optimiser warns of more, and under the sanitizers.
test: test-unit test-release test-sanitize

test-unit: test-deps
	cmake --workflow --preset check

test-release: test-deps
	cmake --workflow --preset check-o3

test-sanitize: test-deps
	cmake --workflow --preset sanitize

# Speed and memory figures of the normal build, each against its floor.
# BENCH_SHORT=1 makes a quick smoke run (what CI does): smaller sizes, and
# figures that judge nothing.
bench:
	@$(NEED) $(BENCH_PACKAGES)
	cmake --preset dev && cmake --build --preset bench && build/dev/teamgen_bench $(if $(BENCH_SHORT),--short)

clean:
	rm -rf build

# ---- Windows: teamgen.exe cross-built with MinGW-w64, tested under Wine ----
.PHONY: windows test-windows bench-windows package package-linux test-package install uninstall

windows: deps
	@$(NEED) $(WINDOWS_PACKAGES)
	cmake --preset windows && cmake --build --preset windows

# The unit tests under Wine, the end-to-end tests (built natively) against
# the .exe, then the zip package unpacked and run. Configured after Wine is
# installed, which the tests run under.
test-windows: test-deps
	@$(NEED) $(WINDOWS_PACKAGES) $(WINE_PACKAGES)
	cmake --preset check && cmake --build --preset check
	cmake --preset windows-check && cmake --build --preset windows-check
	sh tools/with-wine sh tools/test-windows

# The Windows build's figures under Wine, in one persistent wineserver: 150
# teams of each category (1,500 in all) with the real draw, against the floor
# of the draws it took, and its CPU; and teamgen.exe's seeded runs of 10,000
# and 100,000 teams as whole processes.
bench-windows: windows
	@$(NEED) $(WINE_PACKAGES)
	sh tools/with-wine sh -c 'exec "$$TEAMGEN_WINE" build/windows/teamgen_run_bench.exe'

# Every package, each under its build folder's packages/: the .deb
# (build/release), the tarball (build/portable), the Windows zip
# (build/windows), the page's zip (build/web).
package: package-linux
	@$(NEED) $(WINDOWS_PACKAGES) $(WEB_PACKAGES)
	cmake --workflow --preset windows
	cmake --workflow --preset web

# The Linux packages alone, with the Linux toolchain alone: the .deb of the
# release build, linked against the system's C++ runtime, and the tarball of
# the portable build, with the C++ runtime inside.
package-linux: deps
	@$(NEED) $(PACKAGE_PACKAGES)
	cmake --workflow --preset release
	cmake --workflow --preset portable

# The Linux packages as a user and a packager meet them: installed with
# cmake --install into a scratch prefix and with make install, the .deb
# linted, unpacked, installed with apt and purged, the programs' libraries
# and symbol versions read, the tarball's program run in a root of its own,
# the completions asked of bash, zsh and fish, a plain build without the
# tests, and every package built again and compared byte for byte (the Linux
# ones as another user, where it runs as root).
test-package: package
	@$(NEED) $(PACKAGE_CHECK_PACKAGES)
	sh tools/check-linux-package

# The release build installed under PREFIX (~/.local unless set), stripped:
# PREFIX/bin/teamgen, its manual page, its docs and the shells' completions,
# and a record of what it put there and which folders it made
# (PREFIX/share/teamgen/install-record). DESTDIR, if set, is put before every
# path, as a distribution's packaging expects. It installs the build that is
# there: for an install as root, build it first as yourself (make release,
# then sudo make install), since a build that is missing or out of date is
# made only by the folder's owner.
PREFIX ?= $(HOME)/.local
install: deps
	@DESTDIR="$(DESTDIR)" sh tools/install build/release "$(PREFIX)"

# Removes what make install put under PREFIX (and DESTDIR), as its record
# lists it, and the folders it made; never a folder that was there before.
uninstall:
	@DESTDIR="$(DESTDIR)" sh tools/uninstall "$(PREFIX)"

# Each layer of src/ as a shared library that must link with the layers below
# it alone: a call upwards fails the build (CI runs it).
.PHONY: layers
layers: deps
	cmake --workflow --preset layers

# ---- Fuzzing with clang's libFuzzer ----
# Each target runs FUZZ_SECONDS from its seed corpus in fuzz/corpus/<target>/,
# all at once; what they learn goes to a working corpus in build/fuzz/corpus/,
# and an input that breaks a property or the sanitizers is kept in
# build/fuzz/findings/ and fails the command.
FUZZ_SECONDS ?= 60
export FUZZ_SECONDS

.PHONY: fuzz

fuzz:
	@$(NEED) $(FUZZ_PACKAGES)
	cmake --workflow --preset fuzz

# ---- The web page: the library compiled to WebAssembly with emscripten ----
# build/web/ holds two static files, index.html and teamgen.js with the
# WebAssembly inside, that work opened from disk or from any server.
.PHONY: web test-web bench-web

web:
	@$(NEED) $(WEB_PACKAGES)
	cmake --preset web && cmake --build --preset web

# The page in headless Chromium (Debian's, never one a tool downloads; set
# CHROMIUM to use another than the one on PATH), driven by playwright-core,
# against the console program run with --seed and the same answers.
test-web: test-deps
	@$(NEED) $(WEB_PACKAGES) $(WEB_TEST_PACKAGES)
	cmake --preset check && cmake --build --preset check
	cmake --preset web-check && cmake --build --preset web-check
	cd tests/web && npm ci --no-audit --no-fund
	TEAMGEN_WEB_DIR=$(CURDIR)/build/web-check TEAMGEN_EXAMPLES=$(CURDIR)/examples \
	  TEAMGEN_EXE=$(CURDIR)/build/check/teamgen node --test tests/web/page_test.mjs

# The page's figures in headless Chromium, each against its floor: 100,000
# seeded teams (time to the download, longest task on the page's thread,
# renderer memory), 1,000,000 teams from a 100 MB names file, and a 2 GB
# sparse names file; the downloads are compared with the release build's.
# Needs some 2.5 GB of free space in the temporary folder.
bench-web: deps
	@$(NEED) $(WEB_PACKAGES) $(WEB_TEST_PACKAGES)
	cmake --preset release && cmake --build --preset release
	cmake --preset web && cmake --build --preset web
	cd tests/web && npm ci --no-audit --no-fund
	TEAMGEN_WEB_DIR=$(CURDIR)/build/web TEAMGEN_EXE=$(CURDIR)/build/release/teamgen node bench/web/page_bench.mjs

clean: clean-web
.PHONY: clean-web
clean-web:
	rm -rf tests/web/node_modules

# ---- Lint: the C++ files as .clang-format has them, the shell scripts as
# shellcheck reads them, CMake's own warnings of the project's files, and the
# page's scripts as ESLint reads them ----
.PHONY: lint

lint:
	@$(NEED) $(LINT_PACKAGES)
	sh tools/lint
