// The screens' side of the platform: files replaced whole, so that a reader
// of the old file never sees half of the new one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorbel {

// A screen file being replaced. Nothing is visible under the target's name
// until commit(); destroying it uncommitted leaves the old file as it was.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void write(std::string_view bytes) = 0;
  // Writes everything through to the disk and puts it in place of the target.
  virtual void commit() = 0;
};

class ReplacementFiles {
 public:
  virtual ~ReplacementFiles() = default;
  // Starts replacing `path` safely: the new content goes to a temporary file
  // beside the target, created now so that refusals are reported before any
  // byte, and is flushed and renamed over the target by commit(). Throws FileError.
  virtual std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) = 0;
  // Makes the renames of committed replacements durable (one directory sync for
  // both screens). Never fails: the files are in place, only their durability is
  // left to the file system when it cannot sync.
  virtual void finish_replacements() = 0;
};

}  // namespace quorbel
