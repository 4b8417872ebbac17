// Standard error, where a run explains a failure or sums itself up, and the
// full paths it shows there.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual bool stderr_is_terminal() = 0;
  // Writes lines ended by "\n" to standard error, each line end as the system writes it.
  virtual void write_stderr(std::string_view lines) = 0;
  // `path` as a full path for showing: a relative one behind the working directory,
  // or as it is when the working directory has no name any more.
  virtual std::string full_path(const std::string& path) = 0;
};

}  // namespace quorbel
