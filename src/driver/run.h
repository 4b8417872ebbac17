// One whole run: banner, configuration, user file pass, statistics, the ANSI
// screen and the plain screen, in this fixed order.
#pragma once

namespace quorbel {

class Platform;

// Returns the process's exit status: 0 after a complete run, the failure
// number after a run stopped by a RunFailure.
int run(Platform& platform);

}  // namespace quorbel
