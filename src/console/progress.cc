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
constexpr int kPercentagesRow = 6;
constexpr int kLeftOutRow = 7;
constexpr int kAnsiScreenRow = 8;
constexpr int kPlainScreenRow = 9;

}  // namespace

Progress::RecordNumberText::RecordNumberText() { set(" 0 "); }

void Progress::RecordNumberText::set(std::string_view text) {
  start_ = kSize - static_cast<int>(text.size());
  text.copy(chars_ + start_, text.size());
}

std::string_view Progress::RecordNumberText::carry_or_convert(int record_number) {
  if (number_ >= 0 && record_number == number_ + 1 && record_number <= kLargestCounted) {
    // The digits stand from start_ + 1 to the trailing blank.
    int digit = kSize - 2;
    while (digit > start_ && chars_[digit] == '9') chars_[digit--] = '0';
    if (digit == start_) {
      chars_[digit] = '1';
      chars_[--start_] = ' ';
    } else {
      ++chars_[digit];
    }
  } else {
    set(printed_number(static_cast<float>(record_number)));
  }
  number_ = record_number;
  return {chars_ + start_, static_cast<std::size_t>(kSize - start_)};
}

void Progress::show_banner() {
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
  console_.move_cursor(kRecordRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write("Calculating age of user number");
  console_.set_colour(kLightCyan, kBlack);
  console_.write(record_number_text_.text_for(record_number));
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line("...");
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
  console_.move_cursor(kRecordRow + 1, 1);
}

void Progress::show_average_age(float average_age) {
  console_.write_line(printed_number(average_age));
  console_.move_cursor(kPercentagesRow, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write_line("Calculating percentages ...");
}

void Progress::show_ansi_screen(std::string_view file_name) {
  show_screen(kAnsiScreenRow, "Creating Ansi Screen: ", file_name);
}

void Progress::show_plain_screen(std::string_view file_name) {
  show_screen(kPlainScreenRow, "Creating Mono Screen: ", file_name);
}

void Progress::show_screen(int row, std::string_view label, std::string_view file_name) {
  console_.move_cursor(row, 1);
  console_.set_colour(kBrightWhite, kBlack);
  console_.write(label);
  console_.set_colour(kLightGreen, kBlack);
  console_.write_line(file_name);
  // Shown before the screen is written, however long the disk takes.
  console_.flush();
}

}  // namespace quorbel
