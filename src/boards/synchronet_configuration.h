// Synchronet's own settings: ctrl/main.ini (3.20 and later), ctrl/main.cnf
// (3.19 and older, binary) and a node's node.ini.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"
#include "sources/synchronet_birth_date.h"

namespace quorbel {

// The system flag that makes dates day first where main.ini names no date_fmt,
// and 3.19's user.dat store DD/MM/YY.
inline constexpr std::uint32_t kSynchronetEuropeanDates = 1u << 17;

struct SynchronetDateOrder {
  DateOrder order = DateOrder::kMonthDayYear;
  std::string source;  // the key that decided it
};

struct SynchronetMainIni {
  std::optional<std::string> name;
  SynchronetDateOrder date_order;
  std::string data_dir;  // as written, relative to ctrl
};

// The keys before the first section (name, settings, date_fmt) and [dir] data.
// A date_fmt other than 0, 1, 2 (or MDY, DMY, YMD) or a settings value that
// is no number stops the run, naming `file` and the key.
SynchronetMainIni parse_synchronet_main_ini(std::string_view text, const std::string& file);

struct SynchronetMainCnf {
  std::string name;
  std::string first_node_dir;  // relative to ctrl
  std::string data_dir;
  SynchronetDateOrder date_order;
};

// The fixed fields of main.cnf; a file too short for its node count stops the run.
SynchronetMainCnf parse_synchronet_main_cnf(std::string_view bytes, const std::string& file);

// node.ini's text_dir, when it names one.
std::optional<std::string> synchronet_node_text_dir(std::string_view node_ini);

// The board whose installation root or ctrl directory is `directory`.
BoardSettings read_synchronet_board(InputFiles& files, const std::string& directory);

// For --users: the date order of the board whose ctrl directory is the working
// directory (main.ini, or main.cnf for a 3.19 user.dat); nothing when neither is there.
std::optional<DateOrder> synchronet_date_order_in_working_directory(InputFiles& files,
                                                                    bool before_version_320);

}  // namespace quorbel
