# Front door for newcomers: `make demo` and `make test`. CMake does the work.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
RELEASE_DIR ?= build-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60

.PHONY: all build build-asan test unit-test demo clean format fuzz fuzz-build lint bench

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

# A release build (-O2, no sanitizers) measured against cat, callgrind, time -v and tmux.
bench:
	bash bench/run.sh $(RELEASE_DIR)

format:
	clang-format -i $$(git ls-files 'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' 'tools/*.cc' \
	  'fuzz/*.cc' 'fuzz/*.h' 'bench/*.cc')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(RELEASE_DIR) examples/demo/run
