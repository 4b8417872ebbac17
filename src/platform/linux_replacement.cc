#include "platform/linux_replacement.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <utility>

#include "platform/linux_errors.h"
#include "platform/linux_interrupt_guard.h"

namespace quorbel {
namespace {

constexpr int kMostLinks = 40;
constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

struct Held {
  UniqueDescriptor descriptor;
  struct stat status {};
};

// `name` held without following it; with no descriptor when it is missing and `may_be_missing`.
Held hold_at(int directory, const char* name, bool may_be_missing = false) {
  Held held;
  held.descriptor = UniqueDescriptor(retrying([&] { return openat(directory, name, kPathFlags); }));
  if (held.descriptor.get() < 0) {
    if (errno == ENOENT && may_be_missing) return held;
    throw_file_error(errno);
  }
  if (fstat(held.descriptor.get(), &held.status) != 0) throw_file_error(errno);
  return held;
}

bool sticky_and_world_writable(const struct stat& directory) {
  return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

// The kernel's protected_symlinks rule, which also decides whose old file is trusted:
// in a sticky world-writable directory only the caller's and the directory owner's count.
bool trusted_in(const struct stat& directory, uid_t owner) {
  return !sticky_and_world_writable(directory) || owner == geteuid() || owner == directory.st_uid;
}

// Leaving something a stranger owns (neither root nor the caller) for a directory of
// another owner would let the stranger point the run at files it may not touch.
bool unsafe_transition(uid_t from_owner, const struct stat& to) {
  return from_owner != 0 && from_owner != geteuid() && from_owner != to.st_uid;
}

std::string account_name(uid_t account) {
  char buffer[1024];
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(account, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(account);
}

// `name` behind the walked path `walked` ("." for the current directory).
std::string walked_to(const std::string& walked, const std::string& name) {
  if (walked == ".") return name;
  return walked + (walked.ends_with('/') ? "" : "/") + name;
}

[[noreturn]] void refuse_step(const std::string& from, uid_t from_owner, const std::string& to,
                              uid_t to_owner, bool link_in_shared_directory = false) {
  FileError refused(FileFault::kUnsafePath);
  refused.set_refused_step({from, account_name(from_owner), to, account_name(to_owner),
                            account_name(geteuid()), link_in_shared_directory});
  throw FileError(std::move(refused));
}

// "/" reached from `from`, which `from_owner` owns: a stranger's path may not lead there
// any more than ".." may.
Held hold_root(const std::string& from, uid_t from_owner) {
  Held root = hold_at(AT_FDCWD, "/");
  if (unsafe_transition(from_owner, root.status))
    refuse_step(from, from_owner, "/", root.status.st_uid);
  return root;
}

std::deque<std::string> components(std::string_view path) {
  std::deque<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    parts.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    // A name that ends in a slash must be a directory.
    if (path.empty()) parts.emplace_back(".");
  }
  return parts;
}

std::string link_text(const Held& link) {
  char text[PATH_MAX];
  const ssize_t length = readlinkat(link.descriptor.get(), "", text, sizeof text);
  if (length < 0) throw_file_error(errno);
  if (static_cast<std::size_t>(length) == sizeof text) throw FileError(FileFault::kBadName);
  return std::string(text, static_cast<std::size_t>(length));
}

// The directory that holds the target, and the target's name there.
struct Target {
  Held directory;
  std::string name;
  bool exists = false;
  struct stat status {};  // of the existing target
};

// `any_kind`: the last component may be of any kind; its opener checks what it is.
Target locate(const std::string& path, bool any_kind = false) {
  Target target;
  target.directory = hold_at(AT_FDCWD, ".");
  // The held directory as walked, for a refusal to name.
  std::string walked = ".";
  // A path named in a stranger's directory is held to the rule of a stranger's link.
  if (path.starts_with('/')) {
    target.directory = hold_root(walked, target.directory.status.st_uid);
    walked = "/";
  }
  std::string leading_link;
  std::deque<std::string> rest = components(path);
  int links = 0;
  // The owner of the link whose text is being walked, until it enters a directory.
  uid_t leading_owner = target.directory.status.st_uid;
  bool through_link = false;
  while (!rest.empty()) {
    const bool last = rest.size() == 1;
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name.empty() || (name == "." && !last)) continue;
    Held child = hold_at(target.directory.descriptor.get(), name.c_str(), last);
    if (child.descriptor.get() < 0) {
      target.name = name;
      return target;
    }

    if (S_ISLNK(child.status.st_mode)) {
      if (++links > kMostLinks) throw FileError(FileFault::kLinkLoop);
      const struct stat& here = target.directory.status;
      const std::string link = walked_to(walked, name);
      if (!trusted_in(here, child.status.st_uid)) {
        refuse_step(walked, here.st_uid, link, child.status.st_uid, true);
      }
      if (unsafe_transition(here.st_uid, child.status)) {
        refuse_step(walked, here.st_uid, link, child.status.st_uid);
      }
      const std::string text = link_text(child);
      std::deque<std::string> followed = components(text);
      rest.insert(rest.begin(), followed.begin(), followed.end());
      leading_owner = child.status.st_uid;
      leading_link = link;
      through_link = true;
      if (text.starts_with('/')) {
        target.directory = hold_root(link, leading_owner);
        walked = "/";
      }
      continue;
    }
    if (last) {
      if (!S_ISREG(child.status.st_mode) && !any_kind) {
        throw FileError(FileFault::kNotRegularFile);
      }
      target.name = name;
      target.exists = true;
      target.status = child.status;
      return target;
    }
    if (!S_ISDIR(child.status.st_mode)) throw FileError(FileFault::kPathNotFound);
    const std::string entered = walked_to(walked, name);
    if (unsafe_transition(target.directory.status.st_uid, child.status)) {
      refuse_step(walked, target.directory.status.st_uid, entered, child.status.st_uid);
    }
    if (through_link && unsafe_transition(leading_owner, child.status)) {
      refuse_step(leading_link, leading_owner, entered, child.status.st_uid);
    }
    through_link = false;
    target.directory = std::move(child);
    walked = entered;
  }
  throw FileError(FileFault::kNotRegularFile);  // the path names a directory
}

mode_t process_umask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// A replaced screen keeps the permission bits, owner and group of the old one,
// as far as this process may set them, so the board can still read it; never the
// set-id and sticky bits. An old file a stranger planted in a sticky directory
// lends nothing: the new screen is made as if there had been none.
void take_over_attributes(int descriptor, const Target& target) {
  static const mode_t mask = process_umask();
  // A mode or owner that cannot be set leaves the 0600 of the creation: safe, if
  // less readable; file systems without owners (FAT, some network mounts) refuse them.
  // Anyone may hard-link a file it can write into a shared directory, so there a name
  // with more than one link does not show who chose the file's mode.
  const struct stat& directory = target.directory.status;
  if (!target.exists || !trusted_in(directory, target.status.st_uid) ||
      (sticky_and_world_writable(directory) && target.status.st_nlink > 1)) {
    const int ignored = fchmod(descriptor, 0666 & ~mask);
    (void)ignored;
    return;
  }
  if (fchown(descriptor, target.status.st_uid, target.status.st_gid) != 0) {
    const int ignored = fchown(descriptor, static_cast<uid_t>(-1), target.status.st_gid);
    (void)ignored;
  }
  const int ignored = fchmod(descriptor, target.status.st_mode & 0777);
  (void)ignored;
}

// ".quorbel-" and six random characters: short and fixed whatever the target's name.
std::string temporary_name() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // O_EXCL keeps a guessable name safe; a taken name is simply tried again.
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(rand());
  }
  std::string name = ".quorbel-";
  for (const unsigned char byte : random) name += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return name;
}

class PosixReplacement : public ReplacementFile {
 public:
  PosixReplacement(const std::string& path, Target target, std::string temporary,
                   UniqueDescriptor file, DirectorySyncs& syncs)
      : path_(path),
        target_(std::move(target)),
        temporary_(std::move(temporary)),
        fd_(std::move(file)),
        syncs_(syncs) {}

  ~PosixReplacement() override {
    if (committed_) return;
    InterruptHold hold;
    fd_.reset();
    // The run is already failing; a temporary that cannot be removed has no better report.
    unlinkat(target_.directory.descriptor.get(), temporary_.c_str(), 0);
    set_interrupt_temporary_file(-1, nullptr);
  }
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t count =
          retrying([&] { return ::write(fd_.get(), bytes.data(), bytes.size()); });
      if (count < 0) throw_file_error_on(path_, errno);
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
  }

  void commit() override {
    // Some file systems cannot sync; the data is then as safe as they make it.
    if (fsync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) {
      throw_file_error_on(path_, errno);
    }
    if (close(fd_.release()) != 0 && errno != EINTR) throw_file_error_on(path_, errno);
    const int directory = target_.directory.descriptor.get();
    InterruptHold hold;
    if (renameat(directory, temporary_.c_str(), directory, target_.name.c_str()) != 0) {
      throw_file_error_on(path_, errno);
    }
    committed_ = true;
    set_interrupt_temporary_file(-1, nullptr);
    syncs_.add(std::move(target_.directory.descriptor));
  }

 private:
  std::string path_;
  Target target_;
  std::string temporary_;
  UniqueDescriptor fd_;
  DirectorySyncs& syncs_;
  bool committed_ = false;
};

}  // namespace

void DirectorySyncs::add(UniqueDescriptor directory) {
  directories_.push_back(std::move(directory));
}

void DirectorySyncs::sync_all() {
  std::vector<struct stat> synced;
  for (const UniqueDescriptor& held : directories_) {
    struct stat status {};
    if (fstat(held.get(), &status) != 0) continue;
    bool seen = false;
    for (const struct stat& done : synced) {
      seen = seen || (done.st_dev == status.st_dev && done.st_ino == status.st_ino);
    }
    if (seen) continue;
    synced.push_back(status);
    // The renames are done; a directory that cannot be opened or synced leaves their
    // durability to the file system, and the screens are in place all the same.
    const UniqueDescriptor directory(
        retrying([&] { return openat(held.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (directory.get() >= 0) fsync(directory.get());
  }
  directories_.clear();
}

HeldName resolve_held_name(const std::string& path) {
  Target target = locate(path, true);
  return {std::move(target.directory.descriptor), std::move(target.name)};
}

std::unique_ptr<ReplacementFile> begin_linux_replacement(const std::string& path,
                                                         DirectorySyncs& syncs) {
  Target target = locate(path);
  const int directory = target.directory.descriptor.get();
  if (target.exists && faccessat(directory, target.name.c_str(), W_OK, 0) != 0) {
    throw_file_error(errno);
  }
  InterruptHold hold;
  for (int attempt = 0;; ++attempt) {
    std::string temporary = temporary_name();
    UniqueDescriptor file(retrying([&] {
      return openat(directory, temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }));
    if (file.get() < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      throw_file_error(errno);
    }
    set_interrupt_temporary_file(directory, temporary.c_str());
    take_over_attributes(file.get(), target);
    return std::make_unique<PosixReplacement>(path, std::move(target), std::move(temporary),
                                              std::move(file), syncs);
  }
}

}  // namespace quorbel
