// The Windows console behind the standard streams: the terminal drawn on it,
// and the key prompt. The console control handler puts the console back from
// its own thread, so the saved state needs no lock.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace quorbel {

// Whether standard output is a console. Then write_console() draws on its
// visible window through the console API (whatever escape sequences the
// console itself takes), and the cursor's look is kept for restore_console().
bool take_over_console_output();
bool console_output_taken();
// Standard output's UTF-8 text and ANSI sequences, carried out on the console taken over.
void write_console(std::string_view bytes);
bool stdin_is_console();
bool stderr_is_console();
// The visible window of the console; 80 x 25 when it cannot tell.
TerminalSize console_size();
// Pauses briefly, drops typed-ahead input and waits for one key press, unechoed.
void wait_for_console_key();
// Puts back the cursor's look and the input mode changed above. Any thread, any number of times.
void restore_console();

}  // namespace quorbel
