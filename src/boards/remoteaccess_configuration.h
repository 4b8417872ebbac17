// RemoteAccess 2.50's (and EleBBS's) own settings: CONFIG.RA in the board
// root. A DOS program, so its paths are DOS paths (C:\RA\MSGBASE\) that name
// the board's directories as the emulator shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"

namespace quorbel {

inline constexpr std::string_view kRemoteAccessConfigName = "CONFIG.RA";
// Pascal Strings (a length byte, then the text). The two paths' capacities are
// not established; each is bounded by the room before the next field read.
inline constexpr std::size_t kRemoteAccessTextPathOffset = 812;  // the display files
inline constexpr std::size_t kRemoteAccessMsgBasePathOffset = 995;
inline constexpr std::size_t kRemoteAccessSystemNameOffset = 1258;
inline constexpr std::size_t kRemoteAccessTextPathRoom =
    kRemoteAccessMsgBasePathOffset - kRemoteAccessTextPathOffset - 1;
inline constexpr std::size_t kRemoteAccessMsgBasePathRoom =
    kRemoteAccessSystemNameOffset - kRemoteAccessMsgBasePathOffset - 1;
inline constexpr std::size_t kRemoteAccessSystemNameCapacity = 30;
// The file is longer; these are the bytes the fields read need.
inline constexpr std::size_t kRemoteAccessConfigShortest =
    kRemoteAccessSystemNameOffset + 1 + kRemoteAccessSystemNameCapacity;
// The user base's name in MsgBasePath, as DOS writes it.
inline constexpr std::string_view kRemoteAccessUsersName = "USERS.BBS";

struct RemoteAccessConfig {
  std::string board_name;     // code page 437
  std::string msg_base_path;  // as RemoteAccess keeps it, e.g. "C:\RA\MSGBASE\"
  std::string text_path;
};

// CONFIG.RA's fields; a file too short for them, a length byte beyond its
// room or an empty path stops the run, naming the file and the field.
RemoteAccessConfig parse_remoteaccess_config(std::string_view bytes, const std::string& file);

// The board whose root (where CONFIG.RA is) is `root`: MsgBasePath and
// TextPath placed in it as Renegade's paths are.
BoardSettings read_remoteaccess_board(InputFiles& files, const std::string& root);

}  // namespace quorbel
