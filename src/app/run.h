// One whole run: banner, configuration, user file pass, statistics, the ANSI
// screen and the plain screen, in this fixed order.
#pragma once

#include <optional>
#include <string>

#include "boards/board_package.h"
#include "sources/user_base_choice.h"

namespace quorbel {

class Platform;

// What the command line may change about a run; the defaults are the run
// without arguments.
struct RunOptions {
  std::optional<std::string> directory;  // entered before any file is touched
  bool no_wait = false;                  // never wait for a key after a failure
  bool quiet = false;    // no banner and no progress lines; a failure is still reported
  bool verbose = false;  // a summary line on standard error after a complete run
  std::string ansi_extension = ".ANS";
  std::string plain_extension = ".BBS";
  bool sauce = false;  // a SAUCE record after the ANSI screen
  // Another BBS package's user base in place of users_dir + USERS.DAT.
  std::optional<UserBaseSource> user_base;
  bool utf8 = false;  // the ANSI screen also in UTF-8, at screen_base + utf8_extension
  std::string utf8_extension = ".utf8ans";
  std::optional<std::string> web_page;      // the bulletin as an HTML page at this path
  std::optional<std::string> figures_file;  // the figures as JSON at this path
  bool preview = false;  // the bulletin drawn on standard output in UTF-8 after the run
  // Everything read and worked out, nothing written: the progress lines say
  // what would be written where.
  bool dry_run = false;
  // --bbs: the package whose own configuration describes the board, and its
  // directory (relative to the working directory).
  const BoardPackage* board_package = nullptr;
  std::string board_directory;
  // With --bbs, lines of the bulletins in place of what the package says or leaves empty.
  std::optional<std::string> board_name;
  std::optional<std::string> second_line;
  std::optional<std::string> top_line;
  std::optional<std::string> bottom_line;
  std::optional<std::string> output;  // the bulletins' base path
  // The six lines read from this file in place of QUORBEL.CFG.
  std::optional<std::string> config_file;
  // Overrides the order of typed Synchronet dates that the configuration gives.
  std::optional<DateOrder> date_order;
  bool plain_screen = true;  // false: the ANSI bulletin alone
  // With --bbs synchronet: the bulletins take a logonN slot of the logon sequence.
  bool synchronet_logon = false;
};

// Returns the process's exit status: 0 after a complete run, the failure
// number after a run stopped by a RunFailure.
int run(Platform& platform, const RunOptions& options = {});

}  // namespace quorbel
