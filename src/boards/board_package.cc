#include "boards/board_package.h"

#include <array>

#include "boards/enigma_configuration.h"
#include "boards/mystic_configuration.h"
#include "boards/remoteaccess_configuration.h"
#include "boards/renegade_configuration.h"
#include "boards/synchronet_configuration.h"
#include "boards/wwiv_configuration.h"
#include "common/ascii_case.h"

namespace quorbel {
namespace {

// Synchronet: text/menu/NAME.ans, then .asc for callers without ANSI.
// ENiGMA: one art file per name, as it picks at random among every NAME.<ext> it knows.
// Mystic: the theme's text path, NAME.ans, then NAME.asc; WWIV: gfiles, NAME.ans, then NAME.msg.
// Renegade (DOS): MiscPath, NAME.ANS, then NAME.ASC, upper case; NAME.AN1 to
// .AN9 beside them are shown at random in place of NAME.ANS.
// RemoteAccess (DOS): TextPath, NAME.ANS, then NAME.ASC, upper case; NAME.AVT
// and NAME.RIP beside them go to Avatar and RIP callers in place of NAME.ANS.
constexpr std::array<BoardPackage, 6> kBoardPackages{{
    {"synchronet", "ages", ".ans", ".asc", "", false, false, read_synchronet_board},
    {"enigma", "ages", ".ans", "", ".ans .utf8ans .asc .pcb .bbs .amiga .txt", true, true,
     read_enigma_board},
    {"mystic", "ages", ".ans", ".asc", "", false, false, read_mystic_board},
    {"wwiv", "ages", ".ans", ".msg", "", false, false, read_wwiv_board},
    {"renegade", "AGES", ".ANS", ".ASC", ".AN1 .AN2 .AN3 .AN4 .AN5 .AN6 .AN7 .AN8 .AN9", false,
     false, read_renegade_board},
    {"remoteaccess", "AGES", ".ANS", ".ASC", ".AVT .RIP", false, false, read_remoteaccess_board},
}};

}  // namespace

const BoardPackage* find_board_package(std::string_view name) {
  for (const BoardPackage& package : kBoardPackages) {
    if (package.name == name) return &package;
  }
  return nullptr;
}

std::string board_package_names() {
  std::string names;
  for (std::size_t k = 0; k < kBoardPackages.size(); ++k) {
    if (k > 0) names += k + 1 == kBoardPackages.size() ? " or " : ", ";
    names += kBoardPackages[k].name;
  }
  return names;
}

bool competes_with_ansi(const BoardPackage& package, std::string_view extension) {
  std::string_view rest = package.competing_extensions;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (same_ignoring_case(rest.substr(0, blank), extension)) return true;
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  }
  return false;
}

void settle_from_working_directory(InputFiles& files, UserBaseSource& source) {
  switch (source.format) {
    case UserBaseFormat::kSynchronet:
    case UserBaseFormat::kSynchronetDat:
      if (!source.date_order) {
        source.date_order = synchronet_date_order_in_working_directory(
            files, source.format == UserBaseFormat::kSynchronetDat);
      }
      break;
    case UserBaseFormat::kWwiv:
      if (!source.record_length) {
        source.record_length = wwiv_record_length_in_working_directory(files);
      }
      break;
    case UserBaseFormat::kEnigma:
    case UserBaseFormat::kMystic:
    case UserBaseFormat::kRenegade:
    case UserBaseFormat::kRemoteAccess:
    case UserBaseFormat::kMaximus:
    case UserBaseFormat::kIniquity:
    case UserBaseFormat::kOblivion:
      break;
  }
}

}  // namespace quorbel
