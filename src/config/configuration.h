// The six settings of a run, read from QUORBEL.CFG in file order.
#pragma once

#include <string>

namespace quorbel {

class InputFiles;

// The configuration's name in the current directory.
inline constexpr const char* kConfigurationFile = "QUORBEL.CFG";
// Lines of the configuration, counted from 1, that an explanation names.
inline constexpr int kBoardNameLine = 1;
inline constexpr int kUsersDirLine = 3;
inline constexpr int kScreenBaseLine = 4;
inline constexpr int kTopLineLine = 5;
inline constexpr int kBottomLineLine = 6;

struct Configuration {
  std::string board_name;   // title row of both screens
  std::string second_line;  // read and not used
  std::string users_dir;    // put directly in front of "USERS.DAT"
  std::string screen_base;  // ".ANS" and ".BBS" are appended to it
  std::string top_line;     // first line of both screens
  std::string bottom_line;  // last line of both screens
};

// Opens `path` (QUORBEL.CFG in the current directory unless --config names
// another), reads its first six lines and closes it.
Configuration read_configuration(InputFiles& files, const std::string& path = kConfigurationFile);

}  // namespace quorbel
