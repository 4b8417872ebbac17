/*
 * Builds the record in a string of its own, field after field, then adds it to the screen behind
 * the end-of-file byte. No field is written at an offset: each lands in its place only because
 * those before it have exact widths, so changing a width or the order shifts all that follow.
 */
#include "screens/sauce.h"

#include <cstdint>
#include <cstdio>

namespace quorbel {
namespace {

constexpr char kEndOfFile = '\x1A';
constexpr std::string_view kTitle = "Callers by age";
constexpr std::size_t kTitleSize = 35;
constexpr std::size_t kAuthorSize = 20;
constexpr std::size_t kGroupSize = 20;
constexpr std::size_t kFontNameSize = 22;
constexpr std::uint8_t kDataTypeCharacter = 1;
constexpr std::uint8_t kFileTypeAnsi = 1;
constexpr std::uint16_t kColumns = 80;
constexpr std::uint16_t kLines = 21;  // the bulletin's line count

// A character field: the text cut to `size` bytes, padded with blanks.
void append_field(std::string& out, std::string_view text, std::size_t size) {
  text = text.substr(0, size);
  out += text;
  out.append(size - text.size(), ' ');
}

// Lowest byte first, whatever the machine's own order: 70000 is 0x11170 and gives 70 11 01 00.
void append_little_endian(std::string& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFFu);
}

}  // namespace

void append_sauce(std::string& screen, std::string_view board_name, const CalendarDate& date) {
  const auto file_size = static_cast<std::uint32_t>(screen.size());
  std::string record = "SAUCE00";
  record.reserve(kSauceRecordSize);
  append_field(record, kTitle, kTitleSize);
  append_field(record, board_name, kAuthorSize);
  append_field(record, "", kGroupSize);
  char date_text[16];
  // The remainders limit the parts to four, two and two digits, so 2026, 3, 5 gives 20260305, the
  // eight characters appended next.
  std::snprintf(date_text, sizeof date_text, "%04d%02d%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  record.append(date_text, 8);
  append_little_endian(record, file_size, 4);
  record += static_cast<char>(kDataTypeCharacter);
  record += static_cast<char>(kFileTypeAnsi);
  append_little_endian(record, kColumns, 2);
  append_little_endian(record, kLines, 2);
  append_little_endian(record, 0, 2);  // TInfo3
  append_little_endian(record, 0, 2);  // TInfo4
  record += '\0';                      // no comment block
  record += '\0';                      // flags: no iCE colours, no letter spacing or aspect hint
  const std::string_view font = "IBM VGA";
  record += font;
  // Unlike the blank-padded character fields, the font name is filled with zero bytes: 7
  // characters and 15 zeros make 22.
  record.append(kFontNameSize - font.size(), '\0');
  screen += kEndOfFile;
  screen += record;
}

}  // namespace quorbel
