// The Windows console behind the standard streams: the modes that let it show
// the terminal view, and the key prompt. The console control handler puts the
// modes back from its own thread, so the saved state needs no lock.
#pragma once

#include "platform/platform.h"

namespace quorbel {

// Whether standard output is a console that now takes ANSI escape sequences
// and UTF-8 (virtual terminal processing and code page 65001 switched on, the
// old modes and code page kept for restore_console()). A console too old for
// that, or redirected output, gets the plain stream.
bool take_over_console_output();
bool stdin_is_console();
// The visible window of the console; 80 x 25 when it cannot tell.
TerminalSize console_size();
// Pauses briefly, drops typed-ahead input and waits for one key press, unechoed.
void wait_for_console_key();
// Puts back the modes and code page changed above. Any thread, any number of times.
void restore_console();

}  // namespace quorbel
