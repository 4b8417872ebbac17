// Synchronet's logon sequence: its stock logon script shows the menu files
// logon, logon1, logon2, ... in turn and stops at the first number without a
// file, so bulletins named logonN join it without any configuration edit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace quorbel {

// The N for the bulletins among the `names` of the menu directory: the first
// logonN that `holds_bulletin` (Quorbel's own from an earlier run), else the
// first number after the sequence. Names match without regard to case, with
// any extension.
int synchronet_logon_slot(const std::vector<std::string>& names,
                          const std::function<bool(int)>& holds_bulletin);

// "logonN" for the menu directory `menu_directory` of a board.
std::string synchronet_logon_name(InputFiles& files, const std::string& menu_directory);

}  // namespace quorbel
