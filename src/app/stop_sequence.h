// What happens once a RunFailure has stopped the run: the report, and the key
// prompt when a person is sitting at the console.
#pragma once

namespace quorbel {

class Console;
class Platform;
class RunFailure;

// `may_wait` false (--no-wait) leaves out the key prompt even on a terminal.
void stop_run(Platform& platform, Console& console, const RunFailure& failure, bool may_wait);

}  // namespace quorbel
