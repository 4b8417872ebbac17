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
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = cp437_code_point(static_cast<unsigned char>(byte));
    EXPECT_FALSE(code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) << byte;
    seen.insert(code_point);
  }
  EXPECT_EQ(seen.size(), 255U);  // 0 and 32 share the blank
}

}  // namespace
}  // namespace quorbel
