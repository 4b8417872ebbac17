// The SAUCE record that ANSI viewers and some boards read from the end of an
// art file: title, author, date, size, and the 80-column text mode and font
// the screen is drawn for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/calendar_date.h"

namespace quorbel {

// Bytes of the record itself; a Ctrl-Z end-of-file byte comes before it.
inline constexpr std::size_t kSauceRecordSize = 128;

// Appends Ctrl-Z and the record to a finished ANSI screen. The author is the
// board name cut to 20 bytes; the file size is the screen's size before the
// Ctrl-Z.
void append_sauce(std::string& screen, std::string_view board_name, const CalendarDate& date);

}  // namespace quorbel
