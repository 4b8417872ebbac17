/*
 * Exercises the line reader and the configuration built on it with files held in memory, checking
 * both the values delivered and the failure that ends the data. Most cases go through a helper
 * that reads lines until the reader throws, so even good input ends in a failure, number 62 when
 * the data simply runs out. Two hand-written input files cover what a byte string cannot: one that
 * never stops delivering, and one with a huge hole.
 */
#include "config/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "config/configuration.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

// Reads lines until the reader fails; returns the lines and the failure number.
struct Reading {
  std::vector<std::string> lines;
  int failure = 0;
};

Reading read_all(const std::string& bytes) {
  FakePlatform platform;
  platform.files["F"] = bytes;
  const auto file = platform.open_existing("F");
  LineReader reader(*file, "F");
  Reading reading;
  // Only an exception leaves the loop. The lines are pushed into an object outside the lambda, so
  // those read before the failure are kept.
  reading.failure = failure_number_of([&] {
    for (;;) reading.lines.push_back(reader.read_line());
  });
  return reading;
}

TEST(LineReaderTest, LineRules) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string name;
    std::string bytes;
    Lines lines;
  };
  // Literals with an embedded NUL need an explicit length, or the string would stop at it. In
  // "a\r\0\nb\r" the byte after the CR is a NUL, so it is put back and the first line is "a"; the
  // next line drops the NUL and keeps the LF as its first value byte. A line starts with its first
  // raw byte, even a NUL, which is why 5000 trailing NULs still give one empty line.
  const Case cases[] = {
      {"CR LF ends lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"bare CR ends lines", "one\rtwo\r", {"one", "two"}},
      {"last line without a line end", "one\r\ntwo", {"one", "two"}},
      {"bare LF is part of the value", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"CR after a value LF is part of the value", "abc\n\rdef\r\nx\r\n", {"abc\n\rdef", "x"}},
      {"CR after a run of value LFs too", "a\n\n\rb\r\n", {"a\n\n\rb"}},
      {"byte after a bare CR starts the next line", "a\rb\r\n", {"a", "b"}},
      {"NUL bytes are dropped", std::string("a\0b\r\n\0\r\n", 8), {"ab", ""}},
      {"a NUL after CR is not its LF", std::string("a\r\0\nb\r", 6), {"a", "\nb"}},
      {"runs of NUL across blocks are dropped",
       "a" + std::string(10000, '\0') + "b\r" + std::string(5000, '\0'),
       {"ab", ""}},
      {"Ctrl-Z ends the data", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"Ctrl-Z right after CR ends the line", "one\r\x1A", {"one"}},
      {"blank lines give empty values", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"blanks and high bytes stay", " \t\xB0x \r\n", {" \t\xB0x "}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    const Reading reading = read_all(c.bytes);
    EXPECT_EQ(reading.lines, c.lines) << c.name;
    // An unterminated last line is returned first; the failure comes with the next call, so these
    // inputs all end in 62.
    EXPECT_EQ(reading.failure, 62) << c.name;
  }
}

TEST(LineReaderTest, LinesAcrossBlockBoundariesAndLongLinesAreReadWhole) {
  const std::string long_line(5000, 'x');
  // The CR falls on the last byte of a 512-byte block and its LF on the next block.
  const std::string boundary(511, 'b');
  // The long line starts at offset 513 and ends at 5513, past the reader's 4096-byte block, so a
  // refill happens in the middle of a value.
  const Reading reading = read_all(boundary + "\r\n" + long_line + "\r\nend");
  // Must stop the test on a mismatch, as the checks below index the vector.
  ASSERT_EQ(reading.lines.size(), 3u);
  EXPECT_EQ(reading.lines[0], boundary);
  EXPECT_EQ(reading.lines[1], long_line);
  EXPECT_EQ(reading.lines[2], "end");
}

TEST(LineReaderTest, LineBeyondTheLargestTextIsAnIllegalFunctionCall) {
  // The limit is tested before a byte is added: at 32,767 bytes a CR still ends the line normally,
  // while one more value byte throws and the partial line is lost.
  EXPECT_EQ(read_all(std::string(32767, 'x') + "\r\n").lines.size(), 1u);
  const Reading reading = read_all(std::string(32768, 'x') + "\r\n");
  EXPECT_TRUE(reading.lines.empty());
  EXPECT_EQ(reading.failure, 5);
}

TEST(ConfigurationTest, SixLinesInFileOrderAndTheRestIgnored) {
  FakePlatform platform;
  platform.files["QUORBEL.CFG"] =
      "Board\r\nsecond\r\nC:\\BBS\r\nAGES\r\ntop\r\nbottom\r\nseventh\r\n";
  const Configuration configuration = read_configuration(platform);
  EXPECT_EQ(configuration.board_name, "Board");
  EXPECT_EQ(configuration.second_line, "second");
  EXPECT_EQ(configuration.users_dir, "C:\\BBS");
  EXPECT_EQ(configuration.screen_base, "AGES");
  EXPECT_EQ(configuration.top_line, "top");
  EXPECT_EQ(configuration.bottom_line, "bottom");
}

TEST(ConfigurationTest, MissingOrShortFileStopsTheRun) {
  // An absent content leaves the file out altogether, unlike an empty string, which makes an empty
  // file. A result of 0 means nothing was thrown.
  const auto failure_of = [](std::optional<std::string> content) {
    FakePlatform platform;
    if (content) platform.files["QUORBEL.CFG"] = *content;
    return failure_number_of([&] { read_configuration(platform); });
  };
  EXPECT_EQ(failure_of(std::nullopt), 53);
  EXPECT_EQ(failure_of(""), 62);
  EXPECT_EQ(failure_of("1\r\n2\r\n3\r\n4\r\n5\r\n"), 62);
  // The sixth line needs no line end, because the end of the data completes a line that has begun.
  EXPECT_EQ(failure_of("1\r\n2\r\n3\r\n4\r\n5\r\n6"), 0);
  // With LF alone the whole file is the first value, so reading the second line already finds the
  // end.
  EXPECT_EQ(failure_of("1\n2\n3\n4\n5\n6\n"), 62);
}

TEST(LineReaderTest, FailuresSayWhichLineAndWhyForTheExplanation) {
  // The expected line is the count of lines begun so far: 0 for an empty file, 2 when two lines
  // were read and the third is missing. An overlong line counts itself, since the counter rises
  // before its bytes are collected.
  const struct {
    std::string bytes;
    FailureCause cause;
    int line;
  } rows[] = {
      {"", FailureCause::kConfigurationEnded, 0},
      {"1\r\n2\r\n", FailureCause::kConfigurationEnded, 2},
      // Saved by a Unix editor: everything is one line.
      {"Board\nx\ndata/\n", FailureCause::kLineFeedLineEnds, 1},
      {"a\r\n" + std::string(32768, 'x'), FailureCause::kConfigurationLineTooLong, 2},
  };
  for (const auto& row : rows) {
    FakePlatform platform;
    platform.files["F"] = row.bytes;
    const auto file = platform.open_existing("F");
    LineReader reader(*file, "F");
    try {
      for (;;) reader.read_line();
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.context().cause, row.cause) << row.line;
      EXPECT_EQ(failure.context().line, row.line);
      EXPECT_EQ(failure.context().path, "F");
    }
  }
}

// A file that keeps growing with NUL bytes (or a device that never ends) is read
// only up to the length it had when the reader started: NULs are still not counted
// against the line limit, so every fixed file reads as before.
TEST(LineReaderTest, DataEndsAtTheLengthFoundAtTheStart) {
  class EndlessNuls : public InputFile {
   public:
    // Fills whatever is asked for and never reports an end, so only the reader's own count of
    // unread bytes can stop it.
    std::size_t read(char* buffer, std::size_t size) override {
      std::fill(buffer, buffer + size, '\0');
      return size;
    }
    // At 4096 bytes a block this allows at most 25 reads, the last one shorter.
    std::uint64_t length() override { return 100000; }
    void seek(std::uint64_t) override {}
  } file;
  LineReader reader(file, "F");
  // The NULs are dropped, yet they began a line, so one empty value comes before the failure.
  EXPECT_EQ(reader.read_line(), "");
  try {
    reader.read_line();
    FAIL() << "the data went on";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(Failure::kInputPastEndOfFile));
  }
}

// A sparse file of 64 GiB whose six lines come after a hole (and a block of NUL bytes
// the file system stores): the hole is passed over, not read.
class SparseFile : public InputFile {
 public:
  std::size_t read(char* buffer, std::size_t size) override {
    ++reads;
    std::size_t count = 0;
    // NULs come before the text, and a count of 0 once the position reaches the length.
    for (; count < size && position_ < kLength; ++count, ++position_) {
      buffer[count] = position_ < kData ? '\0' : kLines[position_ - kData];
    }
    return count;
  }
  std::uint64_t length() override { return kLength; }
  void seek(std::uint64_t offset) override { position_ = offset; }
  std::uint64_t skip_hole(std::uint64_t offset) override {
    // Inside the hole the answer is its end; beyond it the offset comes back unchanged. The
    // position moves too, because the reader goes on reading without a seek.
    position_ = offset < kHoleEnd ? kHoleEnd : offset;
    return position_;
  }
  int reads = 0;

 private:
  static constexpr char kLines[] = "Board\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
  static constexpr std::uint64_t kHoleEnd = std::uint64_t{64} << 30;
  // The stored NULs make the reader go through ordinary blocks after the hole, asking about a hole
  // again before each one.
  static constexpr std::uint64_t kData = kHoleEnd + 100000;  // after stored NULs
  // The size of the array includes its terminating NUL, which is not part of the file.
  static constexpr std::uint64_t kLength = kData + sizeof kLines - 1;
  std::uint64_t position_ = 0;
};

TEST(LineReaderTest, HolesOfASparseFileAreNotRead) {
  SparseFile file;
  LineReader reader(file, "QUORBEL.CFG");
  EXPECT_EQ(reader.read_line(), "Board");
  for (const char* line : {"2", "3", "4", "5", "6"}) EXPECT_EQ(reader.read_line(), line);
  // One read finds the NULs at the start, then 25 blocks cover the 100,022 bytes after the hole,
  // 26 in all. Reading the hole itself would take over 16 million.
  EXPECT_LT(file.reads, 100);
}

TEST(LineReaderTest, NulBytesDoNotCountTowardTheLineLimit) {
  // Counted with its NULs the line would have 72,767 bytes, far over the limit; only the 32,767
  // that are kept count.
  const Reading reading = read_all(std::string(40000, '\0') + std::string(32767, 'x') + "\r");
  EXPECT_EQ(reading.lines, std::vector<std::string>{std::string(32767, 'x')});
  EXPECT_EQ(reading.failure, 62);
}

}  // namespace
}  // namespace quorbel
