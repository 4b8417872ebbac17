// Shared whole-file locks on a POSIX system (flock), taken without blocking.
#include <sys/file.h>
#include <time.h>

#include <cerrno>

#include "platform/linux_errors.h"
#include "platform/linux_platform.h"

namespace quorbel {
namespace {

constexpr long kRetryNanoseconds = 20'000'000;

std::uint64_t now_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

}  // namespace

// The lock belongs to the descriptor's open file, the very one that is read,
// and goes when it is closed.
bool try_shared_lock(int descriptor, std::uint32_t wait_milliseconds) {
  const std::uint64_t deadline = now_milliseconds() + wait_milliseconds;
  for (;;) {
    if (flock(descriptor, LOCK_SH | LOCK_NB) == 0) return true;
    const int error = errno;
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) return true;
    if (error != EWOULDBLOCK && error != EINTR) throw_file_error(error);
    // Whole milliseconds: only past the deadline has all of the wait surely gone by.
    if (now_milliseconds() > deadline) return false;
    const timespec pause{0, kRetryNanoseconds};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace quorbel
