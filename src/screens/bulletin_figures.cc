/*
 * Turns labels, percentages and dates into compact text; the functions are independent and share
 * no state.
 */
#include "screens/bulletin_figures.h"

#include <algorithm>
#include <cstdio>

#include "common/number_format.h"

namespace quorbel {

std::string plain_label(int group) {
  std::string out;
  for (const char byte : age_groups[group].label) {
    if (byte != ' ') {
      out += byte;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string shown_percent(float percent) {
  const std::string field = percent_field(percent);
  // A field of blanks alone gives npos, which min lowers to the field's size, so substr returns an
  // empty text rather than throwing.
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

std::string iso_date(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace quorbel
