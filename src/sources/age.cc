#include "sources/age.h"

#include <cstddef>

#include "common/arithmetic.h"
#include "sources/text_value.h"
#include "sources/user_record.h"

namespace quorbel {
namespace {

// The date text is "MM-DD-YYYY"; characters are counted from 1.
constexpr int kDateTextLength = 10;

std::string_view piece(std::string_view text, std::size_t first_character) {
  return text.substr(first_character - 1, 2);
}

// Writes the last `count` decimal digits of a non-negative value, with leading zeros.
void put_digits(char* out, int count, int value) {
  for (int position = count - 1; position >= 0; --position) {
    out[position] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

DateNumbers current_date_numbers(const CalendarDate& today) {
  char text[kDateTextLength];
  put_digits(text, 2, today.month);
  text[2] = '-';
  put_digits(text + 3, 2, today.day);
  text[5] = '-';
  put_digits(text + 6, 4, today.year);
  const std::string_view date_text(text, kDateTextLength);
  return {text_value(piece(date_text, 1)), text_value(piece(date_text, 4)),
          text_value(piece(date_text, 9))};
}

}  // namespace quorbel
