#include "common/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbel {
namespace {

TEST(ShownTextTest, ControlsAndMalformedBytesAreWrittenOut) {
  const struct {
    std::string text;
    std::string shown;
  } rows[] = {
      {"/srv/bbs/USERS.DAT", "/srv/bbs/USERS.DAT"},
      {"C:\\BBS\\DATA\\", "C:\\BBS\\DATA\\"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {std::string("a\0b\r\n\t\x7f", 7), "a\\x00b\\x0D\\x0A\\x09\\x7F"},
      // C1 controls: CSI as a lone byte and as UTF-8.
      {"\x9b"
       "31m",
       "\\x9B31m"},
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},
      // Well-formed UTF-8 stays readable.
      {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      // Code page 437 line drawing is not UTF-8.
      {"\xb3\xc4", "\\xB3\\xC4"},
      // Cut, overlong and surrogate sequences.
      {"\xe2\x82", "\\xE2\\x82"},
      {"\xc0\xaf", "\\xC0\\xAF"},
      {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const auto& row : rows) EXPECT_EQ(escaped_text(row.text), row.shown) << row.shown;
}

}  // namespace
}  // namespace quorbel
