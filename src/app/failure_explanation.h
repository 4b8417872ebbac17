// The plain-English lines a failure adds on standard error after its report
// line, for the sysop and the logs: what failed, on which file, why, and what
// to do where that is known. All the wording lives here, one row per case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/run_failure.h"
#include "stats/user_pass.h"

namespace quorbel {

class Diagnostics;

// What the run had taken in when it stopped: the files each step works on.
struct RunFacts {
  std::string directory;                 // -C DIR, "" without it
  std::string configuration;             // the configuration file read, "" for none
  std::optional<std::string> users_dir;  // line 3 of QUORBEL.CFG, once read
  std::string user_source;               // the user file or user base being read
  std::string screen;                    // the bulletin being written
  // A BBS package's base: what its pass left out, once the pass is done.
  std::optional<LeftOut> left_out;
};

// "quorbel: " and what failed, on which file and why; then, where one is known,
// a second "quorbel: " line with the remedy. Each line ends in "\n". Paths are
// shown in full (Diagnostics::full_path) and every configured or system text safely.
std::string failure_explanation(const RunFailure& failure, const RunFacts& facts,
                                Diagnostics& diagnostics);

// What the step at `site` was doing, e.g. "could not open the user file".
std::string_view site_step(FailureSite site);

}  // namespace quorbel
