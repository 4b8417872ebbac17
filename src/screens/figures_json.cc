/*
 * Writes the figures as JSON by appending to one string from top to bottom, with the punctuation
 * as literal text between the calls. figures_json hands each group to append_group, and both send
 * text values through append_string, which escapes them, and numbers through append_number or
 * append_whole. append_string does not convert, so the board name and paths are brought to UTF-8
 * before they reach it.
 */
#include "screens/figures_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/cp437.h"

namespace quorbel {
namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // C0 and C1 could start only overlong two-byte forms, so the range begins at C2 and the
    // decoded value needs no check later.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it; at
    // is below the size, so the subtraction cannot wrap.
    if (text.size() - at < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[at + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // The lead alone does not settle the longer forms: E0 80 80 decodes to 0, below 0x800, and ED
    // A0 80 to 0xD800, a surrogate.
    if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (length == 4 && (value < 0x10000 || value > 0x10FFFF))) {
      return false;
    }
    at += static_cast<std::size_t>(length);
  }
  return true;
}

// A JSON string of UTF-8 text.
void append_string(std::string_view utf8, std::string& out) {
  out += '"';
  for (const char byte : utf8) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control values
    // without this cast.
    const auto value = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += byte;
    } else if (value < 0x20 || value == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", value);
      out += escaped;
    } else {
      out += byte;
    }
  }
  out += '"';
}

void append_path(std::string_view path, std::string& out) {
  append_string(is_utf8(path) ? std::string(path) : cp437_text_as_utf8(path), out);
}

// The shortest text that reads back as the same single; whole values without
// an exponent. Infinities and NaN have no JSON form: null.
void append_number(float value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[64];
  // Whole values need their own branch: the loop below would write 10 as 1e+01, because one digit
  // already reads back.
  if (value == std::floor(value) && std::fabs(value) < 1e15F) {
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
  } else {
    // Nine significant digits always read back; fewer often do.
    for (int digits = 1; digits <= 9; ++digits) {
      std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
      if (std::strtof(text, nullptr) == value) break;
    }
  }
  out += text;
}

void append_whole(std::uint64_t value, std::string& out) { out += std::to_string(value); }

void append_group(int index, const GroupStats& stats, std::string& out) {
  out += "    {\"label\": ";
  append_string(plain_label(index), out);
  out += ", \"lowest_age\": ";
  if (index == 0) {
    out += "null";
  } else {
    append_number(age_groups[index].lower_bound, out);
  }
  out += ", \"highest_age\": ";
  if (index + 1 == kGroupCount) {
    out += "null";
  } else {
    // A group ends one year below the next group's lower bound, so a next bound of 15 gives 14.
    // The last group has no next entry to read, hence the test above.
    append_number(age_groups[index + 1].lower_bound - 1, out);
  }
  out += ", \"count\": ";
  append_number(stats.count, out);
  out += ", \"percent_shown\": ";
  append_string(shown_percent(stats.percent), out);
  out += ", \"percent\": ";
  append_number(stats.percent, out);
  out += "}";
}

}  // namespace

std::string figures_json(const BulletinFigures& figures) {
  std::string out = "{\n  \"board_name\": ";
  append_string(cp437_text_as_utf8(figures.board_name), out);
  out += ",\n  \"date\": ";
  append_string(iso_date(figures.date), out);
  out += ",\n  \"groups\": [\n";
  for (int k = 0; k < kGroupCount; ++k) {
    append_group(k, figures.groups[k], out);
    out += k + 1 < kGroupCount ? ",\n" : "\n";
  }
  out += "  ],\n  \"users_counted\": ";
  append_whole(figures.users_counted, out);
  out += ",\n  \"left_out\": {\"deleted_or_inactive\": ";
  append_whole(figures.left_out.not_counted, out);
  out += ", \"without_birth_date\": ";
  append_whole(figures.left_out.no_birth_date, out);
  out += "},\n  \"average_age\": ";
  append_number(figures.average_age, out);
  out += ",\n  \"files\": {";
  // Each kind becomes a key, so distinct kinds give distinct keys; an empty list leaves an empty
  // object.
  for (std::size_t k = 0; k < figures.files.size(); ++k) {
    out += k == 0 ? "" : ", ";
    append_string(figures.files[k].kind, out);
    out += ": ";
    append_path(figures.files[k].path, out);
  }
  out += "}\n}\n";
  return out;
}

}  // namespace quorbel
