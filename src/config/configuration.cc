#include "config/configuration.h"

#include "common/file_failure.h"
#include "config/line_reader.h"
#include "platform/platform.h"

namespace quorbel {
namespace {

// A configuration file that cannot be opened for a reason without a failure of its
// own (a link loop, no free handle, anything unforeseen) is simply not there.
Failure open_failure(FileFault fault) {
  switch (fault) {
    case FileFault::kLinkLoop:
    case FileFault::kNoHandle:
    case FileFault::kNoSpace:
    case FileFault::kOther:
      return Failure::kFileNotFound;
    default:
      return failure_for(fault, FileStep::kOpenExisting);
  }
}

std::unique_ptr<InputFile> open_configuration(Platform& platform) {
  try {
    return platform.open_existing("QUORBEL.CFG");
  } catch (const FileError& error) {
    throw RunFailure(open_failure(error.fault()), FailureSite::kOpenConfiguration);
  }
}

}  // namespace

Configuration read_configuration(Platform& platform) {
  const std::unique_ptr<InputFile> file = open_configuration(platform);
  LineReader reader(*file);
  Configuration configuration;
  configuration.board_name = reader.read_line();
  configuration.second_line = reader.read_line();
  configuration.users_dir = reader.read_line();
  configuration.screen_base = reader.read_line();
  configuration.top_line = reader.read_line();
  configuration.bottom_line = reader.read_line();
  return configuration;
}

}  // namespace quorbel
