#include "app/stop_sequence.h"

#include <new>

#include "app/failure_explanation.h"
#include "common/run_failure.h"
#include "console/console.h"
#include "platform/platform.h"

namespace quorbel {

void explain_failure(Platform& platform, const RunFailure& failure, const RunFacts& facts,
                     bool quiet) {
  if (!quiet && platform.stdout_is_terminal() && platform.stderr_is_terminal()) return;
  try {
    platform.write_stderr(failure_explanation(failure, facts, platform));
  } catch (const std::bad_alloc&) {
    // The report line and the exit status still tell the failure.
  }
}

void stop_run(Platform& platform, Console& console, const RunFailure& failure,
              const RunFacts& facts, bool may_wait) {
  console.write_stream(failure_report(failure));
  // Written out first, so that a log taking both streams shows the report line above.
  console.flush();
  explain_failure(platform, failure, facts, console.quiet());
  if (may_wait && platform.stdin_is_terminal() && platform.stdout_is_terminal()) {
    console.write_stream("\r\nHit any key to return to system");
    console.flush();
    platform.wait_for_key();
    console.write_stream("\r\n");
  }
  console.finish();
}

}  // namespace quorbel
