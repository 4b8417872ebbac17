/*
 * Drives Progress through a Console on a FakePlatform and compares what comes out. Redirected, the
 * tests compare the bytes of standard output; with stdout_terminal set, they read the cells of the
 * console's Display. Most feed a USERS.DAT image or a list of slots to tally_users, which reports
 * the records to progress, and some go on to the average through derive_figures. Output can wait
 * in the console, so it is flushed before the bytes are compared.
 */
#include "console/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/number_format.h"
#include "console/console.h"
#include "sources/user_record.h"
#include "sources/users_dat.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/listed_source.h"

namespace quorbel {
namespace {

// Late in the year, so that people born on 01-01 have had their birthday and their age is the
// plain difference of years: 2026 - 1990 = 36.
constexpr CalendarDate kToday{2026, 12, 22};

// Filler that would stop the run if it were read as a date.
std::string user_file(const std::vector<std::string>& birth_dates) {
  return user_file_with(birth_dates, '%');
}

// Valid for whole numbers that are printed in full, with one blank on each side; the CR LF is the
// line end of redirected output.
std::string progress_line(int record_number) {
  return "Calculating age of user number " + std::to_string(record_number) + " ...\r\n";
}

// The record pass and the statistics shown through the console, redirected.
class ProgressTest : public testing::Test {
 protected:
  void read() { tally = tally_users(*open_users_dat(platform, "", kToday), progress); }
  // The figures are derived before show_average_age is entered, so a failure there leaves the
  // output as the pass left it.
  void finish() { progress.show_average_age(derive_figures(tally).average_age); }

  std::string console_output() {
    console.flush();
    return platform.stdout_bytes;
  }

  // The order of the members matters: console refers to platform and progress to console, so each
  // is built after the one it uses and destroyed before it.
  FakePlatform platform;
  Console console{platform, platform};
  Progress progress{console};
  PassTally tally;
};

TEST_F(ProgressTest, EveryRecordGetsItsLine) {
  // A date in a later month-day than today's, a blank one and one without the trailing blank: the
  // line depends on the record being reached, not on its date.
  platform.files["USERS.DAT"] =
      user_file({"03-15-85 ", "12-23-26 ", std::string(9, ' '), "01-01-26"});
  read();
  EXPECT_EQ(console_output(),
            progress_line(1) + progress_line(2) + progress_line(3) + progress_line(4));
}

TEST_F(ProgressTest, AverageThenPercentagesFollowThePass) {
  // The 232 bytes behind the third record must neither get a line nor enter the average.
  platform.files["USERS.DAT"] =
      user_file({"01-01-90 ", "01-01-80 ", "01-01-70 "}) + std::string(232, '%');
  read();
  finish();
  // (36 + 46 + 56) / 3
  EXPECT_EQ(console_output(), progress_line(1) + progress_line(2) + progress_line(3) +
                                  " 46 \r\nCalculating percentages ...\r\n");
}

TEST(ProgressAverageTest, AverageIsPrintedLikeEveryConsoleNumber) {
  struct Case {
    std::vector<float> ages;
    std::string output;
  };
  // The second case shows that the ages are summed as floats: 16777216 / 4 is 4194304, while an
  // exact sum would give 4194304.75.
  for (const Case& c :
       {Case{{30, 31}, " 30.5 \r\nCalculating percentages ...\r\n"},
        // 2^24 + 1 rounds back to 2^24 after every addition.
        Case{{16777216, 1, 1, 1}, " 4194304 \r\nCalculating percentages ...\r\n"}}) {
    // A platform for each case, so that its output holds nothing of the case before.
    FakePlatform fresh;
    Console fresh_console(fresh, fresh);
    Progress fresh_progress(fresh_console);
    fresh_progress.show_average_age(derive_figures(tally_of_ages(c.ages)).average_age);
    fresh_console.flush();
    EXPECT_EQ(fresh.stdout_bytes, c.output);
  }
}

TEST_F(ProgressTest, NoUserIsOverflowBeforeAnythingIsShown) {
  // The file is there but has no record, so the pass shows no line and the failure in finish()
  // must come before the first write.
  platform.files["USERS.DAT"] = "";
  read();
  EXPECT_EQ(failure_number_of([&] { finish(); }), static_cast<int>(Failure::kOverflow));
  EXPECT_EQ(console_output(), "");
}

TEST_F(ProgressTest, TheRecordInHandStaysShownWhenItStopsThePass) {
  // The second date cannot be read. Its line is expected all the same, so the record has to be
  // reported before its date is converted; the third is never reached.
  platform.files["USERS.DAT"] = user_file({"03-15-85 ", "03-.%-85 ", "03-15-85 "});
  EXPECT_EQ(failure_number_of([&] { read(); }), static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(console_output(), progress_line(1) + progress_line(2));
}

TEST_F(ProgressTest, LargestTableEndsWithTheLastRecord) {
  platform.files["USERS.DAT"] = std::string(16383 * kUserRecordSize, ' ');
  read();
  const std::string output = console_output();
  const std::string last_line = progress_line(16383);
  // If the output were shorter than the line, the subtraction would wrap and substr would throw,
  // which fails the test as well.
  EXPECT_EQ(output.substr(output.size() - last_line.size()), last_line);
}

TEST_F(ProgressTest, CountedRecordNumbersReadLikeConvertedOnes) {
  // Counting up carries through nines; any other step starts afresh.
  std::vector<int> numbers;
  // Passes through each change of length up to 99999 to 100000, and through the shorter carries
  // such as 199 to 200.
  for (int number = 1; number <= 100000; ++number) numbers.push_back(number);
  // Jumps and steps back are converted afresh. 10000000 follows 9999999 by one but lies past the
  // counted range, so it is converted too. 0 to 1 and 16383 to 16384 are counted up again after a
  // conversion.
  for (const int number : {5, 3, 9999999, 10000000, 10000001, 0, 1, 42, 41, 16383, 16384})
    numbers.push_back(number);
  std::string expected;
  for (const int number : numbers) {
    progress.record_reached(number);
    // Uses printed_number instead of progress_line, so the test holds whatever form large numbers
    // take; the blanks around the number come from there.
    expected +=
        "Calculating age of user number" + printed_number(static_cast<float>(number)) + "...\r\n";
  }
  EXPECT_EQ(console_output(), expected);
}

TEST(ProgressOfAPackageBaseTest, RedirectedShowsTheLastSlotOnceThenWhoIsLeftOut) {
  FakePlatform platform;
  Console console(platform, platform);
  Progress progress(console);
  progress.start_pass(SourceKind::kPackageBase);
  std::vector<ListedSlot> slots = aged_slots({30, 40});
  // Slots 3 to 100000 are the 99998 accounts without a birth date in the expected line.
  for (std::uint32_t number = 3; number <= 100000; ++number) {
    slots.push_back({number, {SlotVerdict::Kind::kNoBirthDate, 0}});
  }
  // Leaves a gap in the numbering, so the line has to show the slot's own number and not how many
  // slots there were.
  slots.push_back({123456, {SlotVerdict::Kind::kNotCounted, 0}});
  ListedSource source(slots);
  progress.finish_pass(tally_users(source, progress));
  console.flush();
  EXPECT_EQ(platform.stdout_bytes, progress_line(123456) +
                                       "Left out: 1 deleted or inactive, 99998 without a valid "
                                       "birth date\r\n");
}

TEST(ProgressOfAPackageBaseTest, TerminalShowsEverySlotOnItsRow) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  Console console(platform, platform);
  Progress progress(console);
  console.clear_screen();
  progress.start_pass(SourceKind::kPackageBase);
  ListedSource source(aged_slots({30, 40, 50}));
  const PassTally tally = tally_users(source, progress);
  std::string row;
  // The line has 36 characters; the three columns behind it must be blank.
  for (int column = 1; column <= 39; ++column) row += console.display().cell(5, column).character;
  EXPECT_EQ(row, "Calculating age of user number 3 ...   ");
  progress.finish_pass(tally);
  EXPECT_EQ(console.display().cell(7, 1).character, 'L');
}

TEST(ProgressOnTerminalTest, RecordRowShowsTheLastRecordInItsColours) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  platform.files["USERS.DAT"] = std::string(1000 * kUserRecordSize, '\0');
  Console console(platform, platform);
  Progress progress(console);
  console.clear_screen();
  tally_users(*open_users_dat(platform, "", kToday), progress);

  const Display& display = console.display();
  // 39 characters long; the columns after it up to 80 are expected blank.
  const std::string line = "Calculating age of user number 1000 ...";
  for (int column = 1; column <= 80; ++column) {
    const Cell& cell = display.cell(5, column);
    const std::size_t index = static_cast<std::size_t>(column - 1);
    EXPECT_EQ(cell.character, index < line.size() ? line[index] : ' ') << column;
    if (index < line.size()) {
      // The blanks on both sides belong to the number's piece and are written in its colour, 11,
      // while label and ellipsis have 15.
      const bool number = index >= 30 && index < 36;  // " 1000 "
      EXPECT_EQ(cell.foreground, number ? 11 : 15) << column;
      EXPECT_EQ(cell.background, 0) << column;
    }
  }
  // The start of row 6 is where the average is expected to go after the pass.
  EXPECT_EQ(display.cursor_row(), 6);
  EXPECT_EQ(display.cursor_column(), 1);
}

TEST(ProgressOnTerminalTest, PercentagesLineCoversTheAverage) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  Console console(platform, platform);
  Progress progress(console);
  console.clear_screen();
  // Stands in for the record pass, which would leave the cursor here.
  console.move_cursor(6, 1);
  // 61 / 3 has a long fraction, so there is enough text on the row to show whether the next line
  // covers it.
  progress.show_average_age(derive_figures(tally_of_ages({10, 20, 31})).average_age);

  const Display& display = console.display();
  const std::string line = "Calculating percentages ...";
  // 27 columns of text and 13 that must be blank.
  for (int column = 1; column <= 40; ++column) {
    const std::size_t index = static_cast<std::size_t>(column - 1);
    EXPECT_EQ(display.cell(6, column).character, index < line.size() ? line[index] : ' ') << column;
  }
  EXPECT_EQ(display.cell(6, 1).foreground, 15);
  EXPECT_EQ(display.cursor_row(), 7);
}

}  // namespace
}  // namespace quorbel
