// Fuzzes the file-based user bases of other packages, read through --users.
// The first input byte picks the base and how it is handed over, the rest are
// the base file's bytes. Bases are capped at 1 MiB to keep each run short.
//
//   bits 0-2  format: synchronet, synchronet-dat, mystic, wwiv, renegade,
//             remoteaccess, maximus, iniquity (the rest cut at each RS byte,
//             0x1E, into the user files users/0.json, users/1.json, ...)
//   bits 3-4  Synchronet's date_fmt in main.ini: none, 1 (DMY), 2 (YMD), 0 (MDY)
//   bit  5    the file cut down to whole records first
//   bit  6    with bits 0-2 all clear: oblivion2, whose users table is the rest
//             cut at each RS byte into rows, each row's first byte the type
//             of its dtBirthday (integer, text, real, blob or NULL, by its
//             value modulo 5) and the rest its value (for an integer, up to
//             eight bytes little-endian)
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "run_checks.h"
#include "sources/maximus_user_base.h"
#include "sources/mystic_user_base.h"
#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"
#include "sources/synchronet_birth_date.h"
#include "sources/synchronet_user_base.h"
#include "sources/wwiv_user_base.h"
#include "stats/age_groups.h"

namespace quorbel::fuzz {
namespace {

constexpr std::size_t kLargestBase = 1 << 20;

struct FormatCase {
  UserBaseFormat format;
  const char* path;
  std::size_t record_size;
  std::size_t leading_records;  // records before the first user's
};

constexpr std::array<FormatCase, 9> kFormats{{
    {UserBaseFormat::kSynchronet, "user.tab", kSynchronetTabRecordSize, 0},
    {UserBaseFormat::kSynchronetDat, "user.dat", kSynchronetDatRecordSize, 0},
    {UserBaseFormat::kMystic, "users.dat", kMysticRecordSize, 0},
    {UserBaseFormat::kWwiv, "user.lst", kWwivRecordSize, 1},
    {UserBaseFormat::kRenegade, "USERS.DAT", kRenegadeRecordSize, 1},
    {UserBaseFormat::kRemoteAccess, "USERS.BBS", kRemoteAccessRecordSize, 0},
    {UserBaseFormat::kMaximus, "USER.BBS", kMaximusRecordSize, 0},
    {UserBaseFormat::kIniquity, "users", 1, 0},
    {UserBaseFormat::kOblivion, "xrm_users.sqlite3", 1, 0},
}};

// Iniquity's user files and Oblivion/2's rows are cut at this byte.
constexpr char kPieceSeparator = '\x1e';

// The pieces of `bytes` between separators.
std::vector<std::string_view> pieces(std::string_view bytes) {
  std::vector<std::string_view> cut;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find(kPieceSeparator), bytes.size());
    cut.push_back(bytes.substr(0, end));
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  return cut;
}

// One row of Oblivion/2's users table as SQLite hands it out: rowid,
// typeof(dtBirthday), dtBirthday.
struct OblivionRow : DatabaseRow {
  static constexpr const char* kNull = "null";
  std::int64_t rowid = 0;  // also the count, in the count query's row
  const char* type = kNull;
  std::string value;

  bool is_null(int column) const override { return column == 2 && type == kNull; }
  std::int64_t integer(int /*column*/) const override { return rowid; }
  std::string_view text(int column) const override {
    return column == 1 ? std::string_view(type) : std::string_view(value);
  }
};

std::vector<OblivionRow> oblivion_rows(std::string_view base) {
  constexpr std::array<const char*, 5> kTypes{
      {"integer", "text", "real", "blob", OblivionRow::kNull}};
  std::vector<OblivionRow> rows;
  for (const std::string_view piece : pieces(base)) {
    OblivionRow row;
    row.rowid = static_cast<std::int64_t>(rows.size()) + 1;
    row.type = piece.empty() ? OblivionRow::kNull
                             : kTypes[static_cast<std::uint8_t>(piece[0]) % kTypes.size()];
    const std::string_view value = piece.empty() ? piece : piece.substr(1);
    if (std::string_view(row.type) == "integer") {
      std::uint64_t bits = 0;
      for (std::size_t i = 0; i < std::min<std::size_t>(value.size(), 8); ++i) {
        bits |= std::uint64_t{static_cast<std::uint8_t>(value[i])} << (8 * i);
      }
      row.value = std::to_string(static_cast<std::int64_t>(bits));
    } else if (row.type != OblivionRow::kNull) {
      row.value = value;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A snapshot holding the users table: one row for the count, the rows for the rest.
class OblivionSnapshot : public DatabaseSnapshot {
 public:
  explicit OblivionSnapshot(const std::vector<OblivionRow>& rows) : rows_(rows) {}
  void query(const char* sql, const std::function<void(const DatabaseRow&)>& row) override {
    if (std::string_view(sql).starts_with("SELECT count(*)")) {
      OblivionRow count;
      count.rowid = static_cast<std::int64_t>(rows_.size());
      row(count);
      return;
    }
    for (const OblivionRow& each : rows_) row(each);
  }

 private:
  const std::vector<OblivionRow>& rows_;
};

// A little-endian word of `record`, read here on its own rather than through the readers' helpers.
std::uint16_t word_at(std::string_view record, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[offset]) |
                                    static_cast<std::uint8_t>(record[offset + 1]) << 8);
}

constexpr std::array<const char*, 4> kMainIni{
    {nullptr, "date_fmt = 1\n", "date_fmt = 2\n", "date_fmt = 0\n"}};

// Synchronet's misc flags: the leading hex digits, of which a 32-bit field keeps the last eight.
std::uint32_t hex_flags(std::string_view text) {
  text = text.substr(0, std::min(text.find_first_not_of("0123456789abcdefABCDEF"), text.size()));
  if (text.size() > 8) text.remove_prefix(text.size() - 8);
  std::uint32_t flags = 0;
  std::from_chars(text.data(), text.data() + text.size(), flags, 16);
  return flags;
}

bool synchronet_counted(std::uint32_t flags) {
  return (flags & (kSynchronetDeleted | kSynchronetInactive)) == 0;
}

// Field `index` of a TAB-separated user.tab line.
std::string_view tab_field(std::string_view line, std::size_t index) {
  for (std::size_t skipped = 0; skipped < index; ++skipped) {
    line.remove_prefix(std::min(line.find('\t') + 1, line.size()));
  }
  return line.substr(0, line.find('\t'));
}

// Whether the package counts the user of `record`, read straight from its
// published layout rather than through the reader.
bool package_counts(UserBaseFormat format, std::string_view record) {
  switch (format) {
    case UserBaseFormat::kSynchronet:
      return synchronet_counted(hex_flags(tab_field(record, kSynchronetTabFlagsField)));
    case UserBaseFormat::kSynchronetDat: {
      const std::string_view field =
          record.substr(kSynchronetDatFlagsOffset, kSynchronetDatFlagsLength);
      return synchronet_counted(hex_flags(field.substr(0, field.find_first_of("\x03\r\n"))));
    }
    case UserBaseFormat::kMystic: {
      const auto flags =
          static_cast<std::uint8_t>(record[kMysticFlagsOffset]) |
          static_cast<std::uint32_t>(static_cast<std::uint8_t>(record[kMysticFlagsOffset + 1]))
              << 8;
      return (flags & (kMysticUserDeleted | kMysticQwkNetwork)) == 0;
    }
    case UserBaseFormat::kWwiv:
      return (static_cast<std::uint8_t>(record[kWwivInactOffset]) &
              (kWwivDeleted | kWwivInactive)) == 0;
    case UserBaseFormat::kRenegade:
      return (word_at(record, kRenegadeFlagsOffset) & kRenegadeDeleted) == 0;
    case UserBaseFormat::kRemoteAccess:
      return (static_cast<std::uint8_t>(record[kRemoteAccessAttributeOffset]) &
              kRemoteAccessDeleted) == 0 &&
             (static_cast<std::uint8_t>(record[kRemoteAccessAttribute2Offset]) &
              kRemoteAccessGuest) == 0;
    case UserBaseFormat::kMaximus:
      return (word_at(record, kMaximusDeletedOffset) & kMaximusDeleted) == 0;
    case UserBaseFormat::kEnigma:
    case UserBaseFormat::kIniquity:
    case UserBaseFormat::kOblivion:
      break;
  }
  require(false, "an unfuzzed format");
  return false;
}

struct PackageCount {
  std::uint64_t slots = 0;
  std::uint64_t counted = 0;
  // The file is of another layout: a Maximus record whose struct_len is not
  // 23, or a size only Renegade's older 512-byte records make.
  bool foreign = false;
};

PackageCount package_count(const FormatCase& format, std::string_view base) {
  PackageCount count;
  // WWIV's record 0 and Renegade's new-user template hold no user.
  std::size_t at = format.leading_records * format.record_size;
  for (; at + format.record_size <= base.size(); at += format.record_size) {
    ++count.slots;
    const std::string_view record = base.substr(at, format.record_size);
    if (package_counts(format.format, record)) ++count.counted;
    if (format.format == UserBaseFormat::kMaximus &&
        word_at(record, kMaximusStructLengthOffset) != kMaximusRecordSize / 20) {
      count.foreign = true;
    }
  }
  const bool whole = base.size() % format.record_size == 0;
  if (format.format == UserBaseFormat::kMaximus) count.foreign = count.foreign && whole;
  if (format.format == UserBaseFormat::kRenegade) {
    count.foreign = !whole && base.size() % kRenegadeOlderRecordSize == 0;
  }
  return count;
}

// Iniquity counts every user file, and a file that is no JSON object (here
// judged by a whole parse into a document) is no user file: the run stops.
PackageCount iniquity_count(const std::map<std::string, std::string>& files) {
  PackageCount count;
  for (const auto& [path, text] : files) {
    ++count.slots;
    ++count.counted;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) count.foreign = true;
  }
  return count;
}

// The bases that tell a foreign layout stop with "Type mismatch" exactly when
// they are of one.
void check_layout(const FormatCase& format, const BoardOutcome& outcome,
                  const PackageCount& package) {
  if (format.format != UserBaseFormat::kMaximus && format.format != UserBaseFormat::kRenegade &&
      format.format != UserBaseFormat::kIniquity) {
    return;
  }
  require((outcome.status == 13) == package.foreign,
          "a base of another layout was not refused as one, or one of this layout was");
}

// The number after `label` in `text`, skipping the `skip` bytes that follow
// the label and then blanks.
std::uint64_t number_after(std::string_view text, std::string_view label, std::size_t skip,
                           const char* rule) {
  const std::size_t found = text.find(label);
  require(found != std::string_view::npos, rule);
  std::size_t at = std::min(found + label.size() + skip, text.size());
  while (at < text.size() && text[at] == ' ') ++at;
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), number);
  require(error == std::errc() && end != text.data() + at, rule);
  return number;
}

// A complete run puts into its groups exactly the users the package counts
// that have a valid birth date, and reports every other slot as left out.
void check_counted_users(const BoardOutcome& outcome, const PackageCount& package) {
  if (outcome.status != 0) return;
  require(outcome.plain_screen.has_value(), "a complete run wrote no plain screen");
  std::uint64_t in_groups = 0;
  for (const AgeGroup& group : age_groups) {
    // One border byte stands between a group's label and its count.
    in_groups += number_after(*outcome.plain_screen, group.label, 1, "a group has no count");
  }
  const std::uint64_t not_counted =
      number_after(outcome.output, "Left out:", 0, "the run did not tell who it left out");
  const std::uint64_t no_birth_date = number_after(outcome.output, "deleted or inactive,", 0,
                                                   "the run did not tell who had no birth date");
  require(in_groups <= package.counted, "the groups hold users the package does not count");
  require(not_counted == package.slots - package.counted,
          "the users left out as not counted are not those the package leaves out");
  require(in_groups + no_birth_date == package.counted,
          "a counted user is neither in the groups nor left out for the birth date");
}

void check_input(std::string_view input) {
  const auto choice = static_cast<std::uint8_t>(input[0]);
  const bool oblivion = (choice & 0x47) == 0x40;
  const FormatCase& format = oblivion ? kFormats.back() : kFormats[choice & 0x07];
  Board board{kFixedConfiguration,
              std::string(input.substr(1)),
              UserBaseSource{format.format, format.path, {}, {}},
              {},
              {}};
  if ((choice & 0x20) != 0) {
    board.user_file.resize(board.user_file.size() - board.user_file.size() % format.record_size);
  }
  std::map<std::string, std::string> user_files;
  if (format.format == UserBaseFormat::kIniquity) {
    int number = 0;
    for (const std::string_view piece : pieces(board.user_file)) {
      user_files[std::string(format.path) + "/" + std::to_string(number++) + ".json"] = piece;
    }
    board.other_files.insert(user_files.begin(), user_files.end());
    board.user_file.clear();
    // A directory without user files is still there.
    board.other_files[std::string(format.path) + "/README"] = "";
  }
  const bool synchronet = format.format == UserBaseFormat::kSynchronet ||
                          format.format == UserBaseFormat::kSynchronetDat;
  const char* main_ini = kMainIni[(choice >> 3) & 0x03];
  if (synchronet && main_ini != nullptr) board.other_files["main.ini"] = main_ini;

  const std::vector<OblivionRow> rows =
      oblivion ? oblivion_rows(board.user_file) : std::vector<OblivionRow>{};
  if (oblivion) {
    board.database = [&](const std::vector<std::string>&, const DatabaseReading& reading) {
      OblivionSnapshot snapshot(rows);
      reading(snapshot);
    };
  }

  const BoardOutcome outcome = check_board(board);
  PackageCount package;
  if (format.format == UserBaseFormat::kIniquity) {
    package = iniquity_count(user_files);
  } else if (oblivion) {
    package.slots = package.counted = rows.size();
  } else {
    package = package_count(format, board.user_file);
  }
  check_layout(format, outcome, package);
  check_counted_users(outcome, package);
}

}  // namespace
}  // namespace quorbel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > quorbel::fuzz::kLargestBase + 1) return 0;
  quorbel::fuzz::check_input(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
