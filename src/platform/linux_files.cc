// The input files on a POSIX system: opened without blocking or taking a
// controlling terminal, and only when they are regular files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "platform/linux_descriptor.h"
#include "platform/linux_errors.h"
#include "platform/linux_platform.h"
#include "platform/linux_replacement.h"

namespace quorbel {
namespace {

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(UniqueDescriptor descriptor, bool owner_trusted, const std::string& path)
      : fd_(std::move(descriptor)), owner_trusted_(owner_trusted), path_(path) {}

  std::size_t read(char* buffer, std::size_t size) override {
    const ssize_t count = retrying([&] { return ::read(fd_.get(), buffer, size); });
    if (count < 0) throw_file_error_on(path_, errno);
    return static_cast<std::size_t>(count);
  }

  bool try_shared_lock(std::uint32_t wait_milliseconds) override {
    return naming_path(path_,
                       [&] { return quorbel::try_shared_lock(fd_.get(), wait_milliseconds); });
  }

  void seek(std::uint64_t offset) override {
    if (lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
      throw_file_error_on(path_, errno);
    }
  }

  std::uint64_t length() override {
    struct stat status {};
    if (fstat(fd_.get(), &status) != 0) throw_file_error_on(path_, errno);
    return static_cast<std::uint64_t>(status.st_size);
  }

  std::uint64_t skip_hole(std::uint64_t offset) override {
    const off_t data = lseek(fd_.get(), static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) return static_cast<std::uint64_t>(data);
    if (errno == ENXIO) return length();  // only a hole is left
    return offset;                        // a file system without holes
  }

  bool owner_trusted() const override { return owner_trusted_; }

 private:
  UniqueDescriptor fd_;
  bool owner_trusted_;
  std::string path_;
};

// The input on a regular file's descriptor in the held `directory`, whose reads then
// block again as usual.
std::unique_ptr<InputFile> regular_input(UniqueDescriptor descriptor, int directory,
                                         const std::string& path) {
  require_regular_file(descriptor.get());
  const int flags = fcntl(descriptor.get(), F_GETFL);
  if (flags < 0 || fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw_file_error(errno);
  }
  struct stat file {};
  struct stat holder {};
  if (fstat(descriptor.get(), &file) != 0 || fstat(directory, &holder) != 0) {
    throw_file_error(errno);
  }
  const bool trusted = file.st_uid == 0 || file.st_uid == geteuid() || file.st_uid == holder.st_uid;
  return std::make_unique<PosixInputFile>(std::move(descriptor), trusted, path);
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
  return naming_path(path, [&] { return open_existing_file(path); });
}

std::unique_ptr<InputFile> PosixPlatform::open_or_create(const std::string& path) {
  return naming_path(path, [&] { return open_or_create_file(path); });
}

std::unique_ptr<InputFile> PosixPlatform::open_existing_file(const std::string& path) {
  const HeldName held = resolve_held_name(path);
  UniqueDescriptor descriptor(open_input(held));
  if (descriptor.get() < 0) {
    const int error = errno;
    // A removed current directory still answers to "." but has no links left: the path is gone.
    struct stat here {};
    const bool directory_gone = error == ENOENT && stat(".", &here) == 0 && here.st_nlink == 0;
    if (directory_gone) {
      throw FileError(FileFault::kPathNotFound, false, system_text_for_errno(error));
    }
    throw_file_error(error);
  }
  return regular_input(std::move(descriptor), held.directory.get(), path);
}

namespace {

// Whether `path` names nothing: its directory is resolved through the walk and the name
// looked up there without opening it; where even the walk cannot be made (no handle for
// its directories), the file is taken to be there.
bool is_missing(const std::string& path) {
  try {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const HeldName held = resolve_held_name(directory);
    struct stat status {};
    return fstatat(held.directory.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

std::unique_ptr<InputFile> PosixPlatform::open_or_create_file(const std::string& path) {
  try {
    const HeldName held = resolve_held_name(path);
    UniqueDescriptor descriptor(open_input(held));
    if (descriptor.get() < 0 && errno == ENOENT) {
      descriptor = UniqueDescriptor(open_input(held, O_CREAT | O_EXCL));
      if (descriptor.get() < 0 && errno != EEXIST) throw_file_error(errno, true);
      if (descriptor.get() < 0) descriptor = UniqueDescriptor(open_input(held));
    }
    if (descriptor.get() < 0) throw_file_error(errno);
    return regular_input(std::move(descriptor), held.directory.get(), path);
  } catch (const FileError& error) {
    // No free handle is reported before the name is looked up: a missing file could not be made.
    if (error.fault() != FileFault::kNoHandle || error.while_creating()) throw;
    throw FileError(FileFault::kNoHandle, is_missing(path), error.system_text());
  }
}

// The directory is resolved like every other path, so a stranger's link or directory on
// the way cannot start the run in a directory of another owner; the run then works from
// the directory reached, whose owner decides what its paths may name.
void PosixPlatform::change_directory(const std::string& path) {
  naming_path(path, [&] { enter_directory(path); });
}

void PosixPlatform::enter_directory(const std::string& path) {
  try {
    if (path.empty()) throw FileError(FileFault::kPathNotFound);
    // The trailing slash makes every component a directory on the way, held to the
    // transition rule; the directory itself is then held as ".".
    const HeldName held = resolve_held_name(path + "/");
    if (fchdir(held.directory.get()) != 0) throw_file_error(errno);
  } catch (const FileError& error) {
    // What is missing here is a directory.
    if (error.fault() != FileFault::kNotFound) throw;
    FileError missing(FileFault::kPathNotFound, false, error.system_text());
    if (error.refused_step()) missing.set_refused_step(*error.refused_step());
    throw FileError(std::move(missing));
  }
}

std::string PosixPlatform::full_path(const std::string& path) {
  if (path.starts_with('/')) return path;
  char directory[PATH_MAX];
  if (getcwd(directory, sizeof directory) == nullptr) return path;
  const std::string_view here = directory;
  if (path == ".") return std::string(here);
  return std::string(here) + (here.ends_with('/') ? "" : "/") + path;
}

}  // namespace quorbel
