// The one line a complete run writes on standard error when asked (--verbose):
// what it counted and the two files it wrote, for the logs of a nightly job.
#pragma once

#include <cstdint>
#include <string>

#include "stats/user_pass.h"

namespace quorbel {

class Diagnostics;

struct RunSummary {
  std::uint64_t users = 0;  // the users in the bulletin
  LeftOut left_out;         // none for USERS.DAT
  float average_age = 0;
  std::string ansi_path;
  std::string plain_path;  // "" when the package shows no plain bulletin
  bool dry_run = false;    // nothing was written
};

// "quorbel: counted 25 users, left out 0, average age 34.5; wrote
// /srv/bbs/AGES.ANS and /srv/bbs/AGES.BBS", ended by "\n", the paths in full
// and shown safely.
std::string run_summary(Diagnostics& diagnostics, const RunSummary& summary);

}  // namespace quorbel
