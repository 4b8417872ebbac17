// The ANSI bulletin for terminals that speak UTF-8: the same bytes with every
// code page 437 character above 127 written as its Unicode character. Control
// bytes and escape sequences pass unchanged, so the colours stay; there is no
// SAUCE record and no Ctrl-Z.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// `ansi_screen`: the composed ANSI screen without a SAUCE record.
std::string utf8_screen(std::string_view ansi_screen);

}  // namespace quorbel
