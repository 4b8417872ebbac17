# Front door for newcomers: `make demo` and `make test`. CMake does the work.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
RELEASE_DIR ?= build-release
ARM64_DIR ?= build-arm64
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60
WINDOWS_DIR ?= build-windows
WINE ?= wine
VERSION := $(shell sed -n 's/^project.quorbel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: all build programs build-asan deps test test-build unit-test demo clean format fuzz fuzz-build lint \
  bench install package preview test-arm64 windows windows-tests windows-zip test-windows \
  test-windows-zip

all: build

# The groups of tools/debian-packages.txt that `make deps` installs;
# GROUPS="lint fuzz" (any groups) for others.
GROUPS ?= build test

deps:
	sh tools/debian_packages.sh $(GROUPS)

# needs-GROUP+GROUP...: checks the Debian packages of those groups and stops,
# naming the missing ones and the command that installs them. Each target has
# it first among its prerequisites, so that nothing is made before it stops;
# only `make deps` installs anything, and `make package` what a package
# links in (SQLite; for ARCH=arm64 the cross compiler too).
needs-%:
	@sh tools/debian_packages.sh --check $(subst +, ,$*)

# $(call configure,DIR,CMAKE ARGUMENTS): configures DIR and stamps it. The stamp
# is written on success only, so that after a failed configure (a compiler
# missing) the next make configures again instead of building a half-made DIR.
configure = { rm -f $(1)/configured.stamp && cmake -S . -B $(1) $(2) && touch $(1)/configured.stamp; }

$(BUILD_DIR)/configured.stamp: | needs-build
	$(call configure,$(BUILD_DIR),-DQUORBEL_TESTS=AUTO $(CMAKE_FLAGS))

$(ASAN_DIR)/configured.stamp: | needs-build
	$(call configure,$(ASAN_DIR),-DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON)

build: needs-build $(BUILD_DIR)/configured.stamp
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the programs other targets run (the bulletins' program and the demo
# board's users), not the suite.
programs: needs-build $(BUILD_DIR)/configured.stamp
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorbel quorbel_demo_users

build-asan: needs-build $(ASAN_DIR)/configured.stamp
	cmake --build $(ASAN_DIR) -j $(JOBS)

# Configured with the tests required: `make demo` leaves them out when
# GoogleTest is missing.
test-build: needs-build+test
	$(call configure,$(BUILD_DIR),$(CMAKE_FLAGS) -DQUORBEL_TESTS=ON)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The whole suite, once on the normal build and once under ASan and UBSan.
test: test-build
	$(call configure,$(ASAN_DIR),-DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON -DQUORBEL_TESTS=ON)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

unit-test: test-build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE e2e

# Runs the program on the demo board and shows the coloured bulletin.
demo: build
	sh examples/demo/run_demo.sh $(BUILD_DIR)

$(FUZZ_DIR)/configured.stamp: | needs-build+fuzz
	$(call configure,$(FUZZ_DIR),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORBEL_FUZZ=ON -DQUORBEL_TESTS=OFF)

fuzz-build: needs-build+fuzz $(FUZZ_DIR)/configured.stamp
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target configuration_fuzzer user_file_fuzzer \
	  user_base_fuzzer

# Each fuzz target for FUZZ_SECONDS seconds, under ASan, UBSan and LeakSanitizer.
fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# What clang-format keeps in shape, and what `make lint` checks is in it.
FORMAT_SOURCES = $(shell find src tests tools fuzz bench -type f \( -name '*.cc' -o -name '*.h' \) | sort)

# clang-format --dry-run over the sources, then clang-tidy and cppcheck over
# the program: the Linux sources with BUILD_DIR's compile database, the Windows
# platform with the MinGW cross build's (tools/lint.sh), configured afresh so
# that its database lists today's sources.
lint: needs-build+lint+windows build
	@$(call configure,$(WINDOWS_DIR),$(WINDOWS_FLAGS)) >/dev/null
	@echo "clang-format --dry-run over $(words $(FORMAT_SOURCES)) files"
	@clang-format --dry-run -Werror $(FORMAT_SOURCES)
	@bash tools/lint.sh $(BUILD_DIR) $(WINDOWS_DIR) $(JOBS)

# The release build that is packaged, with the benchmarks, in a directory of its
# own (so the packages' build never picks them up), measured against cat,
# callgrind, time -v and tmux.
bench: needs-build+sqlite+bench
	$(call configure,$(BENCH_DIR),$(RELEASE_FLAGS) -DQUORBEL_BENCH=ON) >/dev/null
	bash bench/run.sh $(BENCH_DIR)

# ---- Installation and packages ----
PREFIX ?= /usr/local
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQUORBEL_TESTS=OFF \
  -DQUORBEL_STATIC_SQLITE=ON
HOST_ARCH := $(shell dpkg --print-architecture 2>/dev/null || uname -m)
ARCH ?= $(HOST_ARCH)
ifeq ($(ARCH),$(HOST_ARCH))
PACKAGE_DIR = $(RELEASE_DIR)
PACKAGE_FLAGS = $(RELEASE_FLAGS)
else ifeq ($(ARCH),arm64)
PACKAGE_DIR = $(ARM64_DIR)
PACKAGE_FLAGS = $(RELEASE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake
endif

# The release binary, its manual page and documentation under $(DESTDIR)$(PREFIX).
install: needs-build+sqlite
	$(call configure,$(RELEASE_DIR),$(RELEASE_FLAGS))
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)" --strip

# quorbel_VERSION_ARCH.deb and quorbel-VERSION-Linux-ARCH.tar.gz: amd64 in
# $(RELEASE_DIR)/, ARCH=arm64 cross-built in $(ARM64_DIR)/. Both link SQLite
# in (installed when missing); a binary without it is never packaged.
package: needs-build
	$(if $(PACKAGE_DIR),,$(error ARCH=$(ARCH): packages are made for $(HOST_ARCH) and arm64))
	sh tools/debian_packages.sh $(if $(filter $(ARM64_DIR),$(PACKAGE_DIR)),arm64,sqlite)
	$(call configure,$(PACKAGE_DIR),$(PACKAGE_FLAGS))
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@grep -q 'SQLite format 3' $(PACKAGE_DIR)/quorbel || \
	  { echo "make package: $(PACKAGE_DIR)/quorbel has no SQLite linked in" >&2; exit 1; }
	cd $(PACKAGE_DIR) && cpack

# The redirected end-to-end tests on the arm64 package's binary under qemu-aarch64.
test-arm64:
	bash tools/arm64_test.sh

# docs/ages-ansi.png and docs/ages-plain.png: the demo board's bulletins drawn by ansilove.
preview: needs-preview build
	sh tools/preview.sh $(BUILD_DIR) docs

# quorbel.exe for 64-bit Windows, cross-built with MinGW-w64 and linked statically.
WINDOWS_FLAGS = -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE='-O2 -DNDEBUG' -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
$(WINDOWS_DIR)/configured.stamp: | needs-build+windows
	$(call configure,$(WINDOWS_DIR),$(WINDOWS_FLAGS))

windows: needs-build+windows $(WINDOWS_DIR)/configured.stamp
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target quorbel

# Configured with the tests required, so that a missing GoogleTest source stops here.
windows-tests: needs-build+windows+windows-test
	$(call configure,$(WINDOWS_DIR),$(WINDOWS_FLAGS) -DQUORBEL_TESTS=ON)
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target quorbel quorbel_unit_tests quorbel_stats_tests \
	  quorbel_hold_file

# The exe with what a sysop needs beside it, text files with CR LF line ends:
# the Windows README and the sample board (packaging/windows/, made with the
# Linux build's help text and demo tool), the Task Scheduler task, the manual.
# Every file shipped is checked: none is left out or empty, and the manual's
# text is the manual (a missing man or col stops the target, not the page).
WINDOWS_ZIP = quorbel-$(VERSION)-win64.zip
windows-zip: windows programs
	rm -rf $(WINDOWS_DIR)/zip $(WINDOWS_ZIP)
	mkdir -p $(WINDOWS_DIR)/zip
	cp $(WINDOWS_DIR)/quorbel.exe $(WINDOWS_DIR)/zip/
	sh tools/windows_zip_files.sh $(WINDOWS_DIR)/zip $(BUILD_DIR) $(VERSION)
	sed 's/\r*$$/\r/' LICENSE > $(WINDOWS_DIR)/zip/LICENSE.TXT
	MANWIDTH=78 man -E ascii -l man/quorbel.1 > $(WINDOWS_DIR)/manual.txt
	col -bx < $(WINDOWS_DIR)/manual.txt | sed 's/\r*$$/\r/' > $(WINDOWS_DIR)/zip/QUORBEL.TXT
	@grep -q '^NAME' $(WINDOWS_DIR)/zip/QUORBEL.TXT || \
	  { echo "make windows-zip: QUORBEL.TXT is not the manual page" >&2; exit 1; }
	@empty=$$(find $(WINDOWS_DIR)/zip -type f -empty); [ -z "$$empty" ] || \
	  { echo "make windows-zip: empty files:" $$empty >&2; exit 1; }
	cd $(WINDOWS_DIR)/zip && cmake -E tar cf ../$(WINDOWS_ZIP) --format=zip -- *
	mv $(WINDOWS_DIR)/$(WINDOWS_ZIP) .
	@echo "$(WINDOWS_ZIP):"; cd $(WINDOWS_DIR)/zip && ls

# The zip as a sysop unpacks it: its files, its task, and its sample board run under wine.
test-windows-zip: needs-windows-test windows-zip
	bash tools/windows_zip_test.sh $(WINDOWS_ZIP) $(WINDOWS_DIR)

# The Windows build under wine: the whole unit suite (the statistics' tests
# are an executable of their own), then the end-to-end cases that apply to a
# Windows program (tests/e2e/e2e_main.cc picks them for an .exe). Its own wine prefix in the build directory, made on the first run.
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_DIR))/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='

# One wine server stays up for the whole suite: a test that starts wine just as
# an idle server shuts down gets "connection reset by peer" and fails for nothing.
test-windows: needs-build+test+windows+windows-test windows-tests test-build
	mkdir -p $(WINDOWS_DIR)/wine && $(WINE_ENV) wineserver -p
	status=0; \
	$(WINE_ENV) wineboot --init >/dev/null 2>&1 || true; \
	$(WINE_ENV) $(WINE) $(WINDOWS_DIR)/quorbel_unit_tests.exe --gtest_brief=1 || status=$$?; \
	[ $$status -ne 0 ] || $(WINE_ENV) $(WINE) $(WINDOWS_DIR)/quorbel_stats_tests.exe --gtest_brief=1 || \
	  status=$$?; \
	[ $$status -ne 0 ] || $(WINE_ENV) QUORBEL_TEST_BINARY=$(abspath $(WINDOWS_DIR))/quorbel.exe \
	  QUORBEL_TEST_RUNNER=$(WINE) QUORBEL_TEST_FILE_HOLDER=$(abspath $(WINDOWS_DIR))/quorbel_hold_file.exe \
	  $(BUILD_DIR)/quorbel_e2e_tests || status=$$?; \
	$(WINE_ENV) wineserver -k; exit $$status

format: needs-lint
	clang-format -i $(FORMAT_SOURCES)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(RELEASE_DIR) $(ARM64_DIR) $(BENCH_DIR) $(WINDOWS_DIR) \
	  examples/demo/run quorbel-*-win64.zip
