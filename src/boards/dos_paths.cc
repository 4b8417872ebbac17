/*
 * Takes two DOS paths apart, finds the leading directories they have in common, and turns what is
 * left of both into paths relative to the board root. place_dos_paths does this on text alone and
 * makes its refusals before it compares directory names. dos_board runs it first, then resolves
 * the two results against the real root directory and records where the values came from.
 */
#include "boards/dos_paths.h"

#include <cctype>
#include <vector>

#include "boards/board_files.h"
#include "common/ascii_case.h"

namespace quorbel {
namespace {

// A DOS path taken apart: "C:\RG\DATA\" is drive 'C', rooted, names RG and DATA.
struct DosPath {
  // '\0' stands for a path that names no drive, which counts as different from one that does.
  char drive = '\0';
  bool rooted = false;
  // Views into the text given to dos_path, so that string has to outlive this struct.
  std::vector<std::string_view> names;
};

// Either slash separates names. "c:\RG\\DATA\." gives drive 'C', rooted, names RG and DATA; ".."
// is kept as a name for the caller to judge.
DosPath dos_path(std::string_view text) {
  DosPath path;
  // std::isalpha is undefined for negative values other than EOF, which a plain char above 127 may
  // be; such bytes are no drive letters anyway.
  const auto letter = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  if (text.size() >= 2 && text[1] == ':' && letter < 128 && std::isalpha(letter)) {
    path.drive = static_cast<char>(std::toupper(letter));
    text.remove_prefix(2);
  }
  // Tested after the drive is cut off, so "C:DATA" has a drive but is not rooted.
  path.rooted = text.starts_with('\\') || text.starts_with('/');
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\\/");
    const std::string_view name = text.substr(0, end);
    // The last name has no separator after it. npos + 1 would wrap to 0, remove nothing and keep
    // the loop going for good.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Leading, doubled and final separators give empty names.
    if (!name.empty() && name != ".") path.names.push_back(name);
  }
  return path;
}

// The names from `first` on, each followed by "/".
std::string names_from(const DosPath& path, std::size_t first) {
  // Stays empty when `first` is past the last name, which means the root itself.
  std::string joined;
  for (std::size_t k = first; k < path.names.size(); ++k) {
    joined += path.names[k];
    joined += '/';
  }
  return joined;
}

// A path with its key and raw value for messages; `path` views into the string behind `value`.
struct DosNamedPath {
  std::string_view key;
  const std::string& value;
  DosPath path;
};

// `path` leads the message and its key is the one blamed; `other` is quoted beside it.
[[noreturn]] void fail_unplaced(const std::string& file, const DosNamedPath& path,
                                const DosNamedPath& other, std::string_view config_name,
                                const std::string& why) {
  fail_board_value(file, path.key,
                   "is '" + shown_safely(path.value) + "' and " + std::string(other.key) + " '" +
                       shown_safely(other.value) + "': " + why +
                       ", so neither can be placed in the board root (where " +
                       std::string(config_name) + " is)");
}

}  // namespace

DosLayout place_dos_paths(const DosPathField& first, const DosPathField& second,
                          const std::string& file, std::string_view config_name) {
  const DosNamedPath data{first.key, first.value, dos_path(first.value)};
  const DosNamedPath misc{second.key, second.value, dos_path(second.value)};
  for (const DosNamedPath* path : {&data, &misc}) {
    // "C:DATA" counts from the drive's current directory, which the path does not tell.
    if (path->path.drive != '\0' && !path->path.rooted) {
      fail_board_value(file, path->key,
                       "is '" + shown_safely(path->value) +
                           "': a drive without its root directory cannot be placed");
    }
  }
  const bool data_absolute = data.path.rooted;
  if (data_absolute != misc.path.rooted) {
    // Swapped where needed so that the absolute path is the one named first.
    fail_unplaced(file, misc.path.rooted ? misc : data, misc.path.rooted ? data : misc, config_name,
                  "one is absolute and the other relative");
  }
  // Neither path has a drive here, since a drive without a root was refused above.
  if (!data_absolute) return {"", names_from(data.path, 0), names_from(misc.path, 0)};
  // The comparison below takes names literally: C:\RG\..\X and C:\RG\Y would seem to share RG
  // though the first lies outside it.
  for (const DosNamedPath* path : {&data, &misc}) {
    for (const std::string_view name : path->path.names) {
      if (name == "..") {
        fail_board_value(file, path->key,
                         "is '" + shown_safely(path->value) +
                             "': an absolute path through '..' cannot be placed");
      }
    }
  }
  if (data.path.drive != misc.path.drive) {
    fail_unplaced(file, misc, data, config_name, "they lie on different drives");
  }
  // DOS names are blind to case.
  std::size_t shared = 0;
  while (shared < data.path.names.size() && shared < misc.path.names.size() &&
         same_ignoring_case(data.path.names[shared], misc.path.names[shared])) {
    ++shared;
  }
  DosLayout layout;
  // The braces make a string of two characters; parentheses would read the letter as a repeat
  // count.
  if (data.path.drive != '\0') layout.dos_root = std::string{data.path.drive, ':'};
  layout.dos_root += '\\';
  // The shared names keep the spelling of the first path.
  for (std::size_t k = 0; k < shared; ++k) {
    layout.dos_root += data.path.names[k];
    layout.dos_root += '\\';
  }
  layout.first = names_from(data.path, shared);
  layout.second = names_from(misc.path, shared);
  return layout;
}

// The facts are added in the order they are decided, and a path that cannot be placed throws
// before the board is filled in.
BoardSettings dos_board(const BoardFile& config, const std::string& root_dir,
                        std::string_view config_name, const DosBoardFields& fields) {
  const std::string& file = config.path;
  const DosLayout layout = place_dos_paths(fields.users, fields.display, file, config_name);
  BoardSettings board;
  board.board_name = fields.board_name;
  board.facts.push_back(
      {"board name", fields.board_name, file + ": " + std::string(fields.name_key)});
  // Empty for relative paths only; absolute ones without a drive still give "\".
  if (!layout.dos_root.empty()) {
    board.facts.push_back({"board root as DOS sees it", layout.dos_root,
                           file + ": the directory " + std::string(fields.users.key) + " and " +
                               std::string(fields.display.key) + " share, taken as " + root_dir});
  }
  board.user_base.format = fields.format;
  // layout.first is empty or ends in "/", and the file name is joined on without a separator of
  // its own.
  board.user_base.path =
      board_path_named(file, config.trusted, fields.users.key, {root_dir, 0}, layout.first) +
      std::string(fields.users_name);
  board.facts.push_back(
      {"user base", board.user_base.path, file + ": " + std::string(fields.users.key)});
  board.display_directory = with_final_slash(
      board_path_named(file, config.trusted, fields.display.key, {root_dir, 0}, layout.second));
  board.facts.push_back({"display directory", board.display_directory,
                         file + ": " + std::string(fields.display.key)});
  return board;
}

}  // namespace quorbel
