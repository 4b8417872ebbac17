/*
 * Reads a user base kept as one JSON file a user. Opening the reader lists the directory once;
 * next() then walks those names, loads each file into a shared text buffer and hands it to
 * iniquity_user, which picks the birth date out of the parser's events. A file that has gone gives
 * an uncounted slot, while one that is no JSON object is read once more before the run fails.
 */
#include "sources/iniquity_user_base.h"

#include <algorithm>
#include <vector>

#ifdef QUORBEL_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

#include "common/file_failure.h"
#include "sources/enigma_user_base.h"

namespace quorbel {
namespace {

#ifdef QUORBEL_HAVE_JSON
using Json = nlohmann::json;

// Takes from the parser's events only the top-level birth date member; the
// parse itself keeps no document.
class BirthDateEvents : public nlohmann::json_sax<Json> {
 public:
  explicit BirthDateEvents(IniquityUser& user) : user_(user) {}

  bool null() override { return value(nullptr); }
  bool boolean(bool) override { return value(nullptr); }
  bool number_integer(number_integer_t) override { return value(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return value(nullptr); }
  bool number_float(number_float_t, const string_t&) override { return value(nullptr); }
  bool string(string_t& text) override { return value(&text); }
  bool binary(binary_t&) override { return value(nullptr); }
  bool start_object(std::size_t) override {
    // Tested before the increment, so only the outermost value can set it.
    if (depth_ == 0) top_is_object_ = true;
    value(nullptr);
    ++depth_;
    return true;
  }
  bool key(string_t& name) override {
    // Depth 1 is directly inside the top object; a birthDate inside a nested "settings" object
    // arrives at depth 2 and leaves the flag false.
    at_birth_date_ = depth_ == 1 && name == kIniquityBirthDateKey;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    // Uses up the flag before the elements arrive; otherwise the "x" of {"birthDate": ["x"]} would
    // be taken as the date.
    value(nullptr);
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  // The false ends the parse and becomes sax_parse's result, so bad text is reported without an
  // exception.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  bool top_is_object() const { return top_is_object_; }

 private:
  // A value: the birth date when it is the top-level member's; the last one
  // written counts, as in JavaScript.
  bool value(const string_t* text) {
    if (at_birth_date_) {
      if (text != nullptr) {
        user_.birth_date = *text;
      } else {
        // A later null, number, object or array wipes the string of an earlier duplicate.
        user_.birth_date.reset();
      }
      at_birth_date_ = false;
    }
    return true;
  }

  IniquityUser& user_;
  int depth_ = 0;
  bool top_is_object_ = false;
  // Set by key() and used up by the value that follows it.
  bool at_birth_date_ = false;
};
#endif

// "users" and "users/" both give "users/alice.json"; an empty directory gives the bare name.
std::string joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  const char last = directory.back();
  return last == '/' || last == '\\' ? directory + name : directory + "/" + name;
}

// `largest`: the file is larger than that; 0: it is no JSON object.
[[noreturn]] void fail_not_a_user_file(const std::string& path, std::uint64_t largest) {
  FailureContext context = cause_context(FailureCause::kIniquityNotJson, 0, largest);
  context.path = path;
  fail_foreign_base(std::move(context));
}

class IniquityReader : public UserBaseReader {
 public:
  // names_ is filled by a member function that uses files_ and directory_, so it must stay
  // declared after both.
  IniquityReader(InputFiles& files, Clock& clock, std::string directory)
      : files_(files), clock_(clock), directory_(std::move(directory)), names_(user_file_names()) {}

  std::uint64_t slot_count() const override { return names_.size(); }

  bool next(UserSlot& slot) override {
    if (read_ == names_.size()) return false;
    const std::string path = joined(directory_, names_[read_]);
    ++read_;
    // read_ has already moved on, so the first name is user 1. A file that turns out to be gone
    // still uses up its number.
    slot.user_number = static_cast<std::uint32_t>(read_);
    slot.counted = false;
    // The caller may pass the same slot again, and the early returns below must not leave the
    // previous user's date in it.
    slot.birth_date.reset();
    if (!read_user_file(path)) return true;  // deleted since the listing
    IniquityUser user = iniquity_user(text_);
    if (!user.is_object) {
      // The first read may have caught the file half written, so only a second failure stops the
      // run.
      if (!read_user_file(path)) return true;
      user = iniquity_user(text_);
      if (!user.is_object) fail_not_a_user_file(path, 0);
    }
    slot.counted = true;
    if (user.birth_date) slot.birth_date = enigma_birth_date(*user.birth_date, clock_);
    return true;
  }

 private:
  // The user files of the directory, in name order.
  std::vector<std::string> user_file_names() const {
    std::vector<std::string> names = at_site(FailureSite::kOpenUserFile, FileStep::kOpenExisting,
                                             [&] { return files_.directory_names(directory_); });
    std::erase_if(names, [](const std::string& name) { return !is_iniquity_user_file(name); });
    // The order decides the user numbers, so it must not depend on how the platform lists names.
    std::sort(names.begin(), names.end());
    checked_slot_count(names.size());
    return names;
  }

  // The file's text into text_; false when the file is no longer there.
  bool read_user_file(const std::string& path) {
    const std::unique_ptr<InputFile> file = at_site(
        FailureSite::kOpenUserFile, FileStep::kOpenExisting, [&]() -> std::unique_ptr<InputFile> {
          try {
            return files_.open_existing(path);
          } catch (const FileError& error) {
            // Only a missing file becomes null; other faults go on to at_site.
            if (error.fault() == FileFault::kNotFound) return nullptr;
            throw;
          }
        });
    if (!file) return false;
    text_.clear();
    char block[4096];
    for (;;) {
      const std::size_t got = read_user_base(*file, block, sizeof block);
      if (got == 0) break;
      text_.append(block, got);
      // Checked after each block, so an oversized file is given up early; one of exactly 1,048,576
      // bytes still passes.
      if (text_.size() > kIniquityLargestUserFile) {
        fail_not_a_user_file(path, kIniquityLargestUserFile);
      }
    }
    return true;
  }

  InputFiles& files_;
  Clock& clock_;
  std::string directory_;
  std::vector<std::string> names_;
  std::size_t read_ = 0;
  std::string text_;
};

}  // namespace

IniquityUser iniquity_user([[maybe_unused]] std::string_view json) {
  IniquityUser user;
#ifdef QUORBEL_HAVE_JSON
  BirthDateEvents events(user);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(json.begin(), json.end(), &events);
  } catch (const Json::exception&) {
    // Reported through parse_error as a rule; anything else is no user file either.
  }
  user.is_object = parsed && events.top_is_object();
  // The date may have been stored before the parser met the error, as in an object that lacks its
  // closing brace.
  if (!user.is_object) user.birth_date.reset();
#endif
  return user;
}

bool is_iniquity_user_file(std::string_view name) {
  constexpr std::string_view kExtension = ".json";
  // Keeps substr in range and turns away a bare ".json", which has no name before the extension.
  if (name.size() <= kExtension.size()) return false;
  const std::string_view extension = name.substr(name.size() - kExtension.size());
  return std::equal(extension.begin(), extension.end(), kExtension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

// The listing is done here, so its failures surface now and not in next(). The reader keeps
// references to `files` and `clock`, which must outlive it.
std::unique_ptr<UserBaseReader> open_iniquity_users(InputFiles& files, Clock& clock,
                                                    const std::string& directory) {
  return std::make_unique<IniquityReader>(files, clock, directory);
}

}  // namespace quorbel
