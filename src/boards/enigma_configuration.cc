/*
 * Turns an ENiGMA config.hjson into BoardSettings. read_enigma_board loads the file and hands its
 * bytes and trust on to enigma_board_from, which parses them and looks up three texts, falling
 * back to a default for a key that is absent. Beside each setting goes a fact telling whether the
 * file or the default decided it.
 */
#include "boards/enigma_configuration.h"

#include "boards/board_files.h"
#include "boards/hjson.h"
#include "common/cp437.h"

namespace quorbel {
namespace {

// 4 MiB, handed to the file read as its limit.
constexpr std::size_t kLargestConfig = 4 * 1024 * 1024;

// The string at `path`, or nothing when the configuration does not set it.
std::optional<std::string> string_at(const HjsonValue& root,
                                     std::initializer_list<std::string_view> path,
                                     std::string_view key_name, const std::string& file) {
  // A key set to null is still found, so it is refused below instead of being defaulted. An
  // unquoted boardName: 1234 parses as a number and is refused too; in quotes it is a text.
  const HjsonValue* value = root.find(path);
  if (value == nullptr) return std::nullopt;
  if (value->kind != HjsonValue::Kind::kString) fail_board_value(file, key_name, "is not a text");
  return value->text;
}

}  // namespace

BoardSettings enigma_board_from(std::string_view config_hjson, const std::string& file,
                                const std::string& install, bool trusted) {
  const HjsonValue root = parse_hjson(config_hjson, file);
  // An array at the root ends here. An empty file parses as an object without members and gets the
  // defaults.
  if (root.kind != HjsonValue::Kind::kObject) fail_board_value(file, "", "holds no object");
  BoardSettings board;
  const std::string root_dir = with_final_slash(install);

  const auto name = string_at(root, {"general", "boardName"}, "general.boardName", file);
  // The default is UTF-8 as well, so both go through the same conversion.
  board.board_name = cp437_from_utf8(name.value_or(std::string(kEnigmaDefaultBoardName)));
  board.facts.push_back({"board name", board.board_name,
                         name ? file + ": general.boardName"
                              : "ENiGMA's default (no general.boardName in " + file + ")"});

  const auto db = string_at(root, {"paths", "db"}, "paths.db", file);
  board.user_base.format = UserBaseFormat::kEnigma;
  // With `install` "/bbs" and no paths.db this gives "/bbs/db/user.sqlite3".
  board.user_base.path =
      board_path(board_path_named(file, trusted, "paths.db", {root_dir, 0}, db.value_or("db/")),
                 "user.sqlite3");
  board.facts.push_back(
      {"user base", board.user_base.path,
       db ? file + ": paths.db" : "ENiGMA's default db/ (no paths.db in " + file + ")"});

  const auto art = string_at(root, {"paths", "art"}, "paths.art", file);
  board.display_directory = with_final_slash(
      board_path_named(file, trusted, "paths.art", {root_dir, 0}, art.value_or("art/general/")));
  board.facts.push_back({"display directory", board.display_directory,
                         art ? file + ": paths.art"
                             : "ENiGMA's default art/general/ (no paths.art in " + file + ")"});
  return board;
}

// The trust found while reading must travel with the bytes, because enigma_board_from takes a
// configuration as trusted when not told otherwise.
BoardSettings read_enigma_board(InputFiles& files, const std::string& install) {
  const std::string file = board_path(with_final_slash(install), "config/config.hjson");
  const BoardFile config = read_required_board_file(files, file, kLargestConfig);
  return enigma_board_from(config.bytes, file, install, config.trusted);
}

}  // namespace quorbel
