// Two DOS paths from a DOS package's settings (C:\RG\DATA\ and C:\RG\MISC\),
// placed in the board root that holds the settings file, as the emulator
// shows that root to the package.
#pragma once

#include <string>
#include <string_view>

#include "boards/board_files.h"
#include "boards/board_settings.h"

namespace quorbel {

struct DosPathField {
  std::string_view key;  // the field's name in the settings file
  const std::string& value;
};

// Two relative paths are the root's already. Two absolute ones (on one drive)
// are taken below the deepest directory they share, which is the root as DOS
// sees it (C:\RG\ for C:\RG\DATA\ and C:\RG\MISC\). Anything else cannot be
// placed and stops the run, naming `file` and the key.
struct DosLayout {
  std::string dos_root;  // "C:\RG\", "" for relative paths
  std::string first;     // relative to the root, "/" between names, e.g. "DATA/"
  std::string second;
};
DosLayout place_dos_paths(const DosPathField& first, const DosPathField& second,
                          const std::string& file, std::string_view config_name);

// A DOS package's board from its settings file `config` in `root_dir`: the
// user base `users_name` in the first path, the display files in the second,
// with the facts --dry-run shows.
struct DosBoardFields {
  std::string_view name_key;
  const std::string& board_name;
  DosPathField users;
  DosPathField display;
  std::string_view users_name;  // "USERS.DAT"
  UserBaseFormat format;
};
BoardSettings dos_board(const BoardFile& config, const std::string& root_dir,
                        std::string_view config_name, const DosBoardFields& fields);

}  // namespace quorbel
