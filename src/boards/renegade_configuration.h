// Renegade's own settings: RENEGADE.DAT in the board root, one packed
// GeneralRecordType. Renegade is a DOS program, so its paths are DOS paths
// (C:\RG\DATA\) that name the board's directories as the emulator shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"

namespace quorbel {

inline constexpr std::string_view kRenegadeConfigName = "RENEGADE.DAT";
// GeneralRecordType: Pascal String[40] fields (a length byte, then 40 bytes).
inline constexpr std::size_t kRenegadeDataPathOffset = 275;
inline constexpr std::size_t kRenegadeMiscPathOffset = 316;  // the display files
inline constexpr std::size_t kRenegadeBbsNameOffset = 808;
inline constexpr std::size_t kRenegadeStringCapacity = 40;
// The record is longer; these are the bytes the fields read need.
inline constexpr std::size_t kRenegadeConfigShortest =
    kRenegadeBbsNameOffset + 1 + kRenegadeStringCapacity;

struct RenegadeConfig {
  std::string board_name;  // code page 437
  std::string data_path;   // as Renegade keeps it, e.g. "C:\RG\DATA\"
  std::string misc_path;
};

// RENEGADE.DAT's fields; a file too short for them, a length byte beyond its
// field or an empty path stops the run, naming the file and the field.
RenegadeConfig parse_renegade_config(std::string_view bytes, const std::string& file);

// Where DataPath and MiscPath lie in the board root that holds RENEGADE.DAT.
// Two relative paths are the root's already. Two absolute ones (on one drive)
// are taken below the deepest directory they share, which is the root as DOS
// sees it (C:\RG\ for the installer's C:\RG\DATA\ and C:\RG\MISC\). Anything
// else cannot be placed and stops the run.
struct RenegadeLayout {
  std::string dos_root;   // "C:\RG\", "" for relative paths
  std::string data_path;  // relative to the root, "/" between names, e.g. "DATA/"
  std::string misc_path;
};
RenegadeLayout renegade_layout(const RenegadeConfig& config, const std::string& file);

// The board whose root (where RENEGADE.DAT is) is `root`.
BoardSettings read_renegade_board(InputFiles& files, const std::string& root);

}  // namespace quorbel
