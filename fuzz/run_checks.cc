/*
 * Runs a board through the real run() on an in-memory platform, once redirected and once as a
 * terminal, and aborts on the first broken rule. The configuration is also read on its own, which
 * tells the checks which failure to expect or which screen names and texts to look for. Each run
 * is checked alone, then the two are compared. If the configuration holds an ESC or CAN byte, both
 * runs are repeated with those bytes exchanged and compared with the first pair. The outputs are
 * handed to the caller only after all comparisons, since that step moves them away.
 */
#include "run_checks.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "app/run.h"
#include "common/run_failure.h"
#include "config/configuration.h"
#include "screens/ansi_palette.h"
#include "support/fake_platform.h"
#include "support/without_palette.h"

namespace quorbel::fuzz {
namespace {

constexpr char kEscape = '\x1b';
// Swapped with ESC for the second look at a configuration: an ordinary byte
// that the line reader keeps and that no fixed text of the program contains.
constexpr char kCancel = '\x18';
// Both glyphs are three UTF-8 bytes long, and swap_glyphs() exchanges them where swap_bytes()
// exchanges the raw bytes.
constexpr std::string_view kEscapeGlyph = "\xe2\x86\x90";  // left arrow
constexpr std::string_view kCancelGlyph = "\xe2\x86\x91";  // up arrow
constexpr char kCtrlZ = '\x1a';
constexpr int kScreenLines = 21;
// Resets the colours and shows the cursor again; terminal output must end with exactly these
// bytes, after failed runs too.
constexpr std::string_view kTerminalRestore = "\x1b[0m\x1b[?25h";

bool contains(std::string_view text, char byte) {
  return text.find(byte) != std::string_view::npos;
}

// A FakePlatform whose user file has the board's bytes under whatever name
// the configuration gives it.
class BoardPlatform : public FakePlatform {
 public:
  // The files are copied because a run changes them, while the user file and database callback are
  // held by reference, so the board must outlive the platform. The configuration is assigned after
  // the other files and replaces an entry of the same name.
  explicit BoardPlatform(const Board& board)
      : user_file_(board.user_file), database_(board.database) {
    files = board.other_files;
    files["QUORBEL.CFG"] = board.configuration;
    if (board.user_base) files[board.user_base->path] = board.user_file;
  }

  // try_emplace leaves an existing entry alone, so the board's bytes appear only at a path that
  // has no file yet. A later open of that path finds the file as it then stands.
  std::unique_ptr<InputFile> open_or_create(const std::string& path) override {
    files.try_emplace(path, user_file_);
    return FakePlatform::open_or_create(path);
  }

  void read_database(const std::string& path, const std::vector<std::string>& plain_tables,
                     const DatabaseReading& reading) override {
    if (!database_) FakePlatform::read_database(path, plain_tables, reading);
    database_(plain_tables, reading);
  }

 private:
  const std::string& user_file_;
  const std::function<void(const std::vector<std::string>&, const DatabaseReading&)>& database_;
};

struct RunResult {
  int status;
  std::string stdout_bytes;
  std::map<std::string, std::string> files;
  int keys_waited;
  int open_replacements;
  int finished_replacements;
};

// Standard input and output switch together, so a run is either fully interactive or fully
// redirected. The results are moved out before the platform is destroyed.
RunResult run_board(const Board& board, bool terminal) {
  BoardPlatform platform(board);
  platform.stdout_terminal = terminal;
  platform.stdin_terminal = terminal;
  RunOptions options;
  options.user_base = board.user_base;
  const int status = run(platform, options);
  return {status,
          std::move(platform.stdout_bytes),
          std::move(platform.files),
          platform.keys_waited,
          platform.open_replacements,
          platform.finished_replacements};
}

// The configuration as the run reads it, or the failure number that reading it gives.
struct ConfigurationRead {
  std::optional<Configuration> configuration;
  int failure = 0;
};

// Reads on a separate platform, so nothing here can affect the checked runs. Only RunFailure is
// turned into a number; another exception passes through to the caller.
ConfigurationRead read_board_configuration(const Board& board) {
  FakePlatform platform;
  platform.files["QUORBEL.CFG"] = board.configuration;
  try {
    return {read_configuration(platform), 0};
  } catch (const RunFailure& failure) {
    return {std::nullopt, failure.number()};
  }
}

// The length of the console sequence at `at`: ESC "[", an optional "?",
// digits and semicolons, and one of m H J l h as the final byte; 0 if none.
std::size_t console_sequence_length(std::string_view bytes, std::size_t at) {
  // For ESC "[37m" at 0, the scan passes "[", "3" and "7", stops at "m" with end 4, and returns 5.
  std::size_t end = at + 1;
  if (end >= bytes.size() || bytes[end] != '[') return 0;
  ++end;
  if (end < bytes.size() && bytes[end] == '?') ++end;
  while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
    ++end;
  }
  // A sequence cut off by the end of the output counts as none.
  if (end >= bytes.size()) return 0;
  const std::string_view finals = "mHJlh";
  return finals.find(bytes[end]) == std::string_view::npos ? 0 : end + 1 - at;
}

// The length of the UTF-8 character at `at`, or 0 when it is not well formed.
std::size_t utf8_length(std::string_view bytes, std::size_t at) {
  // Leads 0x80 to 0xC1 and those from 0xF0 up give 0, so four-byte characters are refused. The
  // left arrow, E2 86 90, has a three-byte lead and two continuation bytes and gives 3.
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                                                           : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// On a terminal every configured byte is drawn as its glyph: the only control
// bytes the terminal gets are the console's own sequences.
void check_terminal_output(std::string_view bytes) {
  // Each step needs a length above 0, and require() aborts otherwise, so the loop always advances.
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] == kEscape) {
      const std::size_t length = console_sequence_length(bytes, at);
      require(length > 0, "terminal output has an ESC that is not a console sequence");
      at += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes[at]);
    // CR and LF fail here too, so line changes on a terminal must come from cursor sequences.
    require(byte >= 0x20 && byte != 0x7F, "terminal output has a raw control byte");
    const std::size_t length = utf8_length(bytes, at);
    require(length > 0, "terminal output is not UTF-8");
    at += length;
  }
  require(bytes.ends_with(kTerminalRestore), "terminal output does not end by restoring it");
}

// Redirected output copies the configured screen base byte for byte into the
// two "Creating" lines and sends no escape sequence of its own.
void check_redirected_output(std::string bytes, const std::optional<Configuration>& configuration) {
  // The text is taken by value because the configured names are cut out of it, leaving any
  // remaining ESC to be one the run added. The search resumes at the cut, and the extension keeps
  // the searched name from being empty, so the loop ends.
  if (configuration && contains(configuration->screen_base, kEscape)) {
    for (const char* extension : {".ANS", ".BBS"}) {
      const std::string shown = configuration->screen_base + extension;
      for (std::size_t at = bytes.find(shown); at != std::string::npos;
           at = bytes.find(shown, at)) {
        bytes.erase(at, shown.size());
      }
    }
  }
  require(!contains(bytes, kEscape), "redirected output has an ESC");
}

std::size_t count_line_ends(std::string_view screen) {
  std::size_t count = 0;
  // Stepping past both bytes counts "\r\n\r\n" as two line ends.
  for (std::size_t at = screen.find("\r\n"); at != std::string_view::npos;
       at = screen.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

// A failed run may leave either screen missing, but a screen that exists is checked whatever the
// status.
void check_screens(const RunResult& result, const Configuration& configuration) {
  const auto ansi = result.files.find(configuration.screen_base + ".ANS");
  const auto plain = result.files.find(configuration.screen_base + ".BBS");
  if (result.status == 0) {
    require(ansi != result.files.end() && plain != result.files.end(),
            "a complete run did not write both screens");
  }
  // These configured texts can bring their own control bytes into the screens. An ESC in them
  // lifts the ESC and colour comparisons, and a CR lifts the line count, since it could pair with
  // an LF and form an extra line end.
  const std::string texts =
      configuration.top_line + configuration.board_name + configuration.bottom_line;
  const bool texts_have_escape = contains(texts, kEscape);
  const bool texts_have_return = contains(texts, '\r');

  if (ansi != result.files.end()) {
    require(ansi->second.starts_with("\x1b[37m"), "the ANSI screen does not begin with ESC[37m");
    require(texts_have_return || count_line_ends(ansi->second) == kScreenLines,
            "the ANSI screen does not have 21 lines");
  }
  if (plain != result.files.end()) {
    require(!contains(plain->second, kCtrlZ), "the plain screen has a Ctrl-Z");
    require(texts_have_escape || !contains(plain->second, kEscape), "the plain screen has an ESC");
    require(texts_have_return || count_line_ends(plain->second) == kScreenLines,
            "the plain screen does not have 21 lines");
  }
  if (ansi != result.files.end() && plain != result.files.end() && !texts_have_escape) {
    const std::optional<std::string> uncoloured = without_palette(ansi->second);
    require(uncoloured.has_value(), "the ANSI screen has an ESC that is not a palette sequence");
    require(*uncoloured == plain->second,
            "the ANSI screen without its colours is not the plain screen");
  }
}

void check_run(const RunResult& result, const ConfigurationRead& read, bool terminal) {
  // failure_text() answers "Unprintable error" for a number it has no text for, which is how an
  // unknown status is recognised.
  require(result.status == 0 || failure_text(result.status) != "Unprintable error",
          "the exit status is neither 0 nor a failure number");
  require(read.failure == 0 || result.status == read.failure,
          "the run did not stop with the configuration's failure");
  require(result.open_replacements == 0, "a screen replacement was left open");
  // A complete run finishes one replacement and a failed run none, so a failure must not put new
  // screens in place.
  require(result.finished_replacements == (result.status == 0 ? 1 : 0),
          "the replacements were not finished exactly once after a complete run");
  // One key is waited for when a terminal run fails, and none in the other three cases.
  require(result.keys_waited == (terminal && result.status != 0 ? 1 : 0),
          "the key prompt was shown when it should not be, or not shown when it should");
  if (terminal) {
    check_terminal_output(result.stdout_bytes);
  } else {
    check_redirected_output(result.stdout_bytes, read.configuration);
    require(result.status == 0 ||
                result.stdout_bytes.find(" in module QUORBL11 at address ") != std::string::npos,
            "a failed run did not report its failure");
  }
  if (read.configuration) check_screens(result, *read.configuration);
}

// Applying the swap twice gives the text back, so either side of a comparison may be the swapped
// one.
std::string swap_bytes(std::string text) {
  for (char& byte : text) {
    if (byte == kEscape) {
      byte = kCancel;
    } else if (byte == kCancel) {
      byte = kEscape;
    }
  }
  return text;
}

// Other bytes are copied one at a time. That cannot split a character wrongly, because the arrows'
// lead byte E2 does not occur inside another well-formed UTF-8 character.
std::string swap_glyphs(std::string_view text) {
  std::string swapped;
  swapped.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kEscapeGlyph)) {
      swapped += kCancelGlyph;
      at += kEscapeGlyph.size();
    } else if (rest.starts_with(kCancelGlyph)) {
      swapped += kEscapeGlyph;
      at += kCancelGlyph.size();
    } else {
      swapped += text[at++];
    }
  }
  return swapped;
}

struct BoardRuns {
  ConfigurationRead read;
  RunResult redirected;
  RunResult on_terminal;
};

// Each run is checked alone first, so a broken rule is reported by its own name before the two
// runs are compared. The file comparison covers every path and all contents, not just the screens.
BoardRuns check_runs(const Board& board) {
  BoardRuns runs{read_board_configuration(board), run_board(board, false), run_board(board, true)};
  check_run(runs.redirected, runs.read, false);
  check_run(runs.on_terminal, runs.read, true);
  // The console is the only thing that differs; the run's outcome may not.
  require(runs.redirected.status == runs.on_terminal.status,
          "the terminal changed the exit status");
  require(runs.redirected.files == runs.on_terminal.files, "the terminal changed the files");
  return runs;
}

// A configured ESC is an ordinary byte to the run: with every ESC and CAN of
// the configuration swapped, everything the run writes is the same with those
// two swapped (their glyphs on the terminal). An ESC the run sent itself, or
// a configured one the console obeyed, breaks the likeness.
void check_escape_likeness(const Board& board, const BoardRuns& original) {
  Board swapped_board = board;
  swapped_board.configuration = swap_bytes(board.configuration);
  // Calling check_runs() rather than check_board() holds the swapped board to all the ordinary
  // rules without starting another swap.
  const BoardRuns swapped = check_runs(swapped_board);
  require(swapped.redirected.status == original.redirected.status,
          "swapping ESC and CAN changed the exit status");
  require(swapped.redirected.stdout_bytes == swap_bytes(original.redirected.stdout_bytes),
          "swapping ESC and CAN changed the redirected output otherwise");
  require(swapped.on_terminal.stdout_bytes == swap_glyphs(original.on_terminal.stdout_bytes),
          "swapping ESC and CAN changed the terminal output otherwise");
  // Without a configuration there is no screen name to look up.
  if (!original.read.configuration) return;
  const std::string plain = original.read.configuration->screen_base + ".BBS";
  const auto original_plain = original.redirected.files.find(plain);
  // The screen base may itself hold ESC or CAN, so the swapped run writes under the swapped name.
  const auto swapped_plain = swapped.redirected.files.find(swap_bytes(plain));
  // Must come before the contents are compared: it ensures that if the original screen exists, the
  // swapped one does too and its iterator can be dereferenced.
  require((original_plain == original.redirected.files.end()) ==
              (swapped_plain == swapped.redirected.files.end()),
          "swapping ESC and CAN changed whether the plain screen was written");
  if (original_plain != original.redirected.files.end()) {
    require(swapped_plain->second == swap_bytes(original_plain->second),
            "swapping ESC and CAN changed the plain screen otherwise");
  }
}

}  // namespace

// An ordinary function rather than assert(), so the rules still hold in builds that define NDEBUG.
void require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "run check failed: %s\n", rule);
  std::abort();
}

BoardOutcome check_board(const Board& board) {
  BoardRuns runs = check_runs(board);
  // Without either byte the swap would change nothing, so such a board costs two runs instead of
  // four.
  if (contains(board.configuration, kEscape) || contains(board.configuration, kCancel)) {
    check_escape_likeness(board, runs);
  }
  // Moving the output out empties it in runs, so this has to follow the likeness check, which
  // still reads it.
  BoardOutcome outcome{runs.redirected.status, std::move(runs.redirected.stdout_bytes),
                       std::nullopt};
  // The plain screen stays empty in the outcome if the configuration could not be read or the run
  // left no such file.
  if (runs.read.configuration) {
    const auto plain = runs.redirected.files.find(runs.read.configuration->screen_base + ".BBS");
    if (plain != runs.redirected.files.end()) outcome.plain_screen = std::move(plain->second);
  }
  return outcome;
}

}  // namespace quorbel::fuzz
