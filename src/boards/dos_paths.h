// Two DOS paths from a DOS package's settings (C:\RG\DATA\ and C:\RG\MISC\),
// placed in the board root that holds the settings file, as the emulator
// shows that root to the package.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace quorbel
