// Files on a POSIX system: the configuration and user files, and the safe
// replacement of the screen files through a temporary file and rename().
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/interrupt_guard.h"
#include "platform/posix_errors.h"
#include "platform/posix_platform.h"

namespace quorbel {
namespace {

[[noreturn]] void fail(int error, FileAction action, FailureSite site) {
  throw RunFailure(failure_for_errno(error, action), site);
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int descriptor, FailureSite read_site) : fd_(descriptor), read_site_(read_site) {}
  ~PosixInputFile() override { close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) fail(errno, FileAction::kRead, read_site_);
    }
  }

  std::uint64_t length() override {
    struct stat status {};
    if (fstat(fd_, &status) != 0) fail(errno, FileAction::kRead, read_site_);
    return S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
  }

 private:
  int fd_;
  FailureSite read_site_;
};

// Opening a directory for reading succeeds on POSIX; a run refuses it like any other refusal.
void refuse_directory(int descriptor, FileAction action, FailureSite site) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    const int error = errno;
    close(descriptor);
    fail(error, action, site);
  }
  if (S_ISDIR(status.st_mode)) {
    close(descriptor);
    fail(EISDIR, action, site);
  }
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    const int descriptor = open(path, flags | O_CLOEXEC, mode);
    if (descriptor >= 0 || errno != EINTR) return descriptor;
  }
}

mode_t process_umask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows the symbolic links that the path ends in, so that a link stays a
// link and the file it names (made now when missing) gets the new content.
std::string final_link_target(const std::string& path) {
  constexpr int kMostLinks = 40;
  std::string target = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return target;
      fail(errno, FileAction::kCreateFile, FailureSite::kCreateScreen);
    }
    if (!S_ISLNK(status.st_mode)) return target;
    char link[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
    if (length < 0) fail(errno, FileAction::kCreateFile, FailureSite::kCreateScreen);
    const std::string_view link_text(link, static_cast<std::size_t>(length));
    if (link_text.starts_with('/')) {
      target = link_text;
    } else {
      target = directory_of(target).append("/").append(link_text);
    }
  }
  fail(ELOOP, FileAction::kCreateFile, FailureSite::kCreateScreen);
}

// A replaced screen keeps the permission bits, owner and group of the old
// one, as far as this process may set them, so the board can still read it.
// A new screen gets the usual permissions.
void take_over_attributes(int descriptor, const struct stat* old_file) {
  static const mode_t mask = process_umask();
  if (old_file == nullptr) {
    fchmod(descriptor, 0666 & ~mask);
    return;
  }
  if (fchown(descriptor, old_file->st_uid, old_file->st_gid) != 0) {
    const int ignored = fchown(descriptor, static_cast<uid_t>(-1), old_file->st_gid);
    (void)ignored;
  }
  fchmod(descriptor, old_file->st_mode & 07777);
}

class PosixReplacement : public ReplacementFile {
 public:
  PosixReplacement(std::string target, std::string temporary, int descriptor)
      : target_(std::move(target)), temporary_(std::move(temporary)), fd_(descriptor) {}

  ~PosixReplacement() override {
    if (committed_) return;
    SignalBlock block;
    if (fd_ >= 0) close(fd_);
    unlink(temporary_.c_str());
    set_interrupt_temporary_file(nullptr);
  }
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
      if (count < 0) {
        if (errno == EINTR) continue;
        fail(errno, FileAction::kWrite, FailureSite::kWriteScreen);
      }
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
  }

  void commit() override {
    // Some file systems cannot sync; the data is then as safe as they make it.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
      fail(errno, FileAction::kWrite, FailureSite::kWriteScreen);
    }
    const int descriptor = fd_;
    fd_ = -1;
    if (close(descriptor) != 0 && errno != EINTR)
      fail(errno, FileAction::kWrite, FailureSite::kWriteScreen);
    SignalBlock block;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      fail(errno, FileAction::kWrite, FailureSite::kWriteScreen);
    }
    committed_ = true;
    set_interrupt_temporary_file(nullptr);
    sync_directory();
  }

 private:
  void sync_directory() const {
    const int directory = open_retrying(directory_of(target_).c_str(), O_RDONLY | O_DIRECTORY);
    if (directory < 0) return;
    fsync(directory);
    close(directory);
  }

  std::string target_;
  std::string temporary_;
  int fd_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<InputFile> PosixPlatform::open_for_reading(const std::string& path) {
  const int descriptor = open_retrying(path.c_str(), O_RDONLY);
  if (descriptor < 0) {
    const int error = errno;
    // A removed current directory still answers to "." but has no links left: the path is gone.
    struct stat here {};
    const bool directory_gone = error == ENOENT && stat(".", &here) == 0 && here.st_nlink == 0;
    fail(directory_gone ? ENOTDIR : error, FileAction::kOpenConfiguration,
         FailureSite::kOpenConfiguration);
  }
  refuse_directory(descriptor, FileAction::kOpenConfiguration, FailureSite::kOpenConfiguration);
  return std::make_unique<PosixInputFile>(descriptor, FailureSite::kReadConfiguration);
}

std::unique_ptr<InputFile> PosixPlatform::open_user_file(const std::string& path) {
  // Read-only: the run never writes the user file, and a descriptor that cannot write
  // cannot damage it whatever goes wrong.
  int descriptor = open_retrying(path.c_str(), O_RDONLY);
  if (descriptor < 0 && errno == ENOENT) {
    descriptor = open_retrying(path.c_str(), O_RDONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0 && errno != EEXIST) {
      fail(errno, FileAction::kCreateFile, FailureSite::kOpenUserFile);
    }
    if (descriptor < 0) descriptor = open_retrying(path.c_str(), O_RDONLY);
  }
  if (descriptor < 0) {
    const int error = errno;
    // No free handle is reported before the name is looked up: a missing file could not be made.
    struct stat status {};
    const bool missing = lstat(path.c_str(), &status) != 0 && errno == ENOENT;
    const bool no_handle = error == EMFILE || error == ENFILE;
    fail(error, no_handle && missing ? FileAction::kCreateFile : FileAction::kOpenUserFile,
         FailureSite::kOpenUserFile);
  }
  refuse_directory(descriptor, FileAction::kOpenUserFile, FailureSite::kOpenUserFile);
  return std::make_unique<PosixInputFile>(descriptor, FailureSite::kReadUserRecord);
}

std::unique_ptr<ReplacementFile> PosixPlatform::begin_replacement(const std::string& path) {
  const std::string target = final_link_target(path);
  struct stat status {};
  const bool exists = stat(target.c_str(), &status) == 0;
  if (exists) {
    if (S_ISDIR(status.st_mode)) fail(EISDIR, FileAction::kCreateFile, FailureSite::kCreateScreen);
    if (access(target.c_str(), W_OK) != 0) {
      fail(errno, FileAction::kCreateFile, FailureSite::kCreateScreen);
    }
  }

  // The temporary name is short and fixed in length, whatever the target's name.
  std::string temporary = directory_of(target) + "/.quorbel-XXXXXX";
  SignalBlock block;
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) fail(errno, FileAction::kCreateFile, FailureSite::kCreateScreen);
  set_interrupt_temporary_file(temporary.c_str());
  take_over_attributes(descriptor, exists ? &status : nullptr);
  return std::make_unique<PosixReplacement>(target, std::move(temporary), descriptor);
}

}  // namespace quorbel
