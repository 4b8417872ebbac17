/*
 * Implements the file side of the in-memory platform. Input files read straight from the strings
 * in `files`, while replacements gather their bytes privately and store them there on commit. Most
 * operations first pass through check_fault(), which throws if a test has set a fault for that
 * operation and path. Open files and replacements also keep the platform's counters up to date, so
 * a test can see locks or replacements left behind; the platform must therefore outlive them.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cstring>

#include "common/run_failure.h"
#include "stats/calendar.h"

namespace quorbel {
namespace {

// Reads the platform's stored bytes in place; the map entry outlives the file.
class FakeInputFile : public InputFile {
 public:
  // Holds a reference, not a copy. Adding other files leaves it valid, but erasing this entry
  // would not, and a commit to the same path changes what later reads see.
  FakeInputFile(FakePlatform& platform, std::string path, const std::string& content)
      : platform_(platform), path_(std::move(path)), content_(content) {}

  std::size_t read(char* buffer, std::size_t size) override {
    platform_.check_fault(FakeOperation::kRead, path_);
    // seek() accepts offsets past the end, so the comparison comes first; otherwise the unsigned
    // subtraction would wrap. With 10 bytes and position 8, a read of 4 gives 2, and the next
    // gives 0.
    const std::size_t count =
        position_ < content_.size() ? std::min(size, content_.size() - position_) : 0;
    if (count > 0) std::memcpy(buffer, content_.data() + position_, count);
    position_ += count;
    platform_.bytes_read += count;
    return count;
  }
  std::uint64_t length() override { return content_.size(); }
  void seek(std::uint64_t offset) override { position_ = static_cast<std::size_t>(offset); }
  bool try_shared_lock(std::uint32_t) override {
    // Recorded before the fault and the refusal, so a test also sees attempts that failed.
    platform_.locked_paths.push_back(path_);
    platform_.check_fault(FakeOperation::kLock, path_);
    if (platform_.lock_held_by_another) return false;
    // Locking the same file again does not count twice, which matches the single decrement in the
    // destructor.
    if (!locked_) ++platform_.locks_held;
    locked_ = true;
    return true;
  }
  ~FakeInputFile() override {
    if (locked_) --platform_.locks_held;
  }
  // A copy would lower `locks_held` a second time on destruction.
  FakeInputFile(const FakeInputFile&) = delete;
  FakeInputFile& operator=(const FakeInputFile&) = delete;

 private:
  FakePlatform& platform_;
  std::string path_;
  const std::string& content_;
  std::size_t position_ = 0;
  bool locked_ = false;
};

class FakeReplacement : public ReplacementFile {
 public:
  FakeReplacement(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {
    // Counted until destruction, so a committed replacement still counts as open while its object
    // lives.
    ++platform_.open_replacements;
  }
  ~FakeReplacement() override { --platform_.open_replacements; }

  void write(std::string_view bytes) override {
    platform_.check_fault(FakeOperation::kWrite, path_);
    if (platform_.free_space) {
      // A write that does not fit fails whole: with 10 bytes left, a write of 12 stores nothing
      // and leaves 0. The allowance is shared by all replacements of the platform.
      if (*platform_.free_space < bytes.size()) {
        *platform_.free_space = 0;
        FileError error(FileFault::kNoSpace, false, "No space left on device");
        error.name_path(path_);
        throw error;
      }
      *platform_.free_space -= bytes.size();
    }
    content_.append(bytes);
  }
  // Until here `files` is unchanged, so a replacement dropped without a commit leaves the old
  // content in place.
  void commit() override {
    platform_.check_fault(FakeOperation::kCommit, path_);
    platform_.files[path_] = content_;
  }

 private:
  FakePlatform& platform_;
  std::string path_;
  std::string content_;
};

}  // namespace

// The path must match the one given to fail() exactly. The entry is not removed, so the fault
// recurs on each call.
void FakePlatform::check_fault(FakeOperation operation, const std::string& path) const {
  const auto found = faults_.find({operation, path});
  if (found == faults_.end()) return;
  FileError error(found->second, false, fake_system_text);
  error.name_path(path);
  throw error;
}

std::unique_ptr<InputFile> FakePlatform::open_existing(const std::string& path) {
  check_fault(FakeOperation::kOpenExisting, path);
  const auto found = files.find(path);
  if (found == files.end()) {
    FileError error(FileFault::kNotFound, false, "No such file or directory");
    error.name_path(path);
    throw error;
  }
  return std::make_unique<FakeInputFile>(*this, path, found->second);
}

// A new file appears in `files` at once as an empty string; an existing one keeps its content.
std::unique_ptr<InputFile> FakePlatform::open_or_create(const std::string& path) {
  check_fault(FakeOperation::kOpenOrCreate, path);
  const auto [entry, created] = files.try_emplace(path);
  return std::make_unique<FakeInputFile>(*this, path, entry->second);
}

std::unique_ptr<ReplacementFile> FakePlatform::begin_replacement(const std::string& path) {
  check_fault(FakeOperation::kBeginReplacement, path);
  return std::make_unique<FakeReplacement>(*this, path);
}

std::vector<std::string> FakePlatform::directory_names(const std::string& path) {
  check_fault(FakeOperation::kListDirectory, path);
  const std::string prefix = path.ends_with('/') ? path : path + "/";
  std::vector<std::string> names;
  // The map is sorted, so paths sharing the prefix lie side by side. For "art", "art/a.ans" gives
  // "a.ans", while "art/x/b.ans" is passed over because its rest contains a slash.
  for (auto entry = files.lower_bound(prefix);
       entry != files.end() && entry->first.starts_with(prefix); ++entry) {
    const std::string name = entry->first.substr(prefix.size());
    if (!name.empty() && name.find('/') == std::string::npos) names.push_back(name);
  }
  // Entries in `directories` are looked up without a final slash. A directory whose files all lie
  // in subdirectories needs such an entry too.
  if (names.empty() && !directories.contains(prefix.substr(0, prefix.size() - 1)))
    throw FileError(FileFault::kPathNotFound);
  return names;
}

CalendarDate FakePlatform::local_date_at(std::int64_t seconds_since_epoch) {
  const std::int64_t local = seconds_since_epoch + utc_offset_seconds;
  // Division truncates towards zero, so a negative remainder takes one more day off: -1 second is
  // day -1, not day 0.
  const std::int64_t days = local / 86400 - (local % 86400 < 0 ? 1 : 0);
  return date_from_days(days);
}

}  // namespace quorbel
