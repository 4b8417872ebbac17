#include "platform/windows_console.h"

#include <windows.h>

#include <atomic>

namespace quorbel {
namespace {

constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
// Long enough to let a key still being typed arrive before typed-ahead keys are dropped.
constexpr DWORD kKeyPauseMilliseconds = 150;

std::atomic<DWORD> saved_output_mode{0};
std::atomic<UINT> saved_output_code_page{0};
std::atomic<bool> output_taken{false};
std::atomic<DWORD> saved_input_mode{0};
std::atomic<bool> input_taken{false};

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

}  // namespace

bool take_over_console_output() {
  DWORD mode = 0;
  if (!console_mode(STD_OUTPUT_HANDLE, mode)) return false;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!SetConsoleMode(output,
                      mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;
  }
  saved_output_mode = mode;
  saved_output_code_page = GetConsoleOutputCP();
  output_taken = true;
  SetConsoleOutputCP(CP_UTF8);
  return true;
}

bool stdin_is_console() {
  DWORD mode = 0;
  return console_mode(STD_INPUT_HANDLE, mode);
}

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
  saved_input_mode = mode;
  input_taken = true;
  // Ctrl-C stays a control event, so an interrupt still ends the wait.
  SetConsoleMode(input, (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);

  Sleep(kKeyPauseMilliseconds);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) break;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !is_modifier(record.Event.KeyEvent.wVirtualKeyCode)) {
      break;
    }
  }
  FlushConsoleInputBuffer(input);

  SetConsoleMode(input, mode);
  input_taken = false;
}

void restore_console() {
  if (input_taken) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), saved_input_mode);
  if (output_taken) {
    SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), saved_output_mode);
    SetConsoleOutputCP(saved_output_code_page);
  }
}

}  // namespace quorbel
