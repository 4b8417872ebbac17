// Listing a directory on a POSIX system: the directory is reached by the same
// walk as an input file, then read from its own descriptor.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux_descriptor.h"
#include "platform/linux_errors.h"
#include "platform/linux_platform.h"
#include "platform/linux_replacement.h"

namespace quorbel {
namespace {

// Closes the directory stream, and with it its descriptor.
class DirectoryStream {
 public:
  explicit DirectoryStream(DIR* stream) : stream_(stream) {}
  ~DirectoryStream() { closedir(stream_); }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  DIR* get() const { return stream_; }

 private:
  DIR* stream_;
};

}  // namespace

std::vector<std::string> PosixPlatform::directory_names(const std::string& path) {
  // Walking on to "." inside it holds the directory itself to the walk's rules.
  HeldName held;
  try {
    held = resolve_held_name((path.empty() ? std::string(".") : path) + "/.");
  } catch (const FileError& error) {
    // What is missing on the way to a directory is a directory.
    if (error.fault() == FileFault::kNotFound) throw FileError(FileFault::kPathNotFound);
    throw;
  }
  UniqueDescriptor descriptor(retrying([&] {
    return openat(held.directory.get(), held.name.c_str(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }));
  if (descriptor.get() < 0) throw_file_error(errno);
  DIR* const opened = fdopendir(descriptor.get());
  if (opened == nullptr) throw_file_error(errno);
  descriptor.release();
  const DirectoryStream stream(opened);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  if (errno != 0) throw_file_error(errno);
  return names;
}

}  // namespace quorbel
