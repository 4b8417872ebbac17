// ENiGMA½'s own settings: config/config.hjson, merged over its defaults.
#pragma once

#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"

namespace quorbel {

// ENiGMA's own defaults (core/config_default.js) where config.hjson is silent.
inline constexpr std::string_view kEnigmaDefaultBoardName = "Another Fine ENiGMA\u00BD BBS";

// The board of the ENiGMA installation `install` from the text of its
// config.hjson at `file`: general.boardName (UTF-8, turned into code page
// 437), paths.db + user.sqlite3 and paths.art, each defaulted as ENiGMA does.
// A key of the wrong kind stops the run, naming the file and the key; a
// config.hjson a stranger owns (not `trusted`) may name paths only inside the
// installation.
BoardSettings enigma_board_from(std::string_view config_hjson, const std::string& file,
                                const std::string& install, bool trusted = true);

// The board whose installation directory is `install`.
BoardSettings read_enigma_board(InputFiles& files, const std::string& install);

}  // namespace quorbel
