// What a BBS package's own configuration tells a run: the board's name, its
// user base and how to read it, and where the package shows display files;
// and, for --dry-run, where each of these came from.
#pragma once

#include <string>
#include <vector>

#include "sources/user_base_choice.h"

namespace quorbel {

// One thing decided, shown by --dry-run: "board name", its value, and the
// file and key it was read from (or why a default stands).
struct BoardFact {
  std::string what;
  std::string value;
  std::string source;
};

struct BoardSettings {
  std::string board_name;  // code page 437
  UserBaseSource user_base;
  std::string display_directory;  // with its final "/"
  std::vector<BoardFact> facts;
};

}  // namespace quorbel
