// Operations that the readers of BBS user bases need beyond Platform. They
// are kept apart only until Platform takes them in; the fake for tests lives
// in tests/support/fake_platform_additions.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace quorbel {

// A lock held on a file until destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class PlatformAdditions {
 public:
  virtual ~PlatformAdditions() = default;

  // A shared lock on the whole file at `path`, the kind that keeps writers
  // out (flock on POSIX). Never waits inside the lock call, so a BBS asking
  // for its lock meanwhile is not held up behind this one; tries again every
  // few milliseconds for up to `wait_milliseconds`. Null when another process
  // held the file locked all that time. Where the file system has no such
  // locks the file is read unlocked.
  virtual std::unique_ptr<FileLock> try_shared_lock(const std::string& path,
                                                    std::uint32_t wait_milliseconds) = 0;

  // The calendar date on this machine's clock at an instant, given in
  // seconds since 1 January 1970 UTC.
  virtual LocalDate local_date_at(std::int64_t seconds_since_epoch) = 0;
};

std::unique_ptr<PlatformAdditions> make_posix_platform_additions();

}  // namespace quorbel
