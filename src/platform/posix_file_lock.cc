// Shared whole-file locks on a POSIX system (flock), taken without blocking.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_errors.h"
#include "platform/posix_platform.h"

namespace quorbel {
namespace {

constexpr long kRetryNanoseconds = 20'000'000;

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int descriptor) : fd_(descriptor) {}
  ~PosixFileLock() override {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor lets the lock go
  }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

[[noreturn]] void fail_closing(int descriptor, int error) {
  close(descriptor);
  throw FileError(file_fault_for_errno(error));
}

}  // namespace

std::unique_ptr<FileLock> PosixPlatform::try_shared_lock(const std::string& path,
                                                         std::uint32_t wait_milliseconds) {
  // A descriptor of its own: the lock goes with it, whoever else has the file open.
  // Resolved like the file that is read, so the lock is on that file and nowhere else.
  const HeldName held = resolve_held_name(path);
  int descriptor;
  do {
    descriptor = openat(held.directory.get(), held.name.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw FileError(file_fault_for_errno(errno));
  struct stat status {};
  if (fstat(descriptor, &status) != 0) fail_closing(descriptor, errno);
  if (!S_ISREG(status.st_mode)) {
    close(descriptor);
    throw FileError(FileFault::kNotRegularFile);
  }
  const std::uint64_t deadline = monotonic_milliseconds() + wait_milliseconds;
  for (;;) {
    if (flock(descriptor, LOCK_SH | LOCK_NB) == 0)
      return std::make_unique<PosixFileLock>(descriptor);
    const int error = errno;
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
      close(descriptor);
      return std::make_unique<PosixFileLock>(-1);
    }
    if (error != EWOULDBLOCK && error != EINTR) fail_closing(descriptor, error);
    if (monotonic_milliseconds() >= deadline) {
      close(descriptor);
      return nullptr;
    }
    const timespec pause{0, kRetryNanoseconds};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace quorbel
