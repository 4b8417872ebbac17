#include "boards/renegade_configuration.h"

#include <cctype>
#include <vector>

#include "boards/board_files.h"
#include "common/ascii_case.h"

namespace quorbel {
namespace {

// Large enough for any GeneralRecordType; a bigger file is not one.
constexpr std::size_t kLargestConfig = 64 * 1024;

std::string path_field(std::string_view bytes, std::size_t offset, std::string_view key,
                       const std::string& file) {
  const std::size_t length = static_cast<unsigned char>(bytes[offset]);
  if (length > kRenegadeStringCapacity) {
    fail_board_value(file, key,
                     "has the length " + std::to_string(length) + ", more than its " +
                         std::to_string(kRenegadeStringCapacity) +
                         " characters: not a RENEGADE.DAT of Renegade 1.20 to 1.40");
  }
  return std::string(bytes.substr(offset + 1, length));
}

// A DOS path taken apart: "C:\RG\DATA\" is drive 'C', rooted, names RG and DATA.
struct DosPath {
  char drive = '\0';
  bool rooted = false;
  std::vector<std::string_view> names;
};

DosPath dos_path(std::string_view text) {
  DosPath path;
  const auto letter = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  if (text.size() >= 2 && text[1] == ':' && letter < 128 && std::isalpha(letter)) {
    path.drive = static_cast<char>(std::toupper(letter));
    text.remove_prefix(2);
  }
  path.rooted = text.starts_with('\\') || text.starts_with('/');
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\\/");
    const std::string_view name = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!name.empty() && name != ".") path.names.push_back(name);
  }
  return path;
}

// The names from `first` on, each followed by "/".
std::string names_from(const DosPath& path, std::size_t first) {
  std::string joined;
  for (std::size_t k = first; k < path.names.size(); ++k) {
    joined += path.names[k];
    joined += '/';
  }
  return joined;
}

struct NamedPath {
  std::string_view key;
  const std::string& value;
  DosPath path;
};

[[noreturn]] void fail_unplaced(const std::string& file, const NamedPath& path,
                                const NamedPath& other, const std::string& why) {
  fail_board_value(file, path.key,
                   "is '" + shown_safely(path.value) + "' and " + std::string(other.key) + " '" +
                       shown_safely(other.value) + "': " + why +
                       ", so neither can be placed in the board root (where RENEGADE.DAT is)");
}

}  // namespace

RenegadeConfig parse_renegade_config(std::string_view bytes, const std::string& file) {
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
  if (config.data_path.empty()) fail_board_value(file, "DataPath", "is empty");
  if (config.misc_path.empty()) fail_board_value(file, "MiscPath", "is empty");
  return config;
}

RenegadeLayout renegade_layout(const RenegadeConfig& config, const std::string& file) {
  const NamedPath data{"DataPath", config.data_path, dos_path(config.data_path)};
  const NamedPath misc{"MiscPath", config.misc_path, dos_path(config.misc_path)};
  for (const NamedPath* path : {&data, &misc}) {
    if (path->path.drive != '\0' && !path->path.rooted) {
      fail_board_value(file, path->key,
                       "is '" + shown_safely(path->value) +
                           "': a drive without its root directory cannot be placed");
    }
  }
  const bool data_absolute = data.path.rooted;
  if (data_absolute != misc.path.rooted) {
    fail_unplaced(file, misc.path.rooted ? misc : data, misc.path.rooted ? data : misc,
                  "one is absolute and the other relative");
  }
  if (!data_absolute) return {"", names_from(data.path, 0), names_from(misc.path, 0)};
  for (const NamedPath* path : {&data, &misc}) {
    for (const std::string_view name : path->path.names) {
      if (name == "..") {
        fail_board_value(file, path->key,
                         "is '" + shown_safely(path->value) +
                             "': an absolute path through '..' cannot be placed");
      }
    }
  }
  if (data.path.drive != misc.path.drive) {
    fail_unplaced(file, misc, data, "they lie on different drives");
  }
  // DOS names are blind to case.
  std::size_t shared = 0;
  while (shared < data.path.names.size() && shared < misc.path.names.size() &&
         same_ignoring_case(data.path.names[shared], misc.path.names[shared])) {
    ++shared;
  }
  RenegadeLayout layout;
  if (data.path.drive != '\0') layout.dos_root = std::string{data.path.drive, ':'};
  layout.dos_root += '\\';
  for (std::size_t k = 0; k < shared; ++k) {
    layout.dos_root += data.path.names[k];
    layout.dos_root += '\\';
  }
  layout.data_path = names_from(data.path, shared);
  layout.misc_path = names_from(misc.path, shared);
  return layout;
}

BoardSettings read_renegade_board(InputFiles& files, const std::string& root) {
  const std::string root_dir = with_final_slash(root);
  const std::string file = root_dir + std::string(kRenegadeConfigName);
  const BoardFile dat = read_required_board_file(files, file, kLargestConfig);
  const RenegadeConfig config = parse_renegade_config(dat.bytes, file);
  const RenegadeLayout layout = renegade_layout(config, file);
  BoardSettings board;
  board.board_name = config.board_name;
  board.facts.push_back({"board name", config.board_name, file + ": BBSName"});
  if (!layout.dos_root.empty()) {
    board.facts.push_back(
        {"board root as DOS sees it", layout.dos_root,
         file + ": the directory DataPath and MiscPath share, taken as " + root_dir});
  }
  board.user_base.format = UserBaseFormat::kRenegade;
  board.user_base.path =
      board_path_named(file, dat.trusted, "DataPath", {root_dir, 0}, layout.data_path) +
      "USERS.DAT";
  board.facts.push_back({"user base", board.user_base.path, file + ": DataPath"});
  board.display_directory = with_final_slash(
      board_path_named(file, dat.trusted, "MiscPath", {root_dir, 0}, layout.misc_path));
  board.facts.push_back({"display directory", board.display_directory, file + ": MiscPath"});
  return board;
}

}  // namespace quorbel
