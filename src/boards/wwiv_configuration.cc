/*
 * Reads a WWIV board's settings from config.json, config.dat or both, and turns them into
 * BoardSettings. When both exist, the name and directories come from config.json and the user
 * record length from config.dat, which is the only one of the two parsers to set it. Both parsers
 * fill the same WwivConfig, so read_wwiv_board builds paths and facts one way whichever file
 * supplied them.
 */
#include "boards/wwiv_configuration.h"

#include "boards/board_files.h"
#include "boards/hjson.h"
#include "common/cp437.h"
#include "sources/wwiv_user_base.h"

namespace quorbel {
namespace {

constexpr std::size_t kLargestJson = 4 * 1024 * 1024;
constexpr std::size_t kLargestDat = 64 * 1024;
constexpr std::size_t kDirLength = 81;
constexpr std::size_t kNameLength = 51;

// A missing key and one of another type are refused alike, so callers get a text, though it may be
// empty.
std::string json_text(const HjsonValue& config, std::string_view key, const std::string& file) {
  const HjsonValue* value = config.member(key);
  if (value == nullptr || value->kind != HjsonValue::Kind::kString) {
    fail_board_value(file, "config." + std::string(key), "is missing or not a text");
  }
  return value->text;
}

}  // namespace

WwivConfig parse_wwiv_config_json(std::string_view text, const std::string& file) {
  const HjsonValue root = parse_hjson(text, file);
  const HjsonValue* version = root.find({"version"});
  // The number is compared as written, so 1.0 or 01 would be refused as well. The kind is tested
  // too, which rules out a quoted "1".
  if (version == nullptr || version->kind != HjsonValue::Kind::kNumber || version->text != "1") {
    fail_board_value(file, "version",
                     "is " +
                         (version == nullptr ? std::string("missing") : "'" + version->text + "'") +
                         ": only version 1 is known");
  }
  const HjsonValue* config = root.find({"config"});
  if (config == nullptr || config->kind != HjsonValue::Kind::kObject) {
    fail_board_value(file, "config", "is missing");
  }
  WwivConfig wwiv;
  // The name is converted from UTF-8 to CP437 here, while the config.dat parser copies its bytes
  // unchanged; both leave system_name in the same form. The directories are not converted.
  wwiv.system_name = cp437_from_utf8(json_text(*config, "systemname", file));
  wwiv.data_dir = json_text(*config, "datadir", file);
  wwiv.gfiles_dir = json_text(*config, "gfilesdir", file);
  return wwiv;
}

WwivConfig parse_wwiv_config_dat(std::string_view bytes, const std::string& file) {
  // This one size check stands for the field reads below, none of which tests its own bounds.
  if (bytes.size() < kWwivConfigDatSize) {
    fail_board_value(file, "userreclen",
                     "lies beyond the end of a file of " + std::to_string(bytes.size()) +
                         " bytes: not a config.dat this version knows");
  }
  WwivConfig wwiv;
  wwiv.system_name = std::string(c_string_field(bytes, kWwivSystemNameOffset, kNameLength));
  wwiv.data_dir = std::string(c_string_field(bytes, kWwivDataDirOffset, kDirLength));
  wwiv.gfiles_dir = std::string(c_string_field(bytes, kWwivGfilesDirOffset, kDirLength));
  const int length = int16_field(bytes, kWwivUserRecordLengthOffset);
  // The comparison is made between signed ints, so a negative length is refused here and cannot
  // turn into a huge size_t in the cast below.
  if (length < static_cast<int>(kWwivShortestRecord)) {
    fail_board_value(file, "userreclen",
                     "is " + std::to_string(length) + ": a user record holds at least " +
                         std::to_string(kWwivShortestRecord) + " bytes");
  }
  // Each config.dat that parses has a length, which read_wwiv_board relies on when it dereferences
  // the optional unchecked.
  wwiv.user_record_length = static_cast<std::size_t>(length);
  return wwiv;
}

BoardSettings read_wwiv_board(InputFiles& files, const std::string& root) {
  const std::string root_dir = with_final_slash(root);
  const std::string json_file = root_dir + "config.json";
  const std::string dat_file = root_dir + "config.dat";
  const std::optional<BoardFile> json = read_board_file(files, json_file, kLargestJson);
  const std::optional<BoardFile> dat = read_board_file(files, dat_file, kLargestDat);
  if (!json && !dat) {
    throw RunFailure(
        Failure::kFileNotFound, FailureSite::kOpenBoardConfiguration,
        "neither " + json_file + " nor " + dat_file + " is there: give WWIV's root directory");
  }
  // config.dat is parsed even when config.json supplies the names, so a damaged one stops the run
  // in either case.
  const std::optional<WwivConfig> from_dat =
      dat ? std::optional<WwivConfig>(parse_wwiv_config_dat(dat->bytes, dat_file)) : std::nullopt;
  // Dereferencing from_dat holds because the case with neither file has already thrown.
  const WwivConfig config = json ? parse_wwiv_config_json(json->bytes, json_file) : *from_dat;
  const std::string& names_file = json ? json_file : dat_file;
  const bool trusted = json ? json->trusted : dat->trusted;

  BoardSettings board;
  board.board_name = config.system_name;
  board.facts.push_back({"board name", config.system_name, names_file + ": systemname"});
  board.user_base.format = UserBaseFormat::kWwiv;
  // A relative datadir is taken from the root directory, and user.lst is then added to it.
  board.user_base.path = board_path(
      board_path_named(names_file, trusted, "datadir", {root_dir, 0}, config.data_dir), "user.lst");
  board.facts.push_back({"user base", board.user_base.path, names_file + ": datadir"});
  // Without config.dat, record_length is left as BoardSettings initialises it, and only the fact
  // names kWwivRecordSize.
  if (from_dat) {
    board.user_base.record_length = from_dat->user_record_length;
    board.facts.push_back({"user record length", std::to_string(*from_dat->user_record_length),
                           dat_file + ": userreclen"});
  } else {
    board.facts.push_back(
        {"user record length", std::to_string(kWwivRecordSize), "WWIV 5's (no " + dat_file + ")"});
  }
  board.display_directory = with_final_slash(
      board_path_named(names_file, trusted, "gfilesdir", {root_dir, 0}, config.gfiles_dir));
  board.facts.push_back({"display directory", board.display_directory, names_file + ": gfilesdir"});
  return board;
}

// Only config.dat is consulted, as config.json yields no record length. An absent file gives
// nothing, but one that is too short or holds too small a length stops the run.
std::optional<std::size_t> wwiv_record_length_in_working_directory(InputFiles& files) {
  const std::optional<BoardFile> dat = read_board_file(files, "config.dat", kLargestDat);
  if (!dat) return std::nullopt;
  return parse_wwiv_config_dat(dat->bytes, "config.dat").user_record_length;
}

}  // namespace quorbel
