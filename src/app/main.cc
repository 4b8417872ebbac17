#include <cstdio>
#include <new>
#include <string>

#include "app/command_line.h"
#include "app/memory_reserve.h"
#include "app/run.h"
#include "common/run_failure.h"
#include "platform/platform.h"

namespace {

int print(std::FILE* stream, const std::string& text, int status) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return std::fflush(stream) == 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Held from the first allocation on: the command line's fail as "Out of memory" too.
  const quorbel::MemoryReserve reserve;
  try {
    // Checked before anything is shown or touched.
    const quorbel::CommandLine command = quorbel::parse_command_line(argc, argv);
    switch (command.action) {
      case quorbel::CommandAction::kShowHelp:
        return print(stdout, quorbel::help_text(), 0);
      case quorbel::CommandAction::kShowVersion:
        return print(stdout, quorbel::version_text(), 0);
      case quorbel::CommandAction::kUsageError:
        return print(stderr, command.error, quorbel::kUsageErrorStatus);
      case quorbel::CommandAction::kRun:
        break;
    }
    const std::unique_ptr<quorbel::Platform> platform = quorbel::default_platform();
    return quorbel::run(*platform, command.options);
  } catch (const std::bad_alloc&) {
    // Before the run's console: the report goes out as it is, if it can be composed.
    const quorbel::RunFailure failure(quorbel::Failure::kOutOfMemory,
                                      quorbel::FailureSite::kMemory);
    try {
      return print(stdout, quorbel::failure_report(failure), failure.number());
    } catch (const std::bad_alloc&) {
      return failure.number();
    }
  }
}
