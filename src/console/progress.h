// The progress lines of a run: the one place that knows the console's rows,
// their texts and their colours. Rows 1-3 hold the banner, row 4 the
// configuration step, row 5 the record pass, row 6 the average and the
// percentages, rows 8 and 9 the two screens. Row 7 is free for a line that a
// reader of another user base may want to show after its pass.
#pragma once

#include <string_view>

#include "console/console.h"
#include "sources/user_base_tally.h"
#include "stats/record_progress.h"

namespace quorbel {

class Progress final : public RecordProgress {
 public:
  explicit Progress(Console& console) : console_(console) {}

  // The banner and "Pulling data from configuration file ...", on the
  // terminal before the file is touched.
  void show_banner();
  // "Calculating age of user number N ..." on row 5.
  void record_reached(int record_number) override;
  // After the pass over another package's user base, on row 7: how many
  // accounts the bulletin leaves out and why. The cursor goes back to where
  // the pass left it, for the average.
  void show_left_out(const LeftOut& left_out);
  // The average where the pass left the cursor, then the percentages step over it.
  void show_average_age(float average_age);
  // "Creating Ansi Screen: NAME" on row 8 and "Creating Mono Screen: NAME" on row 9.
  void show_ansi_screen(std::string_view file_name);
  void show_plain_screen(std::string_view file_name);

 private:
  // The record number as printed_number shows it (" 1234 "), counted up in
  // decimal from the last one instead of converted anew for every record.
  class RecordNumberText {
   public:
    RecordNumberText();
    std::string_view text_for(int record_number) {
      // Nine times in ten only the last digit moves.
      if (record_number == number_ + 1 && number_ >= 0 && record_number <= kLargestCounted &&
          chars_[kSize - 2] != '9') {
        ++chars_[kSize - 2];
        number_ = record_number;
        return {chars_ + start_, static_cast<std::size_t>(kSize - start_)};
      }
      return carry_or_convert(record_number);
    }

   private:
    std::string_view carry_or_convert(int record_number);
    void set(std::string_view text);

    // Up to here the float printed_number takes is whole and in fixed form.
    static constexpr int kLargestCounted = 9999999;
    static constexpr int kSize = 16;  // the longest printed_number has 15 characters
    char chars_[kSize];
    int start_ = kSize;  // the text is chars_[start_] to the end: sign, digits, blank
    int number_ = 0;     // the number the text shows; negative: not counted from
  };

  void show_screen(int row, std::string_view label, std::string_view file_name);

  Console& console_;
  RecordNumberText record_number_text_;
};

}  // namespace quorbel
