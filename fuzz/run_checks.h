// What must hold after any run, whatever the configuration and user file say.
// The fuzz targets hand each generated board to check_board(); a broken rule
// aborts the process so that the fuzzer keeps the input that broke it.
#pragma once

#include <string>

namespace quorbel::fuzz {

struct Board {
  std::string configuration;  // the bytes of QUORBEL.CFG
  std::string user_file;      // the bytes of USERS.DAT, wherever users_dir puts it
};

// Runs the board twice through the real run(), once with standard output
// redirected and once on a terminal, and checks the exit status, standard
// output and both screen files of each run.
void check_board(const Board& board);

}  // namespace quorbel::fuzz
