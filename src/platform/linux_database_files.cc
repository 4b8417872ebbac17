// The files of a read-only database on Linux: opened relative to the directory the
// walk held, never made, and locked with open file description locks, which
// conflict with the record locks SQLite's writers take but are never dropped by
// the close of another descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/database_files.h"
#include "platform/linux_descriptor.h"
#include "platform/linux_errors.h"
#include "platform/linux_platform.h"
#include "platform/linux_replacement.h"

namespace quorbel {
namespace {

class LinuxDatabaseFile : public DatabaseFile {
 public:
  explicit LinuxDatabaseFile(UniqueDescriptor descriptor) : fd_(std::move(descriptor)) {}

  std::size_t read_at(char* buffer, std::size_t size, std::uint64_t offset) override {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t count = retrying([&] {
        return pread(fd_.get(), buffer + got, size - got, static_cast<off_t>(offset + got));
      });
      if (count < 0) throw_file_error(errno);
      if (count == 0) break;
      got += static_cast<std::size_t>(count);
    }
    return got;
  }

  std::uint64_t size() override {
    struct stat status {};
    if (fstat(fd_.get(), &status) != 0) throw_file_error(errno);
    return static_cast<std::uint64_t>(status.st_size);
  }

  bool try_lock_shared(std::uint64_t offset, std::uint64_t length) override {
    struct flock lock = range(F_RDLCK, offset, length);
    if (retrying([&] { return fcntl(fd_.get(), F_OFD_SETLK, &lock); }) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    throw_file_error(errno);
  }

  void unlock(std::uint64_t offset, std::uint64_t length) override {
    struct flock lock = range(F_UNLCK, offset, length);
    retrying([&] { return fcntl(fd_.get(), F_OFD_SETLK, &lock); });
  }

  bool write_locked_by_other(std::uint64_t offset, std::uint64_t length) override {
    struct flock lock = range(F_RDLCK, offset, length);
    if (fcntl(fd_.get(), F_OFD_GETLK, &lock) != 0) throw_file_error(errno);
    return lock.l_type == F_WRLCK;
  }

 private:
  static struct flock range(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    return lock;  // l_pid stays 0, as open file description locks want
  }

  UniqueDescriptor fd_;
};

// A file that another account could have linked to a file of root's, or planted beside
// the database, is not read: its locks and content could then be another's.
UniqueDescriptor checked_file(UniqueDescriptor descriptor, const uid_t* owner) {
  struct stat status {};
  if (fstat(descriptor.get(), &status) != 0) throw_file_error(errno);
  if (!S_ISREG(status.st_mode)) throw FileError(FileFault::kNotRegularFile);
  if (status.st_nlink != 1) throw FileError(FileFault::kSeveralLinks);
  if (owner != nullptr && status.st_uid != *owner && status.st_uid != 0) {
    throw FileError(FileFault::kStrangersFile);
  }
  return descriptor;
}

class LinuxDatabaseDirectory : public DatabaseDirectory {
 public:
  explicit LinuxDatabaseDirectory(HeldName held) : held_(std::move(held)) {}

  std::unique_ptr<DatabaseFile> open_database() override {
    UniqueDescriptor descriptor(open_input(held_));
    if (descriptor.get() < 0) throw_file_error(errno);
    descriptor = checked_file(std::move(descriptor), nullptr);
    struct stat status {};
    if (fstat(descriptor.get(), &status) != 0) throw_file_error(errno);
    owner_ = status.st_uid;
    return std::make_unique<LinuxDatabaseFile>(std::move(descriptor));
  }

  std::unique_ptr<DatabaseFile> open_beside(std::string_view suffix) override {
    UniqueDescriptor descriptor(
        open_input_at(held_.directory.get(), held_.name + std::string(suffix)));
    if (descriptor.get() < 0) {
      if (errno == ENOENT) return nullptr;
      throw_file_error(errno);
    }
    return std::make_unique<LinuxDatabaseFile>(checked_file(std::move(descriptor), &owner_));
  }

  bool exists_beside(std::string_view suffix) override {
    const std::string name = held_.name + std::string(suffix);
    struct stat status {};
    if (fstatat(held_.directory.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      return true;
    }
    if (errno == ENOENT) return false;
    throw_file_error(errno);
  }

 private:
  HeldName held_;
  uid_t owner_ = 0;
};

}  // namespace

std::unique_ptr<DatabaseDirectory> open_database_directory(const std::string& path) {
  return std::make_unique<LinuxDatabaseDirectory>(resolve_held_name(path));
}

}  // namespace quorbel
