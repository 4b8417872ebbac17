// Shared whole-file locks on a POSIX system (flock), taken without blocking.
#include <sys/file.h>
#include <time.h>

#include <cerrno>

#include "platform/linux_errors.h"
#include "platform/linux_platform.h"

namespace quorbel {
namespace {

constexpr long kRetryNanoseconds = 20'000'000;

class PosixFileLock : public FileLock {
 public:
  // Closing the only descriptor lets the lock go.
  explicit PosixFileLock(UniqueDescriptor descriptor) : fd_(std::move(descriptor)) {}

 private:
  UniqueDescriptor fd_;
};

}  // namespace

std::unique_ptr<FileLock> PosixPlatform::try_shared_lock(const std::string& path,
                                                         std::uint32_t wait_milliseconds) {
  // A descriptor of its own: the lock goes with it, whoever else has the file open.
  // Resolved like the file that is read, so the lock is on that file and nowhere else.
  const HeldName held = resolve_held_name(path);
  UniqueDescriptor descriptor(open_input(held));
  if (descriptor.get() < 0) throw_file_error(errno);
  require_regular_file(descriptor.get());
  const std::uint64_t deadline = monotonic_milliseconds() + wait_milliseconds;
  for (;;) {
    if (flock(descriptor.get(), LOCK_SH | LOCK_NB) == 0) {
      return std::make_unique<PosixFileLock>(std::move(descriptor));
    }
    const int error = errno;
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
      return std::make_unique<PosixFileLock>(UniqueDescriptor());
    }
    if (error != EWOULDBLOCK && error != EINTR) throw_file_error(error);
    if (monotonic_milliseconds() >= deadline) return nullptr;
    const timespec pause{0, kRetryNanoseconds};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace quorbel
