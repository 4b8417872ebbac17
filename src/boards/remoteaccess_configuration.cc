#include "boards/remoteaccess_configuration.h"

#include "boards/board_files.h"
#include "boards/dos_paths.h"

namespace quorbel {
namespace {

// Large enough for any CONFIG.RA; a bigger file is not one.
constexpr std::size_t kLargestConfig = 64 * 1024;

std::string string_field(std::string_view bytes, std::size_t offset, std::size_t room,
                         std::string_view key, const std::string& file) {
  const std::size_t length = static_cast<unsigned char>(bytes[offset]);
  if (length > room) {
    fail_board_value(file, key,
                     "has the length " + std::to_string(length) + ", more than the " +
                         std::to_string(room) +
                         " characters before the next field: not a CONFIG.RA of RemoteAccess "
                         "2.50 or EleBBS");
  }
  return std::string(bytes.substr(offset + 1, length));
}

}  // namespace

RemoteAccessConfig parse_remoteaccess_config(std::string_view bytes, const std::string& file) {
  if (bytes.size() < kRemoteAccessConfigShortest) {
    fail_board_value(file, "",
                     "is " + std::to_string(bytes.size()) + " bytes, too short for SystemName at " +
                         std::to_string(kRemoteAccessSystemNameOffset) +
                         ": not a CONFIG.RA of RemoteAccess 2.50 or EleBBS");
  }
  RemoteAccessConfig config;
  config.text_path =
      string_field(bytes, kRemoteAccessTextPathOffset, kRemoteAccessTextPathRoom, "TextPath", file);
  config.msg_base_path = string_field(bytes, kRemoteAccessMsgBasePathOffset,
                                      kRemoteAccessMsgBasePathRoom, "MsgBasePath", file);
  config.board_name = string_field(bytes, kRemoteAccessSystemNameOffset,
                                   kRemoteAccessSystemNameCapacity, "SystemName", file);
  if (config.msg_base_path.empty()) fail_board_value(file, "MsgBasePath", "is empty");
  if (config.text_path.empty()) fail_board_value(file, "TextPath", "is empty");
  return config;
}

BoardSettings read_remoteaccess_board(InputFiles& files, const std::string& root) {
  const std::string root_dir = with_final_slash(root);
  const std::string file = root_dir + std::string(kRemoteAccessConfigName);
  const BoardFile ra = read_required_board_file(files, file, kLargestConfig);
  const RemoteAccessConfig config = parse_remoteaccess_config(ra.bytes, file);
  const DosLayout layout =
      place_dos_paths({"MsgBasePath", config.msg_base_path}, {"TextPath", config.text_path}, file,
                      kRemoteAccessConfigName);
  BoardSettings board;
  board.board_name = config.board_name;
  board.facts.push_back({"board name", config.board_name, file + ": SystemName"});
  if (!layout.dos_root.empty()) {
    board.facts.push_back(
        {"board root as DOS sees it", layout.dos_root,
         file + ": the directory MsgBasePath and TextPath share, taken as " + root_dir});
  }
  board.user_base.format = UserBaseFormat::kRemoteAccess;
  board.user_base.path =
      board_path_named(file, ra.trusted, "MsgBasePath", {root_dir, 0}, layout.first) +
      std::string(kRemoteAccessUsersName);
  board.facts.push_back({"user base", board.user_base.path, file + ": MsgBasePath"});
  board.display_directory = with_final_slash(
      board_path_named(file, ra.trusted, "TextPath", {root_dir, 0}, layout.second));
  board.facts.push_back({"display directory", board.display_directory, file + ": TextPath"});
  return board;
}

}  // namespace quorbel
