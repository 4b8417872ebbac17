/*
 * Finds the logonN name under which a bulletin joins the logon sequence. synchronet_logon_name
 * lists the menu directory once and passes the names, with a check that looks for the bulletin
 * title inside files, to synchronet_logon_slot, which walks the numbers from 1.
 */
#include "boards/synchronet_logon.h"

#include <cctype>
#include <memory>

#include "common/file_failure.h"
#include "common/run_failure.h"

namespace quorbel {
namespace {

// What every bulletin's title row holds, plain or in colour.
constexpr std::string_view kBulletinMark = " presents CALLERS BY AGE";

// The N of "logonN.<anything>", or -1.
int logon_number(const std::string& name) {
  constexpr std::string_view kStem = "logon";
  if (name.size() <= kStem.size()) return -1;
  for (std::size_t k = 0; k < kStem.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(name[k])) != kStem[k]) return -1;
  }
  std::size_t end = kStem.size();
  int number = 0;
  // The limit keeps the int from overflowing. In "logon1234567.ans" the loop stops after 123456,
  // the next character is no dot, and the name is rejected.
  while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) &&
         number < 100000) {
    number = number * 10 + (name[end++] - '0');
  }
  if (end == kStem.size() || end == name.size() || name[end] != '.') return -1;
  return number;
}

}  // namespace

int synchronet_logon_slot(const std::vector<std::string>& names,
                          const std::function<bool(int)>& holds_bulletin) {
  auto taken = [&](int number) {
    for (const std::string& name : names) {
      if (logon_number(name) == number) return true;
    }
    return false;
  };
  // `taken` is asked first, so files are opened only for numbers that have one. The walk ends at
  // the first gap, and a bulletin beyond it is not considered.
  int number = 1;
  for (; taken(number); ++number) {
    if (holds_bulletin(number)) return number;
  }
  return number;
}

std::string synchronet_logon_name(InputFiles& files, const std::string& menu_directory) {
  const std::vector<std::string> names =
      at_site(FailureSite::kOpenBoardConfiguration, FileStep::kOpenExisting,
              [&] { return files.directory_names(menu_directory); });
  auto holds_bulletin = [&](int number) {
    const std::string stem = "logon" + std::to_string(number) + ".";
    for (const std::string& name : names) {
      // A name that ends at the dot is not opened, though it still takes its slot.
      if (name.size() <= stem.size() || logon_number(name) != number) continue;
      try {
        const std::unique_ptr<InputFile> file = files.open_existing(menu_directory + name);
        char head[2048];
        std::size_t got = 0;
        // A read may return fewer bytes than asked, so it repeats until the buffer is full or the
        // file ends. A title beyond the first 2048 bytes is not found.
        while (got < sizeof head) {
          const std::size_t more = file->read(head + got, sizeof head - got);
          if (more == 0) break;
          got += more;
        }
        if (std::string_view(head, got).find(kBulletinMark) != std::string_view::npos) return true;
      } catch (const FileError&) {
        // A file that cannot be read is another's: the slot stays taken.
      }
    }
    return false;
  };
  return "logon" + std::to_string(synchronet_logon_slot(names, holds_bulletin));
}

}  // namespace quorbel
