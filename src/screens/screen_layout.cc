#include "screens/screen_layout.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/arithmetic.h"
#include "common/number_format.h"
#include "common/run_failure.h"
#include "common/version.h"

namespace quorbel {
namespace {

// Code page 437 line characters, one byte each.
constexpr char kTopLeft = '\xDA';      // 218
constexpr char kTopRight = '\xBF';     // 191
constexpr char kBottomLeft = '\xC0';   // 192
constexpr char kBottomRight = '\xD9';  // 217
constexpr char kRule = '\xC4';         // 196
constexpr char kBorder = '\xB3';       // 179
constexpr char kRuleLeft = '\xC3';     // 195
constexpr char kRuleRight = '\xB4';    // 180
constexpr char kTeeDown = '\xC2';      // 194
constexpr char kCross = '\xC5';        // 197
constexpr char kTeeUp = '\xC1';        // 193
constexpr char kBarUnit = '\xDF';      // 223, upper half block

constexpr std::size_t kInteriorWidth = 76;
constexpr std::size_t kLabelWidth = 13;
constexpr std::size_t kCountWidth = 8;
constexpr std::size_t kBarCellWidth = 53;
constexpr double kTitleRoom = 52;     // interior width less " presents CALLERS BY AGE"
constexpr double kCountTextRoom = 7;  // count cell less its trailing blank
constexpr double kBarRoom = 46;       // bar units plus the blanks that follow them
constexpr std::size_t kCreditIndent = 16;
constexpr std::size_t kLongestLine = 32767;

// Appends pieces to the screen and closes each line with CR LF, refusing a
// line that grows beyond what one text may hold.
class ScreenText {
 public:
  explicit ScreenText(std::size_t expected_size) { screen_.reserve(expected_size); }

  void text(std::string_view piece) { screen_.append(piece); }
  void repeat(std::size_t count, char byte) { screen_.append(count, byte); }

  // A computed number of bytes; a negative count cannot be laid out.
  void repeat_computed(double count, char byte) {
    if (count < 0) throw RunFailure(Failure::kIllegalFunctionCall, FailureSite::kComposeScreen);
    repeat(static_cast<std::size_t>(to_int16(count, FailureSite::kComposeScreen)), byte);
  }

  // `configuration_line`: the line of QUORBEL.CFG this line shows, 0 for none.
  void end_line(int configuration_line = 0) {
    if (screen_.size() - line_start_ > kLongestLine) {
      throw RunFailure(
          Failure::kIllegalFunctionCall, FailureSite::kComposeScreen,
          line_context(FailureCause::kScreenLineTooLong, "", configuration_line, kLongestLine));
    }
    screen_.append("\r\n");
    line_start_ = screen_.size();
  }

  std::string take() { return std::move(screen_); }

 private:
  std::string screen_;
  std::size_t line_start_ = 0;
};

// Blank, left end, the three cell rules joined by `joint`, right end.
void rule_line(ScreenText& screen, char left, char joint, char right) {
  screen.text(" ");
  screen.repeat(1, left);
  screen.repeat(kLabelWidth, kRule);
  screen.repeat(1, joint);
  screen.repeat(kCountWidth, kRule);
  screen.repeat(1, joint);
  screen.repeat(kBarCellWidth, kRule);
  screen.repeat(1, right);
  screen.end_line();
}

void title_row(ScreenText& screen, const std::string& board_name, const AnsiPalette& palette) {
  // Past the room the indent would be negative, which cannot be laid out.
  if (static_cast<double>(board_name.size()) > kTitleRoom) {
    throw RunFailure(Failure::kIllegalFunctionCall, FailureSite::kComposeScreen,
                     line_context(FailureCause::kBoardNameTooLong, "", kBoardNameLine,
                                  static_cast<std::uint64_t>(kTitleRoom), board_name.size()));
  }
  const double indent = title_indent(board_name.size());
  const double fill = (kTitleRoom - static_cast<double>(board_name.size())) - indent;
  screen.text(" ");
  screen.repeat(1, kBorder);
  screen.repeat_computed(indent, ' ');
  screen.text(palette.cyan);
  screen.text(board_name);
  screen.text(palette.white);
  screen.text(" presents CALLERS BY AGE");
  screen.repeat_computed(fill, ' ');
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.end_line();
}

void heading_row(ScreenText& screen, const AnsiPalette& palette) {
  screen.text(" ");
  screen.repeat(1, kBorder);
  screen.text(palette.yellow);
  screen.text("  Age Group  ");
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.text(palette.yellow);
  screen.text(" Number ");
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.repeat(21, ' ');
  screen.text(palette.yellow);
  screen.text("Percentage");
  screen.repeat(22, ' ');
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.end_line();
}

void group_row(ScreenText& screen, const AgeGroup& group, const GroupStats& stats,
               const std::string& bar_colour, const AnsiPalette& palette) {
  const std::string count = count_text(stats.count);
  screen.text(" ");
  screen.repeat(1, kBorder);
  screen.text(palette.cyan);
  screen.text(group.label);
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.repeat_computed(kCountTextRoom - static_cast<double>(count.size()), ' ');
  screen.text(palette.white);
  screen.text(count);
  screen.text(" ");
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.text(" ");
  screen.text(bar_colour);
  screen.repeat_computed(stats.bar_length, kBarUnit);
  screen.repeat_computed(kBarRoom - static_cast<double>(stats.bar_length), ' ');
  screen.text(palette.red);
  screen.text(percent_field(stats.percent));
  screen.text("% ");
  screen.text(palette.blue);
  screen.repeat(1, kBorder);
  screen.end_line();
}

}  // namespace

float title_indent(std::size_t board_name_length) {
  return static_cast<float>(std::floor((kTitleRoom - static_cast<double>(board_name_length)) / 2));
}

std::string compose_screen(const Configuration& configuration, const GroupTable& groups,
                           const AnsiPalette& palette) {
  // Fixed part of an ANSI screen is about 2,100 bytes; leave room for the configured texts.
  ScreenText screen(2400 + configuration.top_line.size() + configuration.bottom_line.size() +
                    configuration.board_name.size());

  screen.text(palette.white);
  screen.text(configuration.top_line);
  screen.end_line(kTopLineLine);

  screen.text(" ");
  screen.text(palette.blue);
  screen.repeat(1, kTopLeft);
  screen.repeat(kInteriorWidth, kRule);
  screen.repeat(1, kTopRight);
  screen.end_line();

  title_row(screen, configuration.board_name, palette);
  rule_line(screen, kRuleLeft, kTeeDown, kRuleRight);
  heading_row(screen, palette);
  rule_line(screen, kRuleLeft, kCross, kRuleRight);

  // Bars alternate green and magenta, starting with green in the first group.
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const std::string& bar_colour = k % 2 == 0 ? palette.green : palette.magenta;
    group_row(screen, age_groups[k], groups[k], bar_colour, palette);
  }

  rule_line(screen, kBottomLeft, kTeeUp, kBottomRight);

  screen.repeat(kCreditIndent, ' ');
  screen.text(palette.dark_grey);
  screen.text(kNameAndVersion);
  screen.text(kCreditText);
  screen.end_line();

  screen.text(palette.white);
  screen.text(configuration.bottom_line);
  screen.end_line(kBottomLineLine);

  return screen.take();
}

}  // namespace quorbel
