// The progress lines of a run: the one place that knows the console's rows,
// their texts and their colours. Rows 1-3 hold the banner, row 4 the
// configuration step, row 5 the record pass, row 6 the average and the
// percentages, rows 8 and 9 the two screens. Row 7 is free for a line that a
// reader of another user base may want to show after its pass. Rows 10 to 12
// name the files only some runs write, row 13 closes a dry run.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "stats/record_progress.h"
#include "stats/user_pass.h"

namespace quorbel {

class Progress final : public RecordProgress {
 public:
  // In a dry run the screen lines say "Would create" instead of "Creating".
  explicit Progress(Console& console, bool dry_run = false)
      : console_(console), dry_run_(dry_run) {}

  // The banner and "Pulling data from configuration file ...", on the
  // terminal before the file is touched.
  void show_banner();
  // "Calculating age of user number N ..." on row 5. Redirected, the pass over
  // another package's base shows it once, for the last slot (finish_pass), so
  // that the output does not grow with the base.
  void record_reached(int record_number) override;
  // Before the pass: how it is shown depends on the kind of source.
  void start_pass(SourceKind kind) { source_kind_ = kind; }
  // After the pass over another package's user base, on row 7: how many
  // accounts the bulletin leaves out and why. The cursor goes back to where
  // the pass left it, for the average.
  void finish_pass(const PassTally& tally);
  // The average where the pass left the cursor, then the percentages step over it.
  void show_average_age(float average_age);
  // "Creating Ansi Screen: NAME" on row 8 and "Creating Mono Screen: NAME" on row 9.
  void show_ansi_screen(std::string_view file_name);
  void show_plain_screen(std::string_view file_name);
  // "Creating UTF-8 Screen: NAME" on row 10, "Creating Web Page: NAME" on row 11 and
  // "Creating Figures File: NAME" on row 12, each only in a run that writes it.
  void show_utf8_screen(std::string_view file_name);
  void show_web_page(std::string_view file_name);
  void show_figures_file(std::string_view file_name);
  // "Dry run: nothing was written." on row 13.
  void show_dry_run_end();

 private:
  // "Calculating age of user number N ...", N as printed_number shows it
  // (" 1234 "), counted up in decimal from the last one instead of converted
  // anew for every record.
  class RecordLine {
   public:
    RecordLine();
    std::string_view text_for(int record_number) {
      // Nine times in ten only the last digit moves.
      if (record_number == number_ + 1 && number_ >= 0 && record_number <= kLargestCounted &&
          chars_[end_ - kLastDigitFromEnd] != '9') {
        ++chars_[end_ - kLastDigitFromEnd];
        number_ = record_number;
        return {chars_, end_};
      }
      return carry_or_convert(record_number);
    }
    // The parts of the line as shown in their colours: label, number, ellipsis.
    static constexpr std::size_t kLabelSize = 30;
    static constexpr std::size_t kEllipsisSize = 3;

   private:
    std::string_view carry_or_convert(int record_number);
    void set(std::string_view number_text);

    // Up to here the float printed_number takes is whole and in fixed form.
    static constexpr int kLargestCounted = 9999999;
    // The longest printed_number has 15 characters.
    static constexpr std::size_t kSize = kLabelSize + 15 + kEllipsisSize;
    // The last digit stands before the number's trailing blank and the ellipsis.
    static constexpr std::size_t kLastDigitFromEnd = kEllipsisSize + 2;
    char chars_[kSize];
    std::size_t end_ = 0;  // the line is chars_[0] to chars_[end_]
    int number_ = 0;       // the number the line shows; negative: not counted from
  };

  // `what`: "Ansi Screen", after "Creating " or "Would create ".
  void show_screen(int row, std::string_view what, std::string_view file_name);

  void show_left_out(const LeftOut& left_out);

  Console& console_;
  bool dry_run_;
  RecordLine record_line_;
  SourceKind source_kind_ = SourceKind::kBoardUserFile;
  // Redirected over a package's base: the last slot reached, not yet shown.
  std::optional<int> unshown_record_;
};

}  // namespace quorbel
