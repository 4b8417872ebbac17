// The safe replacement of a file on a POSIX system that may run with rights over
// directories other accounts control. The path is resolved one component at a
// time from held directory descriptors; links are followed only where the
// kernel's protected_symlinks rule would follow them, and no step may lead from a
// stranger's link or directory into a directory of another owner. Everything
// after that works relative to the held final directory.
#pragma once

#ifndef __linux__
#error "linux_replacement.h is the Linux platform; another system needs its own"
#endif

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/linux_descriptor.h"
#include "platform/platform.h"

namespace quorbel {

// The directories of committed replacements, synced together at the end.
class DirectorySyncs {
 public:
  void add(UniqueDescriptor directory);
  // Syncs each directory once.
  void sync_all();

 private:
  std::vector<UniqueDescriptor> directories_;
};

// The directory that holds the last component of `path` and that component's name there,
// resolved by the same rules; the name is then opened with O_NOFOLLOW relative to it.
struct HeldName {
  UniqueDescriptor directory;
  std::string name;
};
HeldName resolve_held_name(const std::string& path);

std::unique_ptr<ReplacementFile> begin_linux_replacement(const std::string& path,
                                                         DirectorySyncs& syncs);

}  // namespace quorbel
