/*
 * Shows output on a Windows console by passing its bytes to a ConsoleTerminal that works on a
 * WindowScreen, which maps window rows and columns to cells of the screen buffer.
 * take_over_console_output() must succeed first; until then write_console() drops what it is
 * given. The cursor and input settings found at that time, or before waiting for a key, are kept
 * in atomics, so restore_console() can put them back from another thread. The remaining functions
 * ask whether a stream is a console and how large its window is.
 */
#include "platform/windows_console.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/windows_console_terminal.h"

namespace quorbel {
namespace {

constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
// Long enough to let a key still being typed arrive before typed-ahead keys are dropped.
constexpr DWORD kKeyPauseMilliseconds = 150;

// Set only after the cursor values are stored, so a thread that sees true also sees those values.
// input_taken follows saved_input_mode in the same way.
std::atomic<bool> output_taken{false};
std::atomic<bool> saved_cursor_visible{true};
std::atomic<DWORD> saved_cursor_size{25};
std::atomic<DWORD> saved_input_mode{0};
std::atomic<bool> input_taken{false};

// GetConsoleMode fails for a file or a pipe, which makes this the test for a redirected stream.
// The handle is null when the process has no such stream.
bool console_mode(DWORD handle_id, DWORD& mode) {
  const HANDLE handle = GetStdHandle(handle_id);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// A key that makes no character on its own (a shift or lock key) is not the key the prompt asks
// for.
bool is_modifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// The visible window of a console screen buffer, as it stood when the run began.
class WindowScreen : public ConsoleScreen {
 public:
  // The window's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
  WindowScreen(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& info)
      : output_(output),
        left_(info.srWindow.Left),
        top_(info.srWindow.Top),
        columns_(info.srWindow.Right - info.srWindow.Left + 1),
        bottom_(info.srWindow.Bottom),
        buffer_columns_(info.dwSize.X) {}

  // Writes within a single row; `cells_` is a member so that its memory is reused from call to
  // call. The console writes the area it really covered back into `target`, which therefore cannot
  // be const.
  void write_cells(int row, int column, const ConsoleCell* cells, int count) override {
    cells_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      cells_[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
      cells_[i].Attributes = cells[i].attribute;
    }
    SMALL_RECT target{to_x(column), to_y(row), to_x(column + count - 1), to_y(row)};
    WriteConsoleOutputW(output_, cells_.data(), COORD{static_cast<SHORT>(count), 1}, COORD{0, 0},
                        &target);
  }

  // `column` must be less than `columns_`, or the length would be 0 and `count` would never
  // shrink. With 80 columns, 100 cells from column 70 are filled as 10, 80 and 10 on three rows.
  void fill(int row, int column, int count, ConsoleCell blank) override {
    // Row by row: the buffer may be wider than the window.
    while (count > 0) {
      const int length = std::min(count, columns_ - column);
      DWORD done = 0;
      const COORD at{to_x(column), to_y(row)};
      FillConsoleOutputCharacterW(output_, static_cast<WCHAR>(blank.character),
                                  static_cast<DWORD>(length), at, &done);
      FillConsoleOutputAttribute(output_, blank.attribute, static_cast<DWORD>(length), at, &done);
      count -= length;
      column = 0;
      ++row;
    }
  }

  // Moves the buffer from its second row down to the window's bottom, not just the window, so the
  // line leaving the window is kept above it. With the window on rows 100 to 124, rows 1 to 124
  // move to 0 to 123, the old row 0 is lost and row 124 is filled with `blank`.
  void scroll_up(ConsoleCell blank) override {
    const SMALL_RECT moved{0, 1, static_cast<SHORT>(buffer_columns_ - 1), bottom_};
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = static_cast<WCHAR>(blank.character);
    fill.Attributes = blank.attribute;
    ScrollConsoleScreenBufferW(output_, &moved, nullptr, COORD{0, 0}, &fill);
  }

  void place_cursor(int row, int column) override {
    SetConsoleCursorPosition(output_, COORD{to_x(column), to_y(row)});
  }

  // The call sets size and visibility together, so the saved size is passed along to keep it
  // unchanged.
  void show_cursor(bool shown) override {
    CONSOLE_CURSOR_INFO cursor{saved_cursor_size, shown ? TRUE : FALSE};
    SetConsoleCursorInfo(output_, &cursor);
  }

 private:
  SHORT to_x(int column) const { return static_cast<SHORT>(left_ + column); }
  SHORT to_y(int row) const { return static_cast<SHORT>(top_ + row); }

  HANDLE output_;
  SHORT left_;
  SHORT top_;
  int columns_;
  SHORT bottom_;
  SHORT buffer_columns_;
  std::vector<CHAR_INFO> cells_;
};

// Set up once by take_over_console_output(), used by the main thread only.
std::unique_ptr<WindowScreen> screen;
// Built on `*screen` and declared after it, so it is destroyed first at exit.
std::unique_ptr<ConsoleTerminal> terminal;

}  // namespace

// Returns false, with nothing changed, when standard output is no console or its state cannot be
// read. The cursor is converted from buffer to window coordinates: buffer row 105 in a window
// whose top is 100 becomes row 5.
bool take_over_console_output() {
  DWORD mode = 0;
  if (!console_mode(STD_OUTPUT_HANDLE, mode)) return false;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  CONSOLE_CURSOR_INFO cursor{};
  if (!GetConsoleScreenBufferInfo(output, &info) || !GetConsoleCursorInfo(output, &cursor)) {
    return false;
  }
  saved_cursor_size = cursor.dwSize;
  saved_cursor_visible = cursor.bVisible != FALSE;
  screen = std::make_unique<WindowScreen>(output, info);
  terminal = std::make_unique<ConsoleTerminal>(
      *screen, info.srWindow.Right - info.srWindow.Left + 1,
      info.srWindow.Bottom - info.srWindow.Top + 1, info.wAttributes,
      info.dwCursorPosition.Y - info.srWindow.Top, info.dwCursorPosition.X - info.srWindow.Left);
  output_taken = true;
  return true;
}

bool console_output_taken() { return output_taken; }

void write_console(std::string_view bytes) {
  if (terminal) terminal->write(bytes);
}

bool stdin_is_console() {
  DWORD mode = 0;
  return console_mode(STD_INPUT_HANDLE, mode);
}

bool stderr_is_console() {
  DWORD mode = 0;
  return console_mode(STD_ERROR_HANDLE, mode);
}

// Asks the console afresh at each call. A failed query, or a window with fewer than two rows,
// gives 80 by 25.
TerminalSize console_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    return {kDefaultColumns, kDefaultRows};
  }
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns < 1 || rows < 2) return {kDefaultColumns, kDefaultRows};
  return {columns, rows};
}

void wait_for_console_key() {
  DWORD mode = 0;
  if (!console_mode(STD_INPUT_HANDLE, mode)) return;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Stored before the flag is set and the mode changed, so restore_console() never applies a mode
  // that was not saved.
  saved_input_mode = mode;
  input_taken = true;
  // Ctrl-C stays a control event, so an interrupt still ends the wait.
  SetConsoleMode(input, (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);

  Sleep(kKeyPauseMilliseconds);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    // A failed read ends the wait instead of looping for ever. Key releases and mouse, focus or
    // resize records are read and passed over.
    if (!ReadConsoleInputW(input, &record, 1, &count)) break;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !is_modifier(record.Event.KeyEvent.wVirtualKeyCode)) {
      break;
    }
  }
  // Drops what is left of the key press, such as its release, before anything else reads the
  // input.
  FlushConsoleInputBuffer(input);

  // The mode goes back before the flag is cleared; a restore_console() in between only sets the
  // same mode again.
  SetConsoleMode(input, mode);
  input_taken = false;
}

// Uses the atomics and fresh handles, never `screen` or `terminal`, which belong to the main
// thread. The flags stay as they are, so it can be called more than once.
void restore_console() {
  if (input_taken) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), saved_input_mode);
  if (output_taken) {
    CONSOLE_CURSOR_INFO cursor{saved_cursor_size, saved_cursor_visible ? TRUE : FALSE};
    SetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &cursor);
  }
}

}  // namespace quorbel
