/*
 * Checks the conversion to UTF-8 in two ways: against code points written out by hand, and by a
 * round trip of all 256 byte values. The round trip reads the same table as the converter, so only
 * the first test would notice a wrong entry in it.
 */
#include "screens/utf8_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cp437.h"

namespace quorbel {
namespace {

// UTF-8 back to code page 437: characters below 128 as themselves, others by the table.
std::string to_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // Three bytes are enough, as no code page 437 character lies above U+FFFF. Bytes C3 A9 give 3
    // * 64 + 41 = 233, which is U+00E9. The input must be well formed.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    for (int k = 1; k < length; ++k) value = (value << 6) | (utf8[at + k] & 0x3F);
    at += static_cast<std::size_t>(length);
    if (value < 0x80) {
      out += static_cast<char>(value);
      continue;
    }
    // A character not in the table ends the search at 0x100, which becomes a zero byte and fails
    // the comparison.
    int byte = 0x80;
    while (byte < 0x100 && cp437_code_point(static_cast<unsigned char>(byte)) != value) ++byte;
    out += static_cast<char>(byte);
  }
  return out;
}

TEST(Utf8ScreenTest, LineCharactersBecomeUnicodeAndSequencesStay) {
  EXPECT_EQ(utf8_screen("\x1b[34m \xDA\xC4\xBF\r\n\xB3\x1b[1;30m\xDF\x82\r\n"),
            "\x1b[34m \u250c\u2500\u2510\r\n\u2502\x1b[1;30m\u2580\u00e9\r\n");
}

TEST(Utf8ScreenTest, EveryByteReadsBackAsItself) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = utf8_screen(all);
  EXPECT_EQ(utf8.substr(0, 128), all.substr(0, 128)) << "control bytes and ASCII unchanged";
  EXPECT_EQ(to_cp437(utf8), all);
}

}  // namespace
}  // namespace quorbel
