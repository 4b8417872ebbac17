/*
 * Takes a shared whole-file lock within a time limit, and turns epoch seconds into a local date. A
 * lock attempt opens its own descriptor and polls without blocking; on success the descriptor
 * passes to the returned object, which closes it when destroyed. A null result means only that the
 * time ran out.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform_additions.h"
#include "platform/posix_errors.h"

namespace quorbel {
namespace {

constexpr long kRetryNanoseconds = 20'000'000;

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int descriptor) : fd_(descriptor) {}
  ~PosixFileLock() override {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor releases the lock
  }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

std::uint64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

class PosixPlatformAdditions : public PlatformAdditions {
 public:
  std::unique_ptr<FileLock> try_shared_lock(const std::string& path,
                                            std::uint32_t wait_milliseconds) override {
    int descriptor;
    do {
      // Without O_NONBLOCK, opening a FIFO with no writer would wait here past any deadline.
      descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
      throw RunFailure(failure_for_errno(errno, FileAction::kOpenUserFile),
                       FailureSite::kOpenUserFile);
    }
    const std::uint64_t deadline = monotonic_ms() + wait_milliseconds;
    for (;;) {
      if (flock(descriptor, LOCK_SH | LOCK_NB) == 0)
        return std::make_unique<PosixFileLock>(descriptor);
      // Saved first, since close() may overwrite errno.
      const int error = errno;
      if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
        close(descriptor);
        // No lock is held, yet the caller gets a non-null object; -1 tells its destructor to close
        // nothing.
        return std::make_unique<PosixFileLock>(-1);
      }
      if (error != EWOULDBLOCK && error != EINTR) {
        close(descriptor);
        throw RunFailure(failure_for_errno(error, FileAction::kRead), FailureSite::kOpenUserFile);
      }
      // Tested after a try, so a wait of 0 still makes one; with 50 the tries fall near 0, 20, 40
      // and 60 ms.
      if (monotonic_ms() >= deadline) {
        close(descriptor);
        return nullptr;
      }
      const timespec pause{0, kRetryNanoseconds};
      nanosleep(&pause, nullptr);
    }
  }

  LocalDate local_date_at(std::int64_t seconds_since_epoch) override {
    const time_t instant = static_cast<time_t>(seconds_since_epoch);
    struct tm local {};
    if (localtime_r(&instant, &local) == nullptr) return {1, 1, 1970};
    // tm_mon counts from 0 and tm_year from 1900, so 2 and 124 become March 2024.
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
  }
};

}  // namespace

std::unique_ptr<PlatformAdditions> make_posix_platform_additions() {
  return std::make_unique<PosixPlatformAdditions>();
}

}  // namespace quorbel
