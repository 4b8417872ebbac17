/*
 * Checks both directions of the code page 437 conversion: bytes to the glyphs drawn for them, and
 * UTF-8 text back to bytes. The two are not inverses, since control bytes have glyphs but those
 * glyphs come back as "?".
 */
#include "common/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace quorbel {
namespace {

TEST(Cp437Test, PrintableAsciiIsItself) {
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(cp437_code_point(static_cast<unsigned char>(byte)), static_cast<char32_t>(byte));
  }
}

TEST(Cp437Test, ControlBytesAndTheUpperHalfGetTheirGlyphs) {
  struct Case {
    unsigned char byte;
    char32_t code_point;
  };
  for (const Case c : {Case{0x00, U' '}, Case{0x01, U'\u263A'}, Case{0x07, U'\u2022'},
                       Case{0x1B, U'\u2190'}, Case{0x7F, U'\u2302'}, Case{0x80, U'\u00C7'},
                       Case{0xB3, U'\u2502'}, Case{0xC4, U'\u2500'}, Case{0xDF, U'\u2580'},
                       Case{0xE1, U'\u00DF'}, Case{0xFE, U'\u25A0'}, Case{0xFF, U'\u00A0'}}) {
    EXPECT_EQ(cp437_code_point(c.byte), c.code_point) << int{c.byte};
  }
}

TEST(Cp437Test, NoByteBesidesZeroAndTheBlankIsAControlCharacter) {
  std::set<char32_t> seen;
  // An int counter, because an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = cp437_code_point(static_cast<unsigned char>(byte));
    // Covers the C0 controls, DEL and the C1 controls; the no-break space of byte 255, U+00A0,
    // lies just past the upper bound.
    EXPECT_FALSE(code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) << byte;
    seen.insert(code_point);
  }
  EXPECT_EQ(seen.size(), 255U);  // 0 and 32 share the blank
}

// A character or malformed sequence gives one "?", not one for each byte: the four bytes of
// U+1F600 and the two of the overlong slash each shrink to a single mark.
TEST(Cp437Test, Utf8TextBecomesItsCodePage437Bytes) {
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"Plain Board", "Plain Board"},
      {"ENiGMA\u00BD", "ENiGMA\xAB"},
      {"Caf\u00E9 \u2591\u2593", "Caf\x82 \xB0\xB2"},
      {"\u20AC uro", "? uro"},      // no code page 437 form
      {"smile \u263A", "smile ?"},  // drawn by byte 1, which terminals obey
      {"esc\x1B[2J", "esc?[2J"},    // controls never pass
      {"del\x7F", "del?"},
      {"bad \xC3 byte", "bad ? byte"},        // a lead byte without its follower
      {"long \xC0\xAF form", "long ? form"},  // an overlong slash
      {"\xF0\x9F\x98\x80!", "?!"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_from_utf8(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace quorbel
