/*
 * Drives the console against a fake platform that acts as both terminal and clock and records what
 * reaches standard output. Tests that leave the terminal flag alone take the redirected path,
 * where text becomes plain lines; the others set it and look at the frames drawn from the display
 * model. Output may stay buffered until finish, so tests of the complete output call it before
 * they compare.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_failure.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

TEST(RedirectedConsoleTest, WritesPlainLinesWithTheFitRuleAndNoControl) {
  FakePlatform platform;
  {
    Console console(platform, platform);
    console.clear_screen();
    console.set_colour(11, 0);
    console.write_line("Quorbel v1.1");
    console.move_cursor(8, 1);
    console.write(std::string(70, 'a'));
    // The 70 bytes leave the column at 71 with ten columns free, so ten digits fit and the column
    // becomes 81, where nothing more does.
    console.write("0123456789");                // fits exactly up to column 80
    console.write_line("b");                    // does not fit: a line end comes first
    console.write_line(std::string(100, 'c'));  // column 1: written whole, unbroken
    console.finish();
  }
  EXPECT_EQ(platform.stdout_bytes, "Quorbel v1.1\r\n" + std::string(70, 'a') +
                                       "0123456789\r\nb\r\n" + std::string(100, 'c') + "\r\n");
  // The restore sequence is registered only together with a terminal view, which redirected output
  // does not have.
  EXPECT_TRUE(platform.restore_bytes.empty());
}

// Names come from files: every control byte in them reaches a log as "?", whatever
// part of a line it is in; the failure report's own line ends stay.
TEST(RedirectedConsoleTest, ControlBytesOfNamesAreWrittenAsQuestionMarks) {
  FakePlatform platform;
  {
    Console console(platform, platform);
    console.write("Creating Ansi Screen: ");
    // The length of 19 is explicit. The six control bytes from 0x07 to 0x1F each become one "?",
    // while 0x80 and 0xFF stay, as only codes below 32 and 127 are replaced.
    console.write_line(std::string("A\x1b]0;x\x07\r\n\t\x7f\x1f \x80\xff.ANS", 19));
    console.write_stream("\r\nFile not found\r\n");
    console.finish();
  }
  EXPECT_EQ(platform.stdout_bytes,
            "Creating Ansi Screen: A?]0;x?????? \x80\xff.ANS\r\n\r\nFile not found\r\n");
}

TEST(RedirectedConsoleTest, OutputIsHandedOverInLargeBlocks) {
  FakePlatform platform;
  Console console(platform, platform);
  for (int i = 0; i < 10000; ++i) console.write_line("Calculating age of user number 1234 ...");
  console.finish();
  EXPECT_EQ(platform.stdout_bytes.size(), 10000u * 41);
  // A line takes 41 bytes, so the 64 KiB mark is passed every 1599 lines: six blocks, and a
  // seventh write from finish.
  EXPECT_LE(platform.stdout_writes, 10);
}

TEST(TerminalConsoleTest, ManyRewritesOfOneRowCostAFewFrames) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  platform.clock_step_ms = 0;  // the whole pass happens within one frame interval
  Console console(platform, platform);
  console.clear_screen();
  for (int record = 1; record <= 16383; ++record) {
    console.move_cursor(5, 1);
    // Each record overwrites the same row of the model, so a frame carries only the latest number.
    console.write_line("Calculating age of user number " + std::to_string(record) + " ...");
  }
  console.finish();
  EXPECT_LE(platform.stdout_writes, 3);
  EXPECT_LT(platform.stdout_bytes.size(), 2000u);
  EXPECT_NE(platform.stdout_bytes.find("16383"), std::string::npos);
  // Attributes are reset and the cursor shown as the very last bytes, after the final frame; the
  // hiding sequence likewise precedes everything else.
  EXPECT_EQ(platform.stdout_bytes.substr(platform.stdout_bytes.size() - 10), "\x1b[0m\x1b[?25h");
  EXPECT_EQ(platform.stdout_bytes.substr(0, 6), "\x1b[?25l");
}

TEST(TerminalConsoleTest, FramesFollowTheClock) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  // Longer than the 16 ms frame interval, so a write draws its frame without waiting for finish.
  platform.clock_step_ms = 20;
  Console console(platform, platform);
  console.clear_screen();
  console.write_line("one");
  const std::size_t frames = platform.stdout_writes;
  console.write_line("two");
  EXPECT_GT(platform.stdout_writes, frames);
}

TEST(TerminalConsoleTest, ControlBytesAreDrawnAsGlyphs) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  Console console(platform, platform);
  console.clear_screen();
  console.write_line("A\x1b[2JB\x07");
  console.finish();
  const std::string& out = platform.stdout_bytes;
  // ESC appears as a left arrow and BEL as a bullet, so the "[2J" after it is mere text and clears
  // nothing.
  EXPECT_NE(out.find("A\xe2\x86\x90[2JB\xe2\x80\xa2"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace quorbel
