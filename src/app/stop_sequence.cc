#include "app/stop_sequence.h"

#include <new>

#include "app/failure_explanation.h"
#include "common/run_failure.h"
#include "console/console.h"
#include "platform/diagnostics.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace quorbel {

void explain_failure(Terminal& terminal, Diagnostics& diagnostics, const RunFailure& failure,
                     const RunFacts& facts, bool quiet) {
  if (!quiet && terminal.stdout_is_terminal() && diagnostics.stderr_is_terminal()) return;
  try {
    diagnostics.write_stderr(failure_explanation(failure, facts, diagnostics));
  } catch (const std::bad_alloc&) {
    // The report line and the exit status still tell the failure.
  }
}

void stop_run(Terminal& terminal, Keyboard& keyboard, Diagnostics& diagnostics, Console& console,
              const RunFailure& failure, const RunFacts& facts, bool may_wait) {
  console.write_stream(failure_report(failure));
  // Written out first, so that a log taking both streams shows the report line above.
  console.flush();
  explain_failure(terminal, diagnostics, failure, facts, console.quiet());
  if (may_wait && keyboard.stdin_is_terminal() && terminal.stdout_is_terminal()) {
    console.write_stream("\r\nHit any key to return to system");
    console.flush();
    keyboard.wait_for_key();
    console.write_stream("\r\n");
  }
  console.finish();
}

}  // namespace quorbel
