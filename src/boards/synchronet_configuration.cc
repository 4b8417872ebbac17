/*
 * Turns an installation's control files into the BoardSettings the rest of the program uses: board
 * name, user base, date order and display directory. read_synchronet_board first settles which
 * ctrl directory holds a main.ini or main.cnf, hands the bytes to the matching parser, and then
 * looks in the first node's node.ini for a text directory. The text lookups go through ini_value,
 * and both parsers share from_flags to turn the European dates bit into an order. The parsers take
 * bytes and a file name only, so they open nothing themselves, and a value they cannot use stops
 * the run through fail_board_value.
 */
#include "boards/synchronet_configuration.h"

#include <cctype>

#include "boards/board_files.h"
#include "common/ascii_case.h"

namespace quorbel {
namespace {

constexpr std::size_t kLargestIni = 1024 * 1024;
constexpr std::size_t kLargestMainCnf = 256 * 1024;

// main.cnf: the board name, the node count and the node paths before the
// data directory and the system flags, whose offsets move with the node count.
constexpr std::size_t kCnfNameLength = 41;
constexpr std::size_t kCnfNodeCountOffset = 227;
constexpr std::size_t kCnfNodePathsOffset = 229;
constexpr std::size_t kCnfPathLength = 64;
// The base is the position for zero nodes. With one node the flags start at 551 + 64 = 615, with
// four at 551 + 256 = 807.
constexpr std::size_t kCnfMiscOffset = 551;  // plus 64 per node

std::string_view trimmed(std::string_view text) {
  // The cast matters because isspace is undefined for negative values, which CP437 letters above
  // 127 become where char is signed.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// The value of `key` in `section` ("" for the keys before the first section),
// the last one where it repeats, as Synchronet's INI reader matches names:
// without regard to case. Lines starting with ";" are comments.
std::optional<std::string_view> ini_value(std::string_view text, std::string_view section,
                                          std::string_view key) {
  // The result is a view into `text`, so callers copy it into a std::string before the bytes go
  // away. A key with nothing after "=" gives an empty view, which is different from no value.
  std::optional<std::string_view> found;
  std::string_view current;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline takes all that is left, which ends the loop. The "\r" of a
    // CRLF file has already gone with the trimming above.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // The count is close - 1 because the view starts after "[": for "[dir]" the bracket is at 4
      // and three characters remain. Without a "]" the rest of the line is the section name, as
      // substr cuts the count to what is there.
      current = trimmed(line.substr(1, close == std::string_view::npos ? line.size() : close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (same_ignoring_case(current, section) &&
        same_ignoring_case(trimmed(line.substr(0, equals)), key)) {
      // The scan goes on after a match, which is what lets a later repeat of the key replace this
      // one.
      found = trimmed(line.substr(equals + 1));
    }
  }
  return found;
}

// An integer as Synchronet reads one: "0x" hexadecimal, a leading 0 octal, else decimal.
std::optional<std::uint32_t> integer_with_base(std::string_view text) {
  // "0x20000" becomes base 16 with "20000" left, and "0400000" base 8 with "400000" left; both
  // come to 131072. A lone "0" is too short for either prefix and is read as decimal.
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  // Only an empty value gets here empty, since both prefixes are removed only when something
  // follows them.
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    // Starting at `base` makes each character that is no digit fail the test below, signs and
    // inner spaces included. So does a digit too large for the base, such as the 9 in "09".
    unsigned digit = base;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps the 64-bit value from wrapping however long the text is: it
    // is at most 0xFFFFFFFF before the next multiplication by 16 or less.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The caller's `source` ends with the name of the flag field, and the sentence is completed here,
// as in "main.cnf: sys_misc has no European dates (SM_EURODATE)".
SynchronetDateOrder from_flags(std::uint32_t flags, const std::string& source) {
  if ((flags & kSynchronetEuropeanDates) != 0) {
    return {DateOrder::kDayMonthYear, source + " has European dates (SM_EURODATE)"};
  }
  return {DateOrder::kMonthDayYear, source + " has no European dates (SM_EURODATE)"};
}

// Where Synchronet keeps its settings: ctrl/ below the installation root, or
// the directory given when that is ctrl itself.
struct ControlFiles {
  std::string ctrl;
  std::optional<BoardFile> main_ini;
  std::optional<BoardFile> main_cnf;
};

std::optional<ControlFiles> control_files_in(InputFiles& files, const std::string& ctrl) {
  ControlFiles control;
  control.ctrl = ctrl;
  control.main_ini = read_board_file(files, ctrl + "main.ini", kLargestIni);
  if (!control.main_ini) {
    control.main_cnf = read_board_file(files, ctrl + "main.cnf", kLargestMainCnf);
  }
  if (!control.main_ini && !control.main_cnf) return std::nullopt;
  return control;
}

}  // namespace

SynchronetMainIni parse_synchronet_main_ini(std::string_view text, const std::string& file) {
  SynchronetMainIni ini;
  // A missing name is left unset instead of refused: read_synchronet_board insists on one, while
  // the working directory lookup needs only the date order.
  if (const auto name = ini_value(text, "", "name")) ini.name = std::string(*name);

  std::uint32_t flags = 0;
  if (const auto settings = ini_value(text, "", "settings")) {
    const std::optional<std::uint32_t> value = integer_with_base(*settings);
    // This check comes before date_fmt is looked at, so a malformed settings value stops the run
    // even where date_fmt would have decided the order.
    if (!value)
      fail_board_value(file, "settings", "is '" + std::string(*settings) + "', no number");
    flags = *value;
  }
  if (const auto date_fmt = ini_value(text, "", "date_fmt")) {
    const std::string source = file + ": date_fmt = " + std::string(*date_fmt);
    if (*date_fmt == "0" || same_ignoring_case(*date_fmt, "MDY")) {
      ini.date_order = {DateOrder::kMonthDayYear, source};
    } else if (*date_fmt == "1" || same_ignoring_case(*date_fmt, "DMY")) {
      ini.date_order = {DateOrder::kDayMonthYear, source};
    } else if (*date_fmt == "2" || same_ignoring_case(*date_fmt, "YMD")) {
      ini.date_order = {DateOrder::kYearMonthDay, source};
    } else {
      fail_board_value(file, "date_fmt",
                       "is '" + std::string(*date_fmt) + "', not 0, 1 or 2 (MDY, DMY, YMD)");
    }
  } else {
    // Files written between mid-2022 and the end of 2023 hold only the flag.
    ini.date_order = from_flags(flags, file + ": no date_fmt, settings");
  }
  // The fallback applies only when the key is absent.
  ini.data_dir = std::string(ini_value(text, "dir", "data").value_or("../data/"));
  return ini;
}

SynchronetMainCnf parse_synchronet_main_cnf(std::string_view bytes, const std::string& file) {
  // The node count takes bytes 227 and 228, so 229 bytes are the least that allow reading it.
  if (bytes.size() < kCnfNodePathsOffset) {
    fail_board_value(
        file, "",
        "is " + std::to_string(bytes.size()) + " bytes, too short for Synchronet's main.cnf");
  }
  const std::size_t nodes = uint16_field(bytes, kCnfNodeCountOffset);
  const std::size_t misc_offset = kCnfMiscOffset + kCnfPathLength * nodes;
  // The flags are the last field read, so room for their four bytes covers the fields before them
  // too: one node needs 615 + 4 = 619 bytes. Zero nodes are refused because the first node path
  // would then be read from where the data directory lies.
  if (nodes == 0 || bytes.size() < misc_offset + 4) {
    fail_board_value(file, "sys_nodes",
                     "is " + std::to_string(nodes) + ", which does not fit a file of " +
                         std::to_string(bytes.size()) +
                         " bytes: not a main.cnf this version knows");
  }
  SynchronetMainCnf cnf;
  cnf.name = std::string(c_string_field(bytes, 0, kCnfNameLength));
  cnf.first_node_dir = std::string(c_string_field(bytes, kCnfNodePathsOffset, kCnfPathLength));
  cnf.data_dir = std::string(
      c_string_field(bytes, kCnfNodePathsOffset + kCnfPathLength * nodes, kCnfPathLength));
  if (cnf.data_dir.empty()) fail_board_value(file, "data_dir", "is empty");
  cnf.date_order = from_flags(uint32_field(bytes, misc_offset), file + ": sys_misc");
  return cnf;
}

std::optional<std::string> synchronet_node_text_dir(std::string_view node_ini) {
  const auto text_dir = ini_value(node_ini, "", "text_dir");
  // An empty text_dir counts as none, so the caller falls back to the default directory.
  if (!text_dir || text_dir->empty()) return std::nullopt;
  return std::string(*text_dir);
}

BoardSettings read_synchronet_board(InputFiles& files, const std::string& directory) {
  std::optional<ControlFiles> control =
      control_files_in(files, board_path(with_final_slash(directory), "ctrl/"));
  // The order matters for messages and results alike: a ctrl/ below the given directory wins over
  // control files lying in the directory itself.
  if (!control) control = control_files_in(files, with_final_slash(directory));
  if (!control) {
    throw RunFailure(Failure::kFileNotFound, FailureSite::kOpenBoardConfiguration,
                     "neither " + directory + "/ctrl/main.ini nor main.cnf is there (nor in " +
                         directory +
                         " itself): give Synchronet's installation or its ctrl directory");
  }
  const std::string& ctrl = control->ctrl;
  BoardSettings board;
  std::string node_dir;
  SynchronetDateOrder order;
  std::string data_dir;
  std::string base_source;
  if (control->main_ini) {
    const std::string file = ctrl + "main.ini";
    const SynchronetMainIni ini = parse_synchronet_main_ini(control->main_ini->bytes, file);
    // Every main.ini Synchronet writes names the board before its first section.
    if (!ini.name) fail_board_value(file, "name", "is missing: not a main.ini this version knows");
    board.board_name = *ini.name;
    board.facts.push_back({"board name", *ini.name, file + ": name"});
    order = ini.date_order;
    data_dir = ini.data_dir;
    base_source = file + ": [dir] data";
    // main.ini is not asked for node paths, so the first node is taken to be beside ctrl; the
    // main.cnf branch uses the path stored in the file.
    node_dir = board_path(ctrl, "../node1/");
    board.user_base.format = UserBaseFormat::kSynchronet;
    board.user_base.path = board_path(
        board_path_named(file, control->main_ini->trusted, "[dir] data", {ctrl, 1}, data_dir),
        "user/user.tab");
  } else {
    // control_files_in returned a value and main_ini is empty, so main_cnf is set here.
    const std::string file = ctrl + "main.cnf";
    const SynchronetMainCnf cnf = parse_synchronet_main_cnf(control->main_cnf->bytes, file);
    board.board_name = cnf.name;
    board.facts.push_back({"board name", cnf.name, file + ": name"});
    order = cnf.date_order;
    data_dir = cnf.data_dir;
    base_source = file + ": data_dir";
    node_dir = board_path_named(file, control->main_cnf->trusted, "node path", {ctrl, 1},
                                cnf.first_node_dir);
    board.user_base.format = UserBaseFormat::kSynchronetDat;
    board.user_base.path = board_path(
        board_path_named(file, control->main_cnf->trusted, "data_dir", {ctrl, 1}, data_dir),
        "user/user.dat");
  }
  board.user_base.date_order = order.order;
  board.facts.push_back({"date order", std::string(date_order_name(order.order)), order.source});
  board.facts.push_back({"user base", board.user_base.path, base_source});

  const std::string node_ini = board_path(node_dir, "node.ini");
  // node.ini is optional, and without it the display directory comes from the default below.
  const std::optional<BoardFile> node = read_board_file(files, node_ini, kLargestIni);
  const std::optional<std::string> text_dir =
      node ? synchronet_node_text_dir(node->bytes) : std::nullopt;
  // A relative text_dir is resolved against ctrl, not against the node directory that holds
  // node.ini: "../text2/" gives ctrl/../text2/menu/.
  const std::string text =
      text_dir ? board_path_named(node_ini, node->trusted, "text_dir", {ctrl, 1}, *text_dir)
               : board_path(ctrl, "../text/");
  board.display_directory = with_final_slash(board_path(text, "menu/"));
  board.facts.push_back({"display directory", board.display_directory,
                         text_dir
                             ? node_ini + ": text_dir"
                             : "Synchronet's default ../text/ (no text_dir in " + node_ini + ")"});
  return board;
}

std::optional<DateOrder> synchronet_date_order_in_working_directory(InputFiles& files,
                                                                    bool before_version_320) {
  // The preference is the reverse of control_files_in: for an older user base main.cnf decides
  // even when a main.ini lies beside it, and main.ini is only the fallback.
  if (before_version_320) {
    if (const auto cnf = read_board_file(files, "main.cnf", kLargestMainCnf)) {
      return parse_synchronet_main_cnf(cnf->bytes, "main.cnf").date_order.order;
    }
  }
  if (const auto ini = read_board_file(files, "main.ini", kLargestIni)) {
    return parse_synchronet_main_ini(ini->bytes, "main.ini").date_order.order;
  }
  return std::nullopt;
}

}  // namespace quorbel
