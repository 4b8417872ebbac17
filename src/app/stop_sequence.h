// What happens once a RunFailure has stopped the run: the report, its
// explanation on standard error, and the key prompt when a person is sitting at
// the console.
#pragma once

namespace quorbel {

class Console;
class Diagnostics;
class Keyboard;
class RunFailure;
class Terminal;
struct RunFacts;

// `may_wait` false (--no-wait) leaves out the key prompt even on a terminal.
void stop_run(Terminal& terminal, Keyboard& keyboard, Diagnostics& diagnostics, Console& console,
              const RunFailure& failure, const RunFacts& facts, bool may_wait);

// Writes the failure's explanation to standard error, after the report line.
// Where the console draws its picture on the very terminal standard error goes
// to, the report is already on the screen and the picture stays as it is.
void explain_failure(Terminal& terminal, Diagnostics& diagnostics, const RunFailure& failure,
                     const RunFacts& facts, bool quiet);

}  // namespace quorbel
