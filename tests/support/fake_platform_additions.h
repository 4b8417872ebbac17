// PlatformAdditions for unit tests: a lock that is free or held by another
// process, and a local clock a fixed offset from UTC.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_additions.h"

namespace quorbel {

class FakePlatformAdditions : public PlatformAdditions {
 public:
  bool held_by_another = false;
  std::int64_t utc_offset_seconds = 0;
  std::vector<std::string> locked_paths;
  int locks_held = 0;

  std::unique_ptr<FileLock> try_shared_lock(const std::string& path, std::uint32_t) override;
  LocalDate local_date_at(std::int64_t seconds_since_epoch) override;
};

}  // namespace quorbel
