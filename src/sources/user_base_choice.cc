/*
 * Turns a FORMAT:PATH value into a format and a path, and later into an open reader and the user
 * source of a run. Parsing touches no file: it answers with either a source or a refusal text, and
 * formats this build cannot read are refused here, before anything is opened. Opening then
 * switches on the format and passes on just those settings which that package's reader takes.
 */
#include "sources/user_base_choice.h"

#include <array>

#include "sources/account_source.h"
#include "sources/enigma_user_base.h"
#include "sources/iniquity_user_base.h"
#include "sources/maximus_user_base.h"
#include "sources/mystic_user_base.h"
#include "sources/oblivion_user_base.h"
#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"
#include "sources/synchronet_user_base.h"
#include "sources/users_dat.h"
#include "sources/wwiv_user_base.h"

namespace quorbel {
namespace {

struct FormatName {
  std::string_view name;
  UserBaseFormat format;
};

// The order here is the order in which a refusal lists the names. The size must match the rows: a
// missing row would leave an entry with an empty name, and a value such as ":user.tab" would then
// match it.
constexpr std::array<FormatName, 10> kFormatNames{{
    {"synchronet", UserBaseFormat::kSynchronet},
    {"synchronet-dat", UserBaseFormat::kSynchronetDat},
    {"enigma", UserBaseFormat::kEnigma},
    {"mystic", UserBaseFormat::kMystic},
    {"wwiv", UserBaseFormat::kWwiv},
    {"renegade", UserBaseFormat::kRenegade},
    {"remoteaccess", UserBaseFormat::kRemoteAccess},
    {"maximus", UserBaseFormat::kMaximus},
    {"iniquity", UserBaseFormat::kIniquity},
    {"oblivion2", UserBaseFormat::kOblivion},
}};

// "a, b, ... or z": the names of every format, for the refusal of an unknown one.
std::string known_format_names() {
  std::string names;
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    // The separator goes before each name but the first; at i = 9 of 10 it is " or ", which gives
    // "iniquity or oblivion2".
    if (i > 0) names += i + 1 == kFormatNames.size() ? " or " : ", ";
    names += kFormatNames[i].name;
  }
  return names;
}

}  // namespace

UserBaseChoice parse_user_base_choice(std::string_view value) {
  // The first colon ends the format name, so later ones stay in the path: "wwiv:C:\wwiv" splits
  // into "wwiv" and "C:\wwiv".
  const std::size_t colon = value.find(':');
  // The second test refuses an empty path: in "synchronet:" the colon is at 10 and the size is 11.
  // An empty name passes here and is refused below as unknown.
  if (colon == std::string_view::npos || colon + 1 == value.size()) {
    return {std::nullopt, "--users needs FORMAT:PATH, e.g. synchronet:../data/user/user.tab"};
  }
  const std::string_view name = value.substr(0, colon);
  for (const FormatName& known : kFormatNames) {
    // The whole name must match, case included, so neither "Synchronet" nor "sync" is accepted.
    if (known.name != name) continue;
    if ((known.format == UserBaseFormat::kEnigma && !kEnigmaReadable) ||
        (known.format == UserBaseFormat::kOblivion && !kOblivionReadable)) {
      return {std::nullopt, "this build cannot read " + std::string(name) +
                                ": user bases (built without libsqlite3)"};
    }
    if (known.format == UserBaseFormat::kIniquity && !kIniquityReadable) {
      return {std::nullopt,
              "this build cannot read iniquity: user bases (built without nlohmann-json)"};
    }
    // The date order and record length stay unset here; unless the caller fills them in, opening
    // falls back on the package's defaults.
    return {UserBaseSource{known.format, std::string(value.substr(colon + 1)), {}, {}}, {}};
  }
  return {std::nullopt,
          "unknown user base format '" + std::string(name) + "' (" + known_format_names() + ")"};
}

std::unique_ptr<UserBaseReader> open_user_base_reader(InputFiles& files,
                                                      ReadOnlyDatabases& databases, Clock& clock,
                                                      const UserBaseSource& source,
                                                      const CalendarDate& today) {
  // There is no default label, so a compiler can warn when a new format has no case.
  switch (source.format) {
    case UserBaseFormat::kSynchronet:
      return open_synchronet_user_tab(
          files, source.path, source.date_order.value_or(DateOrder::kMonthDayYear), today.year);
    case UserBaseFormat::kSynchronetDat:
      return open_synchronet_user_dat(
          files, source.path, source.date_order.value_or(DateOrder::kMonthDayYear), today.year);
    case UserBaseFormat::kEnigma:
      return open_enigma_users(databases, clock, source.path);
    case UserBaseFormat::kMystic:
      return open_mystic_users(files, source.path);
    case UserBaseFormat::kWwiv:
      return open_wwiv_users(files, source.path, source.record_length.value_or(kWwivRecordSize));
    case UserBaseFormat::kRenegade:
      return open_renegade_users(files, source.path);
    case UserBaseFormat::kRemoteAccess:
      return open_remoteaccess_users(files, source.path, today.year);
    case UserBaseFormat::kMaximus:
      return open_maximus_users(files, source.path);
    case UserBaseFormat::kIniquity:
      return open_iniquity_users(files, clock, source.path);
    case UserBaseFormat::kOblivion:
      return open_oblivion_users(databases, clock, source.path);
  }
  // Reached only with a value outside the enumerators, since every case above returns.
  return nullptr;
}

std::unique_ptr<UserSource> open_user_source(InputFiles& files, ReadOnlyDatabases& databases,
                                             Clock& clock,
                                             const std::optional<UserBaseSource>& user_base,
                                             const std::string& users_dir,
                                             const CalendarDate& today) {
  // Without a user base the databases and the clock go unused; with one, users_dir is ignored.
  if (!user_base) return open_users_dat(files, users_dir, today);
  return account_source(open_user_base_reader(files, databases, clock, *user_base, today), today);
}

}  // namespace quorbel
