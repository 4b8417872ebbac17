/*
 * Writes each progress line through the Console by placing the cursor, choosing a colour and
 * sending the pieces of text. The record pass calls record_reached for its records, and
 * source_kind_, set by start_pass before the pass, decides whether redirected output gets each of
 * those lines or just the last. finish_pass belongs between the pass and show_average_age, because
 * the average is written wherever the cursor stands. Steps that may be followed by a slow file end
 * with a flush.
 */
#include "console/progress.h"

#include <string>

#include "common/number_format.h"
#include "common/version.h"

namespace quorbel {
namespace {

// The PC text colours of the progress lines.
constexpr int kBlack = 0;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kBrightWhite = 15;

constexpr int kConfigurationRow = 4;
constexpr int kRecordRow = 5;
// Has to be the row below kRecordRow: the average lands there after the pass, and the percentages
// line then covers it.
constexpr int kPercentagesRow = 6;
constexpr int kLeftOutRow = 7;
constexpr int kAnsiScreenRow = 8;
constexpr int kPlainScreenRow = 9;
constexpr int kUtf8ScreenRow = 10;
constexpr int kWebPageRow = 11;
constexpr int kFiguresFileRow = 12;
constexpr int kDryRunEndRow = 13;

}  // namespace

// The label is stored once and not touched again. Starting from " 0 " with number_ at 0 lets
// record 1 be counted up like any later one, without a conversion.
Progress::RecordLine::RecordLine() {
  std::string_view("Calculating age of user number").copy(chars_, kLabelSize);
  set(" 0 ");
}

// Takes the number with its blanks, at most the 15 characters that kSize leaves for it. For " 1234
// " end_ becomes 30 + 6 + 3 = 39.
void Progress::RecordLine::set(std::string_view number_text) {
  number_text.copy(chars_ + kLabelSize, number_text.size());
  end_ = kLabelSize + number_text.size();
  std::string_view("...").copy(chars_ + end_, kEllipsisSize);
  end_ += kEllipsisSize;
}

// Handles what text_for cannot do by raising one digit. From 199 to 200 both nines turn to 0 and
// the 1 becomes 2. From 999 to 1000 the loop runs into the sign blank at kLabelSize, so the longer
// number is converted by set. The returned view points into chars_, so the next call changes its
// text.
std::string_view Progress::RecordLine::carry_or_convert(int record_number) {
  // The digits stand after the number's sign blank, up to its trailing blank.
  std::size_t digit = end_ - kLastDigitFromEnd;
  if (number_ >= 0 && record_number == number_ + 1 && record_number <= kLargestCounted) {
    while (digit > kLabelSize && chars_[digit] == '9') chars_[digit--] = '0';
  }
  // The step is tested again because the loop is skipped, not left, for a jump: without the test,
  // going from 42 to 50 would raise the 2.
  if (digit > kLabelSize && number_ >= 0 && record_number == number_ + 1 &&
      record_number <= kLargestCounted) {
    ++chars_[digit];
  } else {
    // Another step, or one more digit: converted afresh.
    set(printed_number(static_cast<float>(record_number)));
  }
  // Kept on both paths, so counting goes on from a converted number too.
  number_ = record_number;
  return {chars_, end_};
}

void Progress::show_banner() {
  // Clearing homes the cursor, so the three lines below fill rows 1 to 3.
  console_.clear_screen();
  console_.set_colour(kLightCyan, kBlack);
  console_.write_line(kNameAndVersion);
  console_.write_line("Callers by age bulletin generator");
  console_.write_line("");
  console_.move_cursor(kConfigurationRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line("Pulling data from configuration file ...");
  // Shown before the file is touched, however long the file takes to answer.
  console_.flush();
}

void Progress::record_reached(int record_number) {
  if (console_.redirected() && source_kind_ == SourceKind::kPackageBase) {
    // Only the number is kept; its text is built once, in finish_pass.
    unshown_record_ = record_number;
    return;
  }
  const std::string_view line = record_line_.text_for(record_number);
  // Colours and rows do not show in a stream: the line goes out whole.
  if (console_.redirected()) {
    console_.write_own_line(line);
    return;
  }
  console_.move_cursor(kRecordRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write(line.substr(0, RecordLine::kLabelSize));
  console_.set_colour(kLightCyan, kBlack);
  // The middle piece is the number with both blanks: for a line of 39 characters, 39 - 30 - 3 = 6,
  // as in " 1234 ".
  console_.write(line.substr(RecordLine::kLabelSize,
                             line.size() - RecordLine::kLabelSize - RecordLine::kEllipsisSize));
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line(line.substr(line.size() - RecordLine::kEllipsisSize));
}

void Progress::finish_pass(const PassTally& tally) {
  if (source_kind_ != SourceKind::kPackageBase) return;
  // Set only when redirected and only if a slot was reached, so a terminal or an empty base goes
  // straight to the line of left out accounts.
  if (unshown_record_) {
    console_.write_line(record_line_.text_for(*unshown_record_));
    unshown_record_.reset();
  }
  show_left_out(tally.left_out);
}

void Progress::show_left_out(const LeftOut& left_out) {
  console_.move_cursor(kLeftOutRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write("Left out:");
  console_.set_colour(kLightCyan, kBlack);
  console_.write(" " + std::to_string(left_out.not_counted) + " ");
  console_.set_colour(kBrightWhite, kBlack);
  console_.write("deleted or inactive,");
  console_.set_colour(kLightCyan, kBlack);
  console_.write(" " + std::to_string(left_out.no_birth_date) + " ");
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line("without a valid birth date");
  // Row 6, column 1 is where the last record line left the cursor, and show_average_age relies on
  // it.
  console_.move_cursor(kRecordRow + 1, 1);
}

// Does not place the cursor for the average. The percentages text has 27 characters, more than the
// 15 of the longest number, so nothing of the average shows behind it.
void Progress::show_average_age(float average_age) {
  console_.write_line(printed_number(average_age));
  console_.move_cursor(kPercentagesRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line("Calculating percentages ...");
}

void Progress::show_ansi_screen(std::string_view file_name) {
  show_screen(kAnsiScreenRow, "Ansi Screen", file_name);
}

void Progress::show_plain_screen(std::string_view file_name) {
  show_screen(kPlainScreenRow, "Mono Screen", file_name);
}

void Progress::show_utf8_screen(std::string_view file_name) {
  show_screen(kUtf8ScreenRow, "UTF-8 Screen", file_name);
}

void Progress::show_web_page(std::string_view file_name) {
  show_screen(kWebPageRow, "Web Page", file_name);
}

void Progress::show_figures_file(std::string_view file_name) {
  show_screen(kFiguresFileRow, "Figures File", file_name);
}

void Progress::show_dry_run_end() {
  console_.move_cursor(kDryRunEndRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line("Dry run: nothing was written.");
  console_.flush();
}

// Shared by all lines that name a file; the callers differ only in row and description. The name
// stands out in green behind the white label.
void Progress::show_screen(int row, std::string_view what, std::string_view file_name) {
  console_.move_cursor(row, 1);
  console_.set_colour(kBrightWhite, kBlack);
  // The copy into a std::string gives + an operand it accepts, since the other parts are character
  // arrays.
  console_.write((dry_run_ ? "Would create " : "Creating ") + std::string(what) + ": ");
  console_.set_colour(kLightGreen, kBlack);
  console_.write_line(file_name);
  // Shown before the screen is written, however long the disk takes.
  console_.flush();
}

}  // namespace quorbel
