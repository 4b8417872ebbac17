#include "screens/utf8_screen.h"

#include "common/cp437.h"

namespace quorbel {

std::string utf8_screen(std::string_view ansi_screen) {
  std::string out;
  // The box and bar bytes become three bytes each.
  out.reserve(ansi_screen.size() * 2);
  for (const char byte : ansi_screen) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) {
      out += byte;
    } else {
      append_utf8(cp437_code_point(value), out);
    }
  }
  return out;
}

}  // namespace quorbel
