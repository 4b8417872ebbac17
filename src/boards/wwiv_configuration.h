// WWIV's own settings: config.json (5.x) and the binary configrec of
// config.dat (4.x and 5.x), whose userreclen gives user.lst's record length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "platform/files.h"

namespace quorbel {

// configrec's fields: NUL-padded char arrays and a 16-bit record length.
inline constexpr std::size_t kWwivGfilesDirOffset = 123;   // char[81]
inline constexpr std::size_t kWwivDataDirOffset = 204;     // char[81]
inline constexpr std::size_t kWwivSystemNameOffset = 772;  // char[51]
inline constexpr std::size_t kWwivUserRecordLengthOffset = 5313;
inline constexpr std::size_t kWwivConfigDatSize = kWwivUserRecordLengthOffset + 2;

struct WwivConfig {
  std::string system_name;  // code page 437
  std::string data_dir;     // relative to the root
  std::string gfiles_dir;
  std::optional<std::size_t> user_record_length;  // config.dat only
};

// config.json: {"version": 1, "config": {"systemname", "datadir", "gfilesdir"}}.
// Another version, or a key missing or of the wrong kind, stops the run.
WwivConfig parse_wwiv_config_json(std::string_view text, const std::string& file);

// config.dat; a file too short for userreclen, or a userreclen too short for
// the fields read from each user record, stops the run.
WwivConfig parse_wwiv_config_dat(std::string_view bytes, const std::string& file);

// The board whose WWIV root (where config.json or config.dat is) is `root`.
BoardSettings read_wwiv_board(InputFiles& files, const std::string& root);

// For --users: the userreclen of config.dat in the working directory, when it is there.
std::optional<std::size_t> wwiv_record_length_in_working_directory(InputFiles& files);

}  // namespace quorbel
