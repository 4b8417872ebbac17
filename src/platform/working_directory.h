// The directory a run works in: the board's, entered before anything is read.
#pragma once

#include <string>

namespace quorbel {

class WorkingDirectory {
 public:
  virtual ~WorkingDirectory() = default;
  // Enters `path` as the working directory. Throws FileError.
  virtual void change_directory(const std::string& path) = 0;
};

}  // namespace quorbel
