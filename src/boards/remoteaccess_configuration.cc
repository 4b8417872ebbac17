/*
 * Reads a RemoteAccess board's name and directories out of its binary configuration and hands them
 * to dos_board, which builds the settings from DOS paths. The size is checked once, up front, and
 * the field reads after it rely on that check. What remains to be checked for a field is whether
 * its length byte stays within the room before the next one.
 */
#include "boards/remoteaccess_configuration.h"

#include "boards/board_files.h"
#include "boards/dos_paths.h"

namespace quorbel {
namespace {

// Large enough for any CONFIG.RA; a bigger file is not one.
constexpr std::size_t kLargestConfig = 64 * 1024;

// Requires bytes to reach at least offset + 1 + room; there is no bounds check here.
std::string string_field(std::string_view bytes, std::size_t offset, std::size_t room,
                         std::string_view key, const std::string& file) {
  // Without the unsigned cast, a length such as 183 would be negative where char is signed and
  // turn into a huge size_t.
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
  // The shortest accepted file is 1258 + 1 + 30 = 1289 bytes, which covers the last field read
  // even when it is full.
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
  // Checked after the three reads, so a bad length byte is reported before an empty path. An empty
  // board name is accepted.
  if (config.msg_base_path.empty()) fail_board_value(file, "MsgBasePath", "is empty");
  if (config.text_path.empty()) fail_board_value(file, "TextPath", "is empty");
  return config;
}

BoardSettings read_remoteaccess_board(InputFiles& files, const std::string& root) {
  const std::string root_dir = with_final_slash(root);
  const std::string file = root_dir + std::string(kRemoteAccessConfigName);
  const BoardFile ra = read_required_board_file(files, file, kLargestConfig);
  const RemoteAccessConfig config = parse_remoteaccess_config(ra.bytes, file);
  // MsgBasePath goes in first and TextPath second: the first gets the user base's file name, the
  // second becomes the display directory.
  return dos_board(ra, root_dir, kRemoteAccessConfigName,
                   {"SystemName",
                    config.board_name,
                    {"MsgBasePath", config.msg_base_path},
                    {"TextPath", config.text_path},
                    kRemoteAccessUsersName,
                    UserBaseFormat::kRemoteAccess});
}

}  // namespace quorbel
