// The BBS packages --bbs knows: one row each, with the reader of the
// package's own settings and the names under which it shows a display file.
// A new package is a new row and a reader.
#pragma once

#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"

namespace quorbel {

struct BoardPackage {
  std::string_view name;  // PACKAGE in --bbs PACKAGE:DIR
  // The bulletins' base name in the display directory, unless --output names another.
  std::string_view bulletin_name;
  std::string_view ansi_extension;
  // Empty: the package shows one file per name, so the plain bulletin is
  // written only when --plain-ext asks for it.
  std::string_view plain_extension;
  // Extensions the package would show in place of the ANSI bulletin, which a
  // plain one may not take (blank-separated, matched without regard to case).
  std::string_view competing_extensions;
  bool sauce;  // the package reads the width and font from a SAUCE record
  bool needs_sqlite;
  BoardSettings (*read)(InputFiles& files, const std::string& directory);
};

// The row named `name`, or null.
const BoardPackage* find_board_package(std::string_view name);
// "synchronet, enigma, mystic, wwiv, renegade or remoteaccess".
std::string board_package_names();
// Whether `extension` (with its dot) is one of `package`'s competing ones.
bool competes_with_ansi(const BoardPackage& package, std::string_view extension);

// For --users: fills what the board's configuration in the working directory
// says about reading `source` (Synchronet's date order, WWIV's record
// length), where the command line left it open and the configuration is there.
void settle_from_working_directory(InputFiles& files, UserBaseSource& source);

}  // namespace quorbel
