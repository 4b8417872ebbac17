// The terminal a console program expects, carried out on a Windows console
// through its cell API. Consoles differ in the escape sequences they take
// (none before Windows 10, some only with virtual terminal processing, wine's
// its own way), but every one of them takes cells written at a position: so
// the standard output's UTF-8 text and the few ANSI sequences a PC's ANSI
// driver knew are interpreted here, and the console is only ever asked to
// put cells, blanks and the cursor where they belong.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorbel {

// A character with its console attribute (foreground in bits 0..3, background in 4..7, in the
// PC's colour numbers).
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 7;
  bool operator==(const ConsoleCell&) const = default;
};

// The visible window of a console screen buffer, rows and columns from 0.
class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;
  // Cells side by side in one row, starting at `column`; all of them fit in the row.
  virtual void write_cells(int row, int column, const ConsoleCell* cells, int count) = 0;
  // `count` copies of `blank` from (row, column) on, running on into the rows below.
  virtual void fill(int row, int column, int count, ConsoleCell blank) = 0;
  // Moves everything above the window's last row and the window itself up by a
  // row (the top row of the buffer is lost) and blanks the last row with `blank`.
  virtual void scroll_up(ConsoleCell blank) = 0;
  virtual void place_cursor(int row, int column) = 0;
  virtual void show_cursor(bool shown) = 0;
};

class ConsoleTerminal {
 public:
  // A terminal of `columns` x `rows` on `screen`, its cursor at (`row`, `column`)
  // and its colours `attribute` (also what SGR 0 puts back).
  ConsoleTerminal(ConsoleScreen& screen, int columns, int rows, std::uint16_t attribute, int row,
                  int column);

  // Carries out `bytes` and leaves the console's cursor where the terminal's stands. A
  // sequence or a character split between two calls is completed by the second.
  void write(std::string_view bytes);

 private:
  enum class State : std::uint8_t { kText, kEscape, kSequence };

  void text_byte(unsigned char byte);
  // The first byte of a UTF-8 character (one that starts none is a code page 437 glyph),
  // and each byte that continues it.
  void start_character(unsigned char byte);
  void continue_character(unsigned char byte);
  // The bytes of an unfinished UTF-8 character that turned out not to be one, as code page 437.
  void drop_partial_character();
  void control(unsigned char byte);
  void put(char16_t character);
  void sequence_byte(unsigned char byte);
  void carry_out(unsigned char final_byte);
  void select_graphic_rendition();
  void erase_display(int how);
  void line_feed();
  void end_run();

  ConsoleScreen& screen_;
  int columns_;
  int rows_;
  std::uint16_t default_attribute_;
  std::uint16_t attribute_;
  int row_;
  int column_;
  // The last column was just written: the next character goes to the next line.
  bool wrap_pending_ = false;
  int shown_row_ = -1;
  int shown_column_ = -1;

  State state_ = State::kText;
  static constexpr int kMostParameters = 16;
  int parameters_[kMostParameters] = {};
  int parameter_count_ = 0;
  bool private_marker_ = false;
  bool parameters_full_ = false;  // the parameters past the last one held are dropped

  unsigned char partial_[4] = {};
  int partial_length_ = 0;
  int partial_expected_ = 0;

  // Cells of one row not yet handed to the screen, starting at (run_row_, run_column_).
  std::vector<ConsoleCell> run_;
  int run_row_ = 0;
  int run_column_ = 0;
};

}  // namespace quorbel
