#include "app/stop_sequence.h"

#include "common/run_failure.h"
#include "console/console.h"
#include "platform/platform.h"

namespace quorbel {

void stop_run(Platform& platform, Console& console, const RunFailure& failure, bool may_wait) {
  console.write_stream(failure_report(failure));
  if (may_wait && platform.stdin_is_terminal() && platform.stdout_is_terminal()) {
    console.write_stream("\r\nHit any key to return to system");
    console.flush();
    platform.wait_for_key();
    console.write_stream("\r\n");
  }
  console.finish();
}

}  // namespace quorbel
