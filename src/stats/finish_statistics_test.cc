/*
 * Checks what finish_statistics writes to a Console as well as the figures it fills in. Most tests
 * set up the state of a completed pass, call it and read the bytes that reached the fake standard
 * output. The last one turns the fake into a terminal and looks at single screen cells, because
 * there the second line is placed over the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_failure.h"
#include "driver/console.h"
#include "stats/caller_statistics.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

class FinishStatisticsTest : public testing::Test {
 protected:
  // The state the pass leaves behind for these whole-record ages.
  void set_ages(const std::vector<float>& ages) {
    statistics.user_count = static_cast<float>(ages.size());
    statistics.age_table.assign(1, 0.0F);
    statistics.age_table.insert(statistics.age_table.end(), ages.begin(), ages.end());
    statistics.records_read = static_cast<int>(ages.size());
    for (const float age : ages) tally_age(statistics.groups, age);
  }

  // Flushes first, so that text still held by the console is part of the comparison.
  std::string console_output() {
    console.flush();
    return platform.stdout_bytes;
  }

  FakePlatform platform;
  // Declared after platform because it is built from it; members are constructed in order of
  // declaration.
  Console console{platform};
  CallerStatistics statistics;
};

TEST_F(FinishStatisticsTest, ShowsTheAverageThenFillsTheGroups) {
  set_ages({30, 31});
  finish_statistics(console, statistics);
  // The average carries a space on each side. Off a terminal, the cursor move and the colour
  // change add no bytes between the two lines.
  EXPECT_EQ(console_output(), " 30.5 \r\nCalculating percentages ...\r\n");
  EXPECT_EQ(statistics.groups[5].percent, 100);
  EXPECT_EQ(statistics.groups[5].bar_length, 44);
  EXPECT_EQ(statistics.groups[0].percent, 0);
  EXPECT_EQ(statistics.groups[0].bar_length, 0);
}

TEST_F(FinishStatisticsTest, AgeSumIsRoundedToSingleAfterEveryAddition) {
  // 2^24 + 1 rounds back to 2^24 each time; a sum kept in double would reach
  // 2^24 + 3 and an average of 4194305.
  set_ages({16777216, 1, 1, 1});
  finish_statistics(console, statistics);
  EXPECT_EQ(console_output(), " 4194304 \r\nCalculating percentages ...\r\n");
}

TEST_F(FinishStatisticsTest, NoUserIsOverflowBeforeAnythingIsShown) {
  set_ages({});
  try {
    finish_statistics(console, statistics);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(Failure::kOverflow));
    EXPECT_EQ(failure.site(), FailureSite::kAverageAge);
  }
  // Empty output shows that the division is done before the first write.
  EXPECT_EQ(console_output(), "");
}

// The average is written at row 6, where the cursor was left, and the percentages line then starts
// at row 6, column 1. 61 / 3 has no short decimal form, which gives the line more characters to
// cover.
TEST(FinishStatisticsOnTerminalTest, PercentagesLineCoversTheAverage) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  Console console(platform);
  console.clear_screen();
  console.move_cursor(6, 1);
  CallerStatistics statistics;
  statistics.user_count = 3;
  statistics.age_table = {0, 10, 20, 31};
  statistics.records_read = 3;
  for (int record = 1; record <= 3; ++record)
    tally_age(statistics.groups, statistics.age_table[record]);
  finish_statistics(console, statistics);

  const Display& display = console.display();
  const std::string line = "Calculating percentages ...";
  // The text has 27 characters, so columns 28 to 40 must be blank: no digit of the average may
  // stick out behind it.
  for (int column = 1; column <= 40; ++column) {
    const std::size_t index = static_cast<std::size_t>(column - 1);
    EXPECT_EQ(display.cell(6, column).character, index < line.size() ? line[index] : ' ') << column;
  }
  EXPECT_EQ(display.cell(6, 1).foreground, 15);
  // Ending the line moves the cursor from row 6 to row 7.
  EXPECT_EQ(display.cursor_row(), 7);
}

}  // namespace
}  // namespace quorbel
