/*
 * Builds shell command prefixes that run a program under strace so that a chosen system call
 * fails, gets a signal or is delayed. A fault with a path leaves the choice of calls to strace's
 * path filter. A fault without one needs a call number, so strace_wrapper first runs the program
 * on a copied board and invocation_on_temporary finds the number in that run's trace. The number
 * holds for the real run only if it makes the same calls of that name up to there.
 */
#include "support/syscall_faults.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace quorbel::testing {
namespace {

// Sanitizer builds: LeakSanitizer cannot work under ptrace, so only leak checking is dropped.
const char* const kTracedEnvironment =
    "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
const char* const kStrace = "strace --quiet=all -o /dev/null ";

// stoi stops after the digits, so "7, ..." gives 7; text that starts with no number, such as
// AT_FDCWD, gives -1.
int leading_number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// For every call of `syscall` in a full trace: its number among the calls of that name, and
// whether it worked on the `temporary`-th temporary screen file. Returns the first such number.
int invocation_on_temporary(const std::string& trace, const std::string& syscall, int temporary) {
  std::map<std::string, int> calls;
  std::map<int, int> temporary_of_descriptor;
  int temporaries = 0;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos) continue;
    const std::string name = line.substr(0, paren);
    // Calls on other files are counted too, because without -P the when= of the injection counts
    // them as well.
    const int number = ++calls[name];
    if (name == "openat" && line.find(".quorbel-") != std::string::npos) {
      const std::size_t result = line.rfind("= ");
      ++temporaries;
      // The openat that creates the file is answered here, as no descriptor leads to it before it
      // returns.
      if (name == syscall && temporaries == temporary) return number;
      if (result != std::string::npos)
        temporary_of_descriptor[leading_number(line.substr(result + 2))] = temporaries;
      continue;
    }
    const auto found = temporary_of_descriptor.find(leading_number(line.substr(paren + 1)));
    if (found == temporary_of_descriptor.end()) continue;
    if (name == syscall && found->second == temporary) return number;
    // Descriptor numbers are reused, so a closed one must be forgotten or a later file would pass
    // for the temporary one. This comes after the check above, so that close itself can be the
    // wanted call.
    if (name == "close") temporary_of_descriptor.erase(found);
  }
  throw std::runtime_error("the trial run made no " + syscall + " call on temporary file " +
                           std::to_string(temporary));
}

// An error goes before a signal, and a signal before a delay, which strace takes in microseconds.
// For write, EIO, when 3 and and_later the result is "-e inject=write:error=EIO:when=3+ ".
std::string injection(const SyscallFault& fault, int when) {
  const std::string action = !fault.error.empty() ? "error=" + fault.error
                             : !fault.signal.empty()
                                 ? "signal=" + fault.signal
                                 : "delay_enter=" + std::to_string(fault.delay_ms * 1000);
  return "-e inject=" + fault.syscall + ":" + action + ":when=" + std::to_string(when) +
         (fault.and_later ? "+ " : " ");
}

}  // namespace

bool strace_usable() {
  // The static makes the probe run once per process.
  static const bool usable = std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
  return usable;
}

std::string strace_command(const std::string& options) {
  return std::string(kTracedEnvironment) + "strace " + options;
}

std::string strace_wrapper(const BoardDirectory& board, const SyscallFault& fault) {
  // -P limits tracing to calls on this path, so `occurrence` can serve as the number without a
  // trial run.
  if (!fault.path.empty()) {
    return std::string(kTracedEnvironment) + kStrace + "-P '" + fault.path + "' " +
           injection(fault, fault.occurrence);
  }
  BoardDirectory trial;
  // The whole board, so that the trial meets the same directories and links.
  const std::string copy = "cp -a '" + board.path() + "/.' '" + trial.path() + "/'";
  if (std::system(copy.c_str()) != 0) throw std::runtime_error("could not copy the board");
  trial.run("", strace_command("-o trial.trace"));
  const int when =
      invocation_on_temporary(trial.read("trial.trace"), fault.syscall, fault.temporary);
  return std::string(kTracedEnvironment) + kStrace + injection(fault, when);
}

}  // namespace quorbel::testing
