// The six settings of a run, read from QUORBEL.CFG in file order.
#pragma once

#include <string>

namespace quorbel {

class Platform;

struct Configuration {
  std::string board_name;   // title row of both screens
  std::string second_line;  // read and not used
  std::string users_dir;    // put directly in front of "USERS.DAT"
  std::string screen_base;  // ".ANS" and ".BBS" are appended to it
  std::string top_line;     // first line of both screens
  std::string bottom_line;  // last line of both screens
};

inline constexpr const char* kConfigurationFile = "QUORBEL.CFG";

// Opens `path` (QUORBEL.CFG in the current directory unless --config names
// another), reads its first six lines and closes it.
Configuration read_configuration(Platform& platform, const std::string& path = kConfigurationFile);

}  // namespace quorbel
