# Front door for newcomers: `make demo` and `make test`. CMake does the work.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
RELEASE_DIR ?= build-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60
WINDOWS_DIR ?= build-windows
WINE ?= wine
VERSION := $(shell sed -n 's/^project.quorbel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: all build build-asan test unit-test demo clean format fuzz fuzz-build lint bench \
  windows windows-tests windows-zip test-windows

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

$(ASAN_DIR)/CMakeCache.txt:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-asan: $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The whole suite, once on the normal build and once under ASan and UBSan.
test: build build-asan
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

unit-test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE e2e

# Runs the program on the demo board and shows the coloured bulletin.
demo: build
	sh examples/demo/run_demo.sh $(BUILD_DIR)

$(FUZZ_DIR)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORBEL_FUZZ=ON -DQUORBEL_TESTS=OFF

fuzz-build: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target configuration_fuzzer user_file_fuzzer

# Each fuzz target for FUZZ_SECONDS seconds, under ASan, UBSan and LeakSanitizer.
fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# clang-tidy (checks in .clang-tidy) and cppcheck over src/ without the unit tests.
LINT_SOURCES = $(shell find src -name '*.cc' ! -name '*_test.cc' | sort)
LINT_SKIPPED = $(addprefix -i,$(shell find src -name '*_test.cc')) -itests -itools
# Left out: two style checks (raw loops, a local named like a member function)
# and two false findings in number_format.cc: Text writes chars_ before it
# reads them, and the shift count is countr_zero of a mantissa never zero there.
CPPCHECK_SUPPRESSED = --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
  --suppress=shadowFunction --suppress=uninitMemberVarPrivate:src/common/number_format.cc \
  --suppress=shiftNegative:src/common/number_format.cc

lint: build
	@echo "clang-tidy over $(words $(LINT_SOURCES)) files"
	@bash -o pipefail -c 'printf "%s\n" $(LINT_SOURCES) | \
	  xargs -P $(JOBS) -n 2 clang-tidy -p $(BUILD_DIR) --quiet 2>&1 | \
	  { grep -v "warnings generated" || true; }'
	@echo "cppcheck"
	@cppcheck --project=$(BUILD_DIR)/compile_commands.json $(LINT_SKIPPED) --std=c++20 \
	  --enable=warning,style,performance,portability $(CPPCHECK_SUPPRESSED) --inline-suppr \
	  --error-exitcode=1 --quiet -j $(JOBS)

# A release build (-O2, no sanitizers) measured against cat, callgrind, time -v and tmux.
bench:
	bash bench/run.sh $(RELEASE_DIR)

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
WINDOWS_E2E = BulletinTest.*:RunTest.*:WindowsTest.*:$\
  ScreenFilesTest.RefusedTargetsAreReportedAndNothingElseChanges:$\
  ScreenFilesTest.TooLongBoardNameKeepsBothOldScreens:ScreenFilesTest.LongestFileNamesStillWork:$\
  CommandLineTest.RunsWithOptions:CommandLineTest.ProgressLinesShowTheNamesWritten:$\
  CommandLineTest.ExtensionsKeepTheLengthLimitsOfTheNames:$\
  CommandLineTest.DirectoryIsEnteredBeforeAnythingElse:CommandLineTest.SauceFollowsTheUnchangedAnsiScreen:$\
  $(subst $(eval) ,:,$(addprefix Faults/FailureTableTest.*/,$(WINDOWS_E2E_FAULTS)))

test-windows: windows-tests build
	$(WINE_ENV) wineboot --init >/dev/null 2>&1 || true
	$(WINE_ENV) $(WINE) $(WINDOWS_DIR)/quorbel_unit_tests.exe --gtest_brief=1
	$(WINE_ENV) QUORBEL_TEST_BINARY=$(abspath $(WINDOWS_DIR))/quorbel.exe QUORBEL_TEST_RUNNER=$(WINE) \
	  QUORBEL_TEST_FILE_HOLDER=$(abspath $(WINDOWS_DIR))/quorbel_hold_file.exe \
	  $(BUILD_DIR)/quorbel_e2e_tests --gtest_filter='$(WINDOWS_E2E)'

format:
	clang-format -i $$(git ls-files 'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' 'tools/*.cc' \
	  'fuzz/*.cc' 'fuzz/*.h' 'bench/*.cc')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(RELEASE_DIR) $(WINDOWS_DIR) examples/demo/run quorbel-*-win64.zip
