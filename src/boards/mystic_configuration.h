// Mystic BBS 1.10's own settings: mystic.dat (one packed RecConfig record)
// and the theme records of theme.dat in its data directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"

namespace quorbel {

inline constexpr std::size_t kMysticConfigSize = 5282;
inline constexpr std::string_view kMysticVersion = "1.10 A11";
inline constexpr std::size_t kMysticThemeSize = 768;
inline constexpr std::string_view kMysticDefaultTheme = "default";

// RecConfig: Pascal strings (a length byte, then the bytes) at fixed offsets.
inline constexpr std::size_t kMysticDataChangedOffset = 0;  // String[8], the version
inline constexpr std::size_t kMysticSystemPathOffset = 17;  // String[80]
inline constexpr std::size_t kMysticDataPathOffset = 98;
inline constexpr std::size_t kMysticTextPathOffset = 827;
inline constexpr std::size_t kMysticBbsNameOffset = 989;  // String[30]
// RecTheme
inline constexpr std::size_t kMysticThemeFileNameOffset = 4;   // String[20]
inline constexpr std::size_t kMysticThemeTextPathOffset = 66;  // String[80]

struct MysticConfig {
  std::string board_name;
  std::string data_path;
  std::string text_path;
};

// mystic.dat's fields; a file of another version (its DataChanged is not
// "1.10 A11", as Mystic 1.12's, whose layout is not published) or size stops the run.
MysticConfig parse_mystic_config(std::string_view bytes, const std::string& file);

// The text path of the theme named `theme` in theme.dat's records; the run
// stops when there is none.
std::string mystic_theme_text_path(std::string_view bytes, std::string_view theme,
                                   const std::string& file);

// The board whose Mystic root (where mystic.dat is) is `root`.
BoardSettings read_mystic_board(InputFiles& files, const std::string& root);

}  // namespace quorbel
