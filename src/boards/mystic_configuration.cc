/*
 * Turns Mystic's fixed-layout binary settings into the BoardSettings that the rest of the program
 * works with. The path runs in two stages, because the second file can be found only through the
 * first: mystic.dat gives the data directory, and theme.dat in that directory gives the display
 * directory. Parsing works on bytes already in memory, so the two parsers can be called without
 * any file access. Values that cannot be used end in fail_board_value, which names the file and
 * field.
 */
#include "boards/mystic_configuration.h"

#include "boards/board_files.h"

namespace quorbel {
namespace {

constexpr std::size_t kPathCapacity = 80;
constexpr std::size_t kLargestThemes = 1024 * kMysticThemeSize;

}  // namespace

MysticConfig parse_mystic_config(std::string_view bytes, const std::string& file) {
  // An empty file has no length byte to read, so its version is taken as empty and fails the
  // comparison below. The version is compared before the size, so a file of another version is
  // reported as such whatever its length.
  const std::string_view version =
      bytes.empty() ? std::string_view() : pascal_string_field(bytes, kMysticDataChangedOffset, 8);
  if (version != kMysticVersion) {
    fail_board_value(file, "DataChanged",
                     "is '" + shown_safely(version) + "': only Mystic " +
                         std::string(kMysticVersion) +
                         " is known (1.12's layout is not published)");
  }
  // The exact size also keeps the reads below in bounds: the furthest, BBSName, ends at 989 + 1 +
  // 30 = 1020 of 5282 bytes.
  if (bytes.size() != kMysticConfigSize) {
    fail_board_value(file, "",
                     "is " + std::to_string(bytes.size()) + " bytes; Mystic " +
                         std::string(kMysticVersion) + "'s is " +
                         std::to_string(kMysticConfigSize));
  }
  MysticConfig config;
  config.board_name = std::string(pascal_string_field(bytes, kMysticBbsNameOffset, 30));
  config.data_path = std::string(pascal_string_field(bytes, kMysticDataPathOffset, kPathCapacity));
  config.text_path = std::string(pascal_string_field(bytes, kMysticTextPathOffset, kPathCapacity));
  // An empty board_name or text_path is let through; without a data path neither the user base nor
  // theme.dat can be located.
  if (config.data_path.empty()) fail_board_value(file, "DataPath", "is empty");
  return config;
}

std::string mystic_theme_text_path(std::string_view bytes, std::string_view theme,
                                   const std::string& file) {
  // Zero bytes pass this check, since 0 % 768 is 0, and end at the "names no theme" failure after
  // the loop.
  if (bytes.size() % kMysticThemeSize != 0) {
    fail_board_value(file, "",
                     "is " + std::to_string(bytes.size()) +
                         " bytes, no whole number of Mystic 1.10 theme records");
  }
  for (std::size_t at = 0; at < bytes.size(); at += kMysticThemeSize) {
    const std::string_view record = bytes.substr(at, kMysticThemeSize);
    // The comparison is exact, case included, and the first matching record decides, even when its
    // path is empty.
    if (pascal_string_field(record, kMysticThemeFileNameOffset, 20) != theme) continue;
    const std::string_view path =
        pascal_string_field(record, kMysticThemeTextPathOffset, kPathCapacity);
    if (path.empty())
      fail_board_value(file, "TextPath", "of theme '" + std::string(theme) + "' is empty");
    return std::string(path);
  }
  fail_board_value(file, "FileName", "names no theme '" + std::string(theme) + "'");
}

BoardSettings read_mystic_board(InputFiles& files, const std::string& root) {
  const std::string root_dir = with_final_slash(root);
  const std::string file = root_dir + "mystic.dat";
  // The limit is 5283, one above the record's 5282; the exact length is checked in
  // parse_mystic_config.
  const BoardFile dat = read_required_board_file(files, file, kMysticConfigSize + 1);
  const MysticConfig config = parse_mystic_config(dat.bytes, file);
  BoardSettings board;
  board.board_name = config.board_name;
  board.facts.push_back({"board name", config.board_name, file + ": BBSName"});
  const std::string data = with_final_slash(
      board_path_named(file, dat.trusted, "DataPath", {root_dir, 0}, config.data_path));
  board.user_base.format = UserBaseFormat::kMystic;
  board.user_base.path = data + "users.dat";
  board.facts.push_back({"user base", board.user_base.path, file + ": DataPath"});
  const std::string themes = data + "theme.dat";
  const BoardFile theme_file = read_required_board_file(files, themes, kLargestThemes);
  // A relative theme path is resolved against the board root, not against the data directory that
  // holds theme.dat.
  board.display_directory = with_final_slash(
      board_path_named(themes, theme_file.trusted, "TextPath", {root_dir, 0},
                       mystic_theme_text_path(theme_file.bytes, kMysticDefaultTheme, themes)));
  board.facts.push_back(
      {"display directory", board.display_directory,
       themes + ": TextPath of theme '" + std::string(kMysticDefaultTheme) + "'"});
  return board;
}

}  // namespace quorbel
