// The command line: GNU-style options turned into the RunOptions of one run,
// or into a request for the help or the version, or into a usage error.
// Nothing below the driver sees the arguments.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/run.h"

namespace quorbel {

// Exit status of a wrong command line; no failure number has it.
inline constexpr int kUsageErrorStatus = 2;

enum class CommandAction { kRun, kShowHelp, kShowVersion, kUsageError };

struct CommandLine {
  CommandAction action = CommandAction::kRun;
  RunOptions options;
  std::string error;  // for kUsageError: the one line for standard error, with its "\n"
  // Given on the command line, rather than the defaults (--bbs takes the package's).
  bool ansi_extension_given = false;
  bool plain_extension_given = false;
};

// `arguments` are argv without the program name. The whole line is checked
// first: a usage error anywhere wins over --help and --version.
CommandLine parse_command_line(std::span<const std::string_view> arguments);
CommandLine parse_command_line(int argc, const char* const* argv);

// The --help text and the --version line, each ended by "\n".
std::string help_text();
std::string version_text();

}  // namespace quorbel
