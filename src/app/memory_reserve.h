// On an exhausted heap the exception that reports it needs memory too, and so
// does the report. The reserve is given back at the first allocation that fails,
// so the failure can be thrown and reported through the one failure path.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace quorbel {

// Held from the first allocation of the process on (the command line's too); a
// reserve made while one is held changes nothing.
class MemoryReserve {
 public:
  MemoryReserve() {
    // run() makes its reserve inside main's; cppcheck sees only one of them.
    // cppcheck-suppress knownConditionTrueFalse
    if (holders_++ > 0) return;
    // As large as can be had: where the heap is nearly gone even the runtime's own
    // emergency pool for exceptions may be missing, and a little still lets one be thrown.
    for (std::size_t bytes = kReserveBytes; reserve_ == nullptr && bytes >= kSmallestBytes;
         bytes /= 4) {
      reserve_ = std::malloc(bytes);
    }
    std::set_new_handler(&give_back);
  }
  ~MemoryReserve() {
    // cppcheck-suppress knownConditionTrueFalse
    if (--holders_ > 0) return;
    std::set_new_handler(nullptr);
    std::free(reserve_);
    reserve_ = nullptr;
  }
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

 private:
  static constexpr std::size_t kReserveBytes = 64 * 1024;
  static constexpr std::size_t kSmallestBytes = 1024;
  static constexpr int kNoReserveStatus = 7;  // "Out of memory"

  static void give_back() {
    if (reserve_ == nullptr) {
      // Not even the reserve could be had: no exception can be made, so the process
      // ends here, before anything was touched, as a usage error does.
      std::fputs("quorbel: out of memory\n", stderr);
      std::_Exit(kNoReserveStatus);
    }
    std::free(reserve_);
    reserve_ = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
  }

  static inline void* reserve_ = nullptr;
  static inline int holders_ = 0;
};

}  // namespace quorbel
