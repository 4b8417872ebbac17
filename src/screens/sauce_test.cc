/*
 * Cuts the appended record back into fields at offsets written out by hand, so a field of the
 * wrong width shows up in the checks after it. One test varies the board name's length, the other
 * uses a screen whose size needs more than two bytes.
 */
#include "screens/sauce.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorbel {
namespace {

// Starts at the highest byte and shifts up as lower ones follow, so 70 11 01 00 gives 70000.
// Without the unsigned cast a byte from 0x80 up could be sign-extended over the bits already
// gathered.
std::uint32_t little_endian(const std::string& bytes, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int k = size - 1; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(k)]);
  }
  return value;
}

TEST(SauceTest, FieldsAtTheirOffsetsForBoardNamesOfEveryLength) {
  struct Case {
    std::size_t name_length;
    std::string author;  // the 20-byte field
  };
  // No name leaves only padding, 20 bytes fill the field exactly, and 52, the longest name the
  // screen's title row accepts, is cut.
  const Case cases[] = {
      {0, std::string(20, ' ')},
      {20, "ABCDEFGHIJKLMNOPQRST"},
      {52, "ABCDEFGHIJKLMNOPQRST"},
  };
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_length);
    const std::string screen = "\x1b[37mscreen\r\n";
    std::string file = screen;
    append_sauce(file, alphabet.substr(0, c.name_length), CalendarDate{2026, 3, 5});
    // A wrong length ends the test here, since the offsets below would then mean nothing.
    ASSERT_EQ(file.size(), screen.size() + 1 + kSauceRecordSize);
    EXPECT_EQ(file.substr(0, screen.size()), screen);
    EXPECT_EQ(file[screen.size()], '\x1A');
    const std::string record = file.substr(screen.size() + 1);
    EXPECT_EQ(record.substr(0, 5), "SAUCE");
    EXPECT_EQ(record.substr(5, 2), "00");
    EXPECT_EQ(record.substr(7, 35), "Callers by age" + std::string(21, ' '));
    EXPECT_EQ(record.substr(42, 20), c.author);
    EXPECT_EQ(record.substr(62, 20), std::string(20, ' '));
    EXPECT_EQ(record.substr(82, 8), "20260305");
    EXPECT_EQ(little_endian(record, 90, 4), screen.size());
    EXPECT_EQ(record[94], 1) << "data type: character";
    EXPECT_EQ(record[95], 1) << "file type: ANSi";
    EXPECT_EQ(little_endian(record, 96, 2), 80u);
    EXPECT_EQ(little_endian(record, 98, 2), 21u);
    EXPECT_EQ(little_endian(record, 100, 4), 0u) << "TInfo3 and TInfo4";
    EXPECT_EQ(record[104], 0) << "no comment lines";
    EXPECT_EQ(record[105], 0) << "flags";
    EXPECT_EQ(record.substr(106, 22), "IBM VGA" + std::string(15, '\0'));
  }
}

TEST(SauceTest, FileSizeHoldsLargeScreens) {
  // Two bytes hold at most 65535; a size cut to them would read back as 4464.
  std::string file(70000, 'x');
  append_sauce(file, "Board", CalendarDate{1999, 12, 31});
  const std::string record = file.substr(70001);
  EXPECT_EQ(little_endian(record, 90, 4), 70000u);
  EXPECT_EQ(record.substr(82, 8), "19991231");
}

}  // namespace
}  // namespace quorbel
