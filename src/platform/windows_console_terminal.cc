/*
 * Turns a stream of UTF-8 text and ANSI sequences into cell writes, fills, scrolls and cursor
 * placements on a ConsoleScreen. write() passes each byte to the handler for the current state.
 * Printable characters gather in run_, a strip of neighbouring cells in one row, while cursor
 * moves and escape sequences change the position or colours used for later cells. The run is
 * handed over before the cursor jumps, the window scrolls or a sequence starts, so the screen sees
 * changes in stream order. Parser state and half-read characters stay in members between calls.
 */
#include "platform/windows_console_terminal.h"

#include <algorithm>

#include "common/cp437.h"

namespace quorbel {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr int kTabWidth = 8;
// The bright bit of a four-bit colour; a background uses the same bit before it is shifted into
// place.
constexpr std::uint16_t kIntensity = 8;
// Parameters beyond any screen's size are held at this, so that digits never overflow.
constexpr int kLargestParameter = 9999;

// ANSI colour number (red 1, green 2, blue 4) to the console's (blue 1, green 2, red 4).
std::uint16_t console_colour(int ansi) {
  // Swaps bits 0 and 2 and keeps green: ANSI 3 (red and green) becomes 4 | 2 = 6, and ANSI 4
  // (blue) becomes 1.
  return static_cast<std::uint16_t>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2));
}

}  // namespace

// Sizes below 1 are raised to 1 so that the clamps have a valid range. The shown position starts
// equal to the cursor, so a first write that moves nothing places no cursor.
ConsoleTerminal::ConsoleTerminal(ConsoleScreen& screen, int columns, int rows,
                                 std::uint16_t attribute, int row, int column)
    : screen_(screen),
      columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      default_attribute_(attribute & 0xFF),
      attribute_(default_attribute_),
      row_(std::clamp(row, 0, rows_ - 1)),
      column_(std::clamp(column, 0, columns_ - 1)),
      shown_row_(row_),
      shown_column_(column_) {
  run_.reserve(static_cast<std::size_t>(columns_));
}

void ConsoleTerminal::write(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::kText:
        text_byte(value);
        break;
      case State::kEscape:
        if (value == '[') {
          state_ = State::kSequence;
          // While parameters are read this is the index of the current one; the final byte turns
          // it into a count. Each slot is zeroed when entered, so an empty parameter reads as 0:
          // ESC[;4H gives 0 and 4.
          parameter_count_ = 0;
          parameters_[0] = 0;
          private_marker_ = false;
          parameters_full_ = false;
        } else {
          state_ = State::kText;  // a two-byte escape: nothing here needs one
        }
        break;
      case State::kSequence:
        sequence_byte(value);
        break;
    }
  }
  // Text must not wait for a later call, so the open run is flushed before the cursor is compared
  // with the place last shown.
  end_run();
  if (row_ != shown_row_ || column_ != shown_column_) {
    screen_.place_cursor(row_, column_);
    shown_row_ = row_;
    shown_column_ = column_;
  }
}

void ConsoleTerminal::text_byte(unsigned char byte) {
  if (partial_expected_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      continue_character(byte);
      return;
    }
    // Not a continuation: the bytes so far were no UTF-8 character, and this one starts anew.
    drop_partial_character();
  }
  if (byte < 0x20 || byte == 0x7F) {
    control(byte);
  } else if (byte < 0x80) {
    put(byte);
  } else {
    start_character(byte);
  }
}

void ConsoleTerminal::start_character(unsigned char byte) {
  // The high bits of a lead byte give the length: 0xE2 & 0xF0 is 0xE0, so three bytes. A stray
  // continuation byte such as 0x81 matches no pattern and gives 0.
  const int length = (byte & 0xE0) == 0xC0   ? 2
                     : (byte & 0xF0) == 0xE0 ? 3
                     : (byte & 0xF8) == 0xF0 ? 4
                                             : 0;
  if (length == 0) {
    put(static_cast<char16_t>(cp437_code_point(byte)));
    return;
  }
  partial_[0] = byte;
  partial_length_ = 1;
  partial_expected_ = length;
}

void ConsoleTerminal::continue_character(unsigned char byte) {
  partial_[partial_length_++] = byte;
  if (partial_length_ < partial_expected_) return;
  // The mask keeps the lead byte's payload bits: for three bytes 0x7F >> 3 is 0x0F. E2 95 94 goes
  // from 2 to 0x95 to 0x2554, six bits from each further byte.
  char32_t code_point = partial_[0] & (0x7F >> partial_expected_);
  for (int i = 1; i < partial_length_; ++i) code_point = (code_point << 6) | (partial_[i] & 0x3F);
  partial_expected_ = 0;
  partial_length_ = 0;
  // One UTF-16 unit a cell: what lies beyond it is shown as the replacement character.
  put(code_point < 0x10000 ? static_cast<char16_t>(code_point) : u'\uFFFD');
}

// Each held byte becomes its own cell, so E2 95 gives two glyphs. The byte that broke the
// character is not among them; text_byte() handles it afterwards.
void ConsoleTerminal::drop_partial_character() {
  const int length = partial_length_;
  partial_expected_ = 0;
  partial_length_ = 0;
  for (int i = 0; i < length; ++i) put(static_cast<char16_t>(cp437_code_point(partial_[i])));
}

void ConsoleTerminal::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      end_run();
      column_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
      end_run();
      // Only the row changes; the column stays until a carriage return.
      line_feed();
      wrap_pending_ = false;
      break;
    case '\b':
      end_run();
      // With a wrap pending the cursor still stands on the last column, so a backspace only
      // cancels the wrap: in four columns "abcd\bX" shows "abcX".
      if (wrap_pending_) {
        wrap_pending_ = false;
      } else if (column_ > 0) {
        --column_;
      }
      break;
    case '\t':
      end_run();
      // Moves to the next multiple of 8 without writing blanks. In 12 columns, column 2 goes to 8,
      // and column 8 stops at 11.
      column_ = std::min((column_ / kTabWidth + 1) * kTabWidth, columns_ - 1);
      wrap_pending_ = false;
      break;
    case kEscape:
      // Flushing here lets carry_out() move, erase or recolour without regard to held cells;
      // otherwise older text would be written over a later erase.
      end_run();
      state_ = State::kEscape;
      break;
    default:
      break;  // the bell and the other controls show nothing
  }
}

void ConsoleTerminal::put(char16_t character) {
  // The run is written before line_feed(), because a scroll would leave its stored row pointing at
  // the wrong line.
  if (wrap_pending_) {
    end_run();
    column_ = 0;
    line_feed();
    wrap_pending_ = false;
  }
  if (run_.empty()) {
    run_row_ = row_;
    run_column_ = column_;
  }
  run_.push_back({character, attribute_});
  // The cursor never passes the last column. The next character then ends the run, so a run cannot
  // leave its row.
  if (column_ == columns_ - 1) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

void ConsoleTerminal::sequence_byte(unsigned char byte) {
  if (byte >= '0' && byte <= '9') {
    if (parameters_full_) return;
    int& parameter = parameters_[parameter_count_];
    // Capping after every digit keeps the product small: at most 9999 * 10 + 9 before it is cut
    // back.
    parameter = std::min(parameter * 10 + (byte - '0'), kLargestParameter);
  } else if (byte == ';') {
    // Further digits are then ignored, so the sixteenth parameter keeps its value.
    if (parameter_count_ == kMostParameters - 1) {
      parameters_full_ = true;
    } else {
      parameters_[++parameter_count_] = 0;
    }
  } else if (byte == '?') {
    private_marker_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    ++parameter_count_;
    state_ = State::kText;
    carry_out(byte);
  } else if (byte < 0x20 || byte > 0x7E) {
    // Not a sequence after all: dropped, the byte taken as text.
    state_ = State::kText;
    // The state is reset first because text_byte() may change it: an ESC in mid-sequence starts a
    // new one.
    text_byte(byte);
  }
}

void ConsoleTerminal::carry_out(unsigned char final_byte) {
  const int first = parameters_[0];
  if (private_marker_) {
    if (first == 25 && (final_byte == 'h' || final_byte == 'l')) {
      screen_.show_cursor(final_byte == 'h');
    }
    return;
  }
  switch (final_byte) {
    case 'H':
    case 'f': {
      const int second = parameter_count_ > 1 ? parameters_[1] : 0;
      // Positions count from 1, and a missing or zero one means 1: ESC[H goes to (0, 0), while row
      // 99 is held at the last row.
      row_ = std::clamp(first, 1, rows_) - 1;
      column_ = std::clamp(second, 1, columns_) - 1;
      wrap_pending_ = false;
      break;
    }
    case 'J':
      erase_display(first);
      break;
    case 'm':
      select_graphic_rendition();
      break;
    default:
      break;  // the rest of the ANSI sequences are not needed: ignored
  }
}

// Applies the parameters from left to right to the current colours and stores the result once.
// With attribute 0x07, 33;44 gives foreground 6 and background 1, so 0x16.
void ConsoleTerminal::select_graphic_rendition() {
  std::uint16_t foreground = attribute_ & 0x0F;
  std::uint16_t background = (attribute_ >> 4) & 0x0F;
  for (int i = 0; i < parameter_count_; ++i) {
    const int value = parameters_[i];
    if (value == 0) {
      foreground = default_attribute_ & 0x0F;
      background = (default_attribute_ >> 4) & 0x0F;
    } else if (value == 1) {
      foreground |= kIntensity;
    } else if (value == 22) {
      foreground &= ~kIntensity;
    } else if (value >= 30 && value <= 37) {
      // The plain colours keep the bright bit already set, so 1;32 gives 0x0A; 90 to 97 set it
      // themselves.
      foreground = (foreground & kIntensity) | console_colour(value - 30);
    } else if (value == 39) {
      foreground = default_attribute_ & 0x0F;
    } else if (value >= 40 && value <= 47) {
      background = (background & kIntensity) | console_colour(value - 40);
    } else if (value == 49) {
      background = (default_attribute_ >> 4) & 0x0F;
    } else if (value >= 90 && value <= 97) {
      foreground = kIntensity | console_colour(value - 90);
    } else if (value >= 100 && value <= 107) {
      background = kIntensity | console_colour(value - 100);
    }
    // Blinking and the rest have no console attribute: the colours stay.
  }
  attribute_ = static_cast<std::uint16_t>(foreground | (background << 4));
}

// The cursor's own cell is erased in both partial forms. In a 4 x 3 window with the cursor at (1,
// 1), offset 5, form 0 blanks 7 cells and form 1 blanks 6. The cursor does not move.
void ConsoleTerminal::erase_display(int how) {
  const ConsoleCell blank{u' ', attribute_};
  const int cursor = row_ * columns_ + column_;
  if (how == 0) {
    screen_.fill(row_, column_, rows_ * columns_ - cursor, blank);
  } else if (how == 1) {
    screen_.fill(0, 0, cursor + 1, blank);
  } else if (how == 2 || how == 3) {
    screen_.fill(0, 0, rows_ * columns_, blank);
  }
}

void ConsoleTerminal::line_feed() {
  if (row_ < rows_ - 1) {
    ++row_;
  } else {
    // At the bottom the contents move instead of the row number, and the new line takes the
    // current colours.
    screen_.scroll_up({u' ', attribute_});
  }
}

void ConsoleTerminal::end_run() {
  if (run_.empty()) return;
  screen_.write_cells(run_row_, run_column_, run_.data(), static_cast<int>(run_.size()));
  run_.clear();
}

}  // namespace quorbel
