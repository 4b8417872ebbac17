/*
 * Reads a Renegade board's name and two directories from its packed settings record and passes
 * them on as DOS paths to be placed below the board root. A single size check guards the field
 * reads, which then test their own length bytes. The placing can also be had on its own, through
 * renegade_layout, without reading a file; the board reader leaves that step to dos_board.
 */
#include "boards/renegade_configuration.h"

#include <utility>

#include "boards/board_files.h"
#include "boards/dos_paths.h"

namespace quorbel {
namespace {

// Large enough for any GeneralRecordType; a bigger file is not one.
constexpr std::size_t kLargestConfig = 64 * 1024;

// Serves the board name as well as the paths, as the three are String[40] fields. The caller must
// have checked that bytes reaches offset + 1 + 40.
std::string path_field(std::string_view bytes, std::size_t offset, std::string_view key,
                       const std::string& file) {
  // Read as unsigned, so a byte above 127 is seen as too long a length and not as a negative one.
  const std::size_t length = static_cast<unsigned char>(bytes[offset]);
  if (length > kRenegadeStringCapacity) {
    fail_board_value(file, key,
                     "has the length " + std::to_string(length) + ", more than its " +
                         std::to_string(kRenegadeStringCapacity) +
                         " characters: not a RENEGADE.DAT of Renegade 1.20 to 1.40");
  }
  return std::string(bytes.substr(offset + 1, length));
}

}  // namespace

RenegadeConfig parse_renegade_config(std::string_view bytes, const std::string& file) {
  // The minimum is 808 + 1 + 40 = 849 bytes; BBSName lies last of the fields read, so the two
  // paths are covered too.
  if (bytes.size() < kRenegadeConfigShortest) {
    fail_board_value(file, "",
                     "is " + std::to_string(bytes.size()) + " bytes, too short for BBSName at " +
                         std::to_string(kRenegadeBbsNameOffset) +
                         ": not a RENEGADE.DAT of Renegade 1.20 to 1.40");
  }
  RenegadeConfig config;
  config.data_path = path_field(bytes, kRenegadeDataPathOffset, "DataPath", file);
  config.misc_path = path_field(bytes, kRenegadeMiscPathOffset, "MiscPath", file);
  config.board_name = path_field(bytes, kRenegadeBbsNameOffset, "BBSName", file);
  // An empty path is refused here, before any placing; an empty board name is not.
  if (config.data_path.empty()) fail_board_value(file, "DataPath", "is empty");
  if (config.misc_path.empty()) fail_board_value(file, "MiscPath", "is empty");
  return config;
}

RenegadeLayout renegade_layout(const RenegadeConfig& config, const std::string& file) {
  // The order matters: DataPath goes in first and comes back as layout.first, MiscPath as
  // layout.second. Swapping the arguments alone would exchange the two directories without a
  // compile error.
  DosLayout layout = place_dos_paths({"DataPath", config.data_path}, {"MiscPath", config.misc_path},
                                     file, kRenegadeConfigName);
  return {std::move(layout.dos_root), std::move(layout.first), std::move(layout.second)};
}

BoardSettings read_renegade_board(InputFiles& files, const std::string& root) {
  const std::string root_dir = with_final_slash(root);
  const std::string file = root_dir + std::string(kRenegadeConfigName);
  const BoardFile dat = read_required_board_file(files, file, kLargestConfig);
  const RenegadeConfig config = parse_renegade_config(dat.bytes, file);
  // DataPath is the directory that gets USERS.DAT, and MiscPath becomes the display directory.
  return dos_board(dat, root_dir, kRenegadeConfigName,
                   {"BBSName",
                    config.board_name,
                    {"DataPath", config.data_path},
                    {"MiscPath", config.misc_path},
                    "USERS.DAT",
                    UserBaseFormat::kRenegade});
}

}  // namespace quorbel
