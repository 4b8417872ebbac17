// The input files on a POSIX system: opened without blocking or taking a
// controlling terminal, and only when they are regular files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/linux_descriptor.h"
#include "platform/linux_errors.h"
#include "platform/linux_platform.h"
#include "platform/linux_replacement.h"

namespace quorbel {
namespace {

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(UniqueDescriptor descriptor) : fd_(std::move(descriptor)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    const ssize_t count = retrying([&] { return ::read(fd_.get(), buffer, size); });
    if (count < 0) throw_file_error(errno);
    return static_cast<std::size_t>(count);
  }

  void seek(std::uint64_t offset) override {
    if (lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) throw_file_error(errno);
  }

  std::uint64_t length() override {
    struct stat status {};
    if (fstat(fd_.get(), &status) != 0) throw_file_error(errno);
    return static_cast<std::uint64_t>(status.st_size);
  }

 private:
  UniqueDescriptor fd_;
};

// The input on a regular file's descriptor, whose reads then block again as usual.
std::unique_ptr<InputFile> regular_input(UniqueDescriptor descriptor) {
  require_regular_file(descriptor.get());
  const int flags = fcntl(descriptor.get(), F_GETFL);
  if (flags < 0 || fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw_file_error(errno);
  }
  return std::make_unique<PosixInputFile>(std::move(descriptor));
}

}  // namespace

// O_NONBLOCK: a FIFO does not wait in open for a writer; O_NOCTTY: a terminal
// device never becomes the controlling terminal.
int open_input_at(int directory, const std::string& name, int flags) {
  return retrying([&] {
    return openat(directory, name.c_str(),
                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | flags, 0666);
  });
}

int open_input(const HeldName& held, int flags) {
  return open_input_at(held.directory.get(), held.name, flags);
}

// A FIFO, device, socket or directory could block, never end, or mean nothing as a user file.
void require_regular_file(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throw_file_error(errno);
  if (!S_ISREG(status.st_mode)) throw FileError(FileFault::kNotRegularFile);
}

std::unique_ptr<InputFile> PosixPlatform::open_existing(const std::string& path) {
  const HeldName held = resolve_held_name(path);
  UniqueDescriptor descriptor(open_input(held));
  if (descriptor.get() < 0) {
    const int error = errno;
    // A removed current directory still answers to "." but has no links left: the path is gone.
    struct stat here {};
    const bool directory_gone = error == ENOENT && stat(".", &here) == 0 && here.st_nlink == 0;
    throw_file_error(directory_gone ? ENOTDIR : error);
  }
  return regular_input(std::move(descriptor));
}

std::unique_ptr<InputFile> PosixPlatform::open_or_create(const std::string& path) {
  try {
    const HeldName held = resolve_held_name(path);
    UniqueDescriptor descriptor(open_input(held));
    if (descriptor.get() < 0 && errno == ENOENT) {
      descriptor = UniqueDescriptor(open_input(held, O_CREAT | O_EXCL));
      if (descriptor.get() < 0 && errno != EEXIST) throw_file_error(errno, true);
      if (descriptor.get() < 0) descriptor = UniqueDescriptor(open_input(held));
    }
    if (descriptor.get() < 0) throw_file_error(errno);
    return regular_input(std::move(descriptor));
  } catch (const FileError& error) {
    // No free handle is reported before the name is looked up: a missing file could not be made.
    if (error.fault() != FileFault::kNoHandle || error.while_creating()) throw;
    struct stat status {};
    const bool missing = lstat(path.c_str(), &status) != 0 && errno == ENOENT;
    throw FileError(FileFault::kNoHandle, missing);
  }
}

void PosixPlatform::change_directory(const std::string& path) {
  if (chdir(path.c_str()) == 0) return;
  // What is missing here is a directory.
  if (errno == ENOENT) throw FileError(FileFault::kPathNotFound);
  throw_file_error(errno);
}

}  // namespace quorbel
