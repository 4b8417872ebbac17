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

.PHONY: all build build-asan test test-packages test-build unit-test demo clean format fuzz fuzz-build lint \
  bench install package preview test-arm64 windows windows-tests windows-zip test-windows

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

$(ASAN_DIR)/CMakeCache.txt:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-asan: $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The Debian packages the suite needs (tools/debian-packages.txt), installed when missing.
test-packages:
	sh tools/debian_packages.sh test

# Configured with the tests required: `make demo` leaves them out when
# GoogleTest is missing.
test-build: test-packages
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DQUORBEL_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The whole suite, once on the normal build and once under ASan and UBSan.
test: test-build
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON -DQUORBEL_TESTS=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

unit-test: test-build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE e2e

# Runs the program on the demo board and shows the coloured bulletin.
demo: build
	sh examples/demo/run_demo.sh $(BUILD_DIR)

$(FUZZ_DIR)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORBEL_FUZZ=ON -DQUORBEL_TESTS=OFF

fuzz-build: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target configuration_fuzzer user_file_fuzzer \
	  user_base_fuzzer

# Each fuzz target for FUZZ_SECONDS seconds, under ASan, UBSan and LeakSanitizer.
fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# clang-tidy (checks in .clang-tidy) and cppcheck over src/ without the unit tests.
# The Windows platform is checked by its own compiler in the cross build.
LINT_SOURCES = $(shell find src -name '*.cc' ! -name '*_test.cc' ! -name 'windows_*' | sort)
LINT_SKIPPED = $(addprefix -i,$(shell find src -name '*_test.cc')) -itests -itools
# Left out: two style checks (raw loops, a local named like a member function)
# and a false finding in number_format.cc: Text writes chars_ before it reads them.
CPPCHECK_SUPPRESSED = --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
  --suppress=shadowFunction --suppress=uninitMemberVarPrivate:src/common/number_format.cc

lint: build
	@echo "clang-tidy over $(words $(LINT_SOURCES)) files"
	@bash -o pipefail -c 'printf "%s\n" $(LINT_SOURCES) | \
	  xargs -P $(JOBS) -n 2 clang-tidy -p $(BUILD_DIR) --quiet 2>&1 | \
	  { grep -v "warnings generated" || true; }'
	@echo "cppcheck"
	@cppcheck --project=$(BUILD_DIR)/compile_commands.json $(LINT_SKIPPED) --std=c++20 \
	  --enable=warning,style,performance,portability $(CPPCHECK_SUPPRESSED) --inline-suppr \
	  --error-exitcode=1 --quiet -j $(JOBS)

# The release build that is packaged, with the benchmarks, in a directory of its
# own (so the packages' build never picks them up), measured against cat,
# callgrind, time -v and tmux.
bench:
	sh tools/debian_packages.sh bench
	cmake -S . -B $(BENCH_DIR) $(RELEASE_FLAGS) -DQUORBEL_BENCH=ON >/dev/null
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
install:
	cmake -S . -B $(RELEASE_DIR) $(RELEASE_FLAGS)
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)" --strip

# quorbel_VERSION_ARCH.deb and quorbel-VERSION-Linux-ARCH.tar.gz: amd64 in
# $(RELEASE_DIR)/, ARCH=arm64 cross-built in $(ARM64_DIR)/.
package:
	$(if $(PACKAGE_DIR),,$(error ARCH=$(ARCH): packages are made for $(HOST_ARCH) and arm64))
	$(if $(filter $(ARM64_DIR),$(PACKAGE_DIR)),sh tools/debian_packages.sh arm64)
	cmake -S . -B $(PACKAGE_DIR) $(PACKAGE_FLAGS)
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack

# The redirected end-to-end tests on the arm64 package's binary under qemu-aarch64.
test-arm64:
	bash tools/arm64_test.sh

# docs/ages-ansi.png and docs/ages-plain.png: the demo board's bulletins drawn by ansilove.
preview: build
	sh tools/debian_packages.sh preview
	sh tools/preview.sh $(BUILD_DIR) docs

# quorbel.exe for 64-bit Windows, cross-built with MinGW-w64 and linked statically.
$(WINDOWS_DIR)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE='-O2 -DNDEBUG' \
	  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s

windows: $(WINDOWS_DIR)/CMakeCache.txt
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target quorbel

windows-tests: $(WINDOWS_DIR)/CMakeCache.txt
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target quorbel quorbel_unit_tests quorbel_hold_file

# The exe with what a sysop needs beside it, text files with CR LF line ends.
WINDOWS_ZIP = quorbel-$(VERSION)-win64.zip
windows-zip: windows
	rm -rf $(WINDOWS_DIR)/zip $(WINDOWS_ZIP)
	mkdir -p $(WINDOWS_DIR)/zip
	cp $(WINDOWS_DIR)/quorbel.exe $(WINDOWS_DIR)/zip/
	sed 's/\r*$$/\r/' README.md > $(WINDOWS_DIR)/zip/README.TXT
	if [ -f LICENSE ]; then sed 's/\r*$$/\r/' LICENSE > $(WINDOWS_DIR)/zip/LICENSE.TXT; fi
	cp examples/demo/QUORBEL.CFG $(WINDOWS_DIR)/zip/
	if [ -f man/quorbel.1 ]; then MANWIDTH=78 man -l man/quorbel.1 2>/dev/null | col -bx | \
	  sed 's/\r*$$/\r/' > $(WINDOWS_DIR)/zip/QUORBEL.TXT; fi
	cd $(WINDOWS_DIR)/zip && cmake -E tar cf ../$(WINDOWS_ZIP) --format=zip -- *
	mv $(WINDOWS_DIR)/$(WINDOWS_ZIP) .
	@echo "$(WINDOWS_ZIP):"; cd $(WINDOWS_DIR)/zip && ls

# The Windows build under wine: the whole unit suite, then the end-to-end cases
# that run with redirected output, and the cases only Windows has. Its own wine
# prefix in the build directory, made on the first run.
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_DIR))/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
WINDOWS_E2E_FAULTS = UsersDirectoryMissing UsersDirectoryIsAFile UsersDirectoryNameTooLong \
  UserFileIsADirectory DirectoryNamedLikeThePlainScreen
WINDOWS_E2E = BulletinTest.*:RunTest.*:WindowsTest.*:TerminalTest.*:$\
  UserBasesTest.Synchronet:UserBasesTest.SynchronetBeforeVersion320:UserBasesTest.Mystic:$\
  UserBasesTest.Wwiv:UserBasesTest.Renegade:UserBasesTest.RemoteAccess:UserBasesTest.Maximus:$\
  UserBasesTest.MalformedBasesStopAndLeaveTheOldBulletins:$\
  ScreenFilesTest.RefusedTargetsAreReportedAndNothingElseChanges:$\
  ScreenFilesTest.TooLongBoardNameKeepsBothOldScreens:ScreenFilesTest.LongestFileNamesStillWork:$\
  CommandLineTest.RunsWithOptions:CommandLineTest.ProgressLinesShowTheNamesWritten:$\
  CommandLineTest.ExtensionsKeepTheLengthLimitsOfTheNames:$\
  CommandLineTest.DirectoryIsEnteredBeforeAnythingElse:CommandLineTest.SauceFollowsTheUnchangedAnsiScreen:$\
  $(subst $(eval) ,:,$(addprefix Faults/FailureTableTest.*/,$(WINDOWS_E2E_FAULTS)))

# One wine server stays up for the whole suite: a test that starts wine just as
# an idle server shuts down gets "connection reset by peer" and fails for nothing.
test-windows: windows-tests build
	mkdir -p $(WINDOWS_DIR)/wine && $(WINE_ENV) wineserver -p
	status=0; \
	$(WINE_ENV) wineboot --init >/dev/null 2>&1 || true; \
	$(WINE_ENV) $(WINE) $(WINDOWS_DIR)/quorbel_unit_tests.exe --gtest_brief=1 || status=$$?; \
	[ $$status -ne 0 ] || $(WINE_ENV) QUORBEL_TEST_BINARY=$(abspath $(WINDOWS_DIR))/quorbel.exe \
	  QUORBEL_TEST_RUNNER=$(WINE) QUORBEL_TEST_FILE_HOLDER=$(abspath $(WINDOWS_DIR))/quorbel_hold_file.exe \
	  $(BUILD_DIR)/quorbel_e2e_tests --gtest_filter='$(WINDOWS_E2E)' || status=$$?; \
	$(WINE_ENV) wineserver -k; exit $$status

format:
	clang-format -i $$(git ls-files 'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' 'tools/*.cc' \
	  'fuzz/*.cc' 'fuzz/*.h' 'bench/*.cc')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(RELEASE_DIR) $(ARM64_DIR) $(BENCH_DIR) $(WINDOWS_DIR) \
	  examples/demo/run quorbel-*-win64.zip
