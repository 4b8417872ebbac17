// What must hold after any run, whatever the configuration and user file say.
// The fuzz targets hand each generated board to check_board(); a broken rule
// aborts the process so that the fuzzer keeps the input that broke it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/read_only_database.h"
#include "sources/user_base_choice.h"

namespace quorbel::fuzz {

struct Board {
  std::string configuration;  // the bytes of QUORBEL.CFG
  // The bytes of USERS.DAT, wherever users_dir puts it; with `user_base`,
  // the bytes of that base file at its path instead.
  std::string user_file;
  // Another package's user base, as --users FORMAT:PATH gives it.
  std::optional<UserBaseSource> user_base;
  // Further files of the board by path, such as Synchronet's main.ini.
  std::map<std::string, std::string> other_files;
  // Serves the reads of a database base in place of SQLite, where set.
  std::function<void(const std::vector<std::string>& plain_tables, const DatabaseReading&)>
      database;
};

// The QUORBEL.CFG of the targets that fuzz a user file or base under a fixed board.
inline constexpr const char* kFixedConfiguration =
    "Fuzz Board\r\nsecond line\r\n\r\nAGES\r\nTop line\r\nBottom line\r\n";

// Aborts, naming the broken rule, unless `holds`.
void require(bool holds, const char* rule);

// What the redirected run of a board left, for checks of one target's own.
struct BoardOutcome {
  int status;
  std::string output;
  std::optional<std::string> plain_screen;
};

// Runs the board twice through the real run(), once with standard output
// redirected and once on a terminal, and checks the exit status, standard
// output and both screen files of each run.
BoardOutcome check_board(const Board& board);

}  // namespace quorbel::fuzz
