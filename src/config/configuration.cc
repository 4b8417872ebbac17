#include "config/configuration.h"

#include <utility>

#include "common/file_failure.h"
#include "config/line_reader.h"
#include "platform/files.h"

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

std::unique_ptr<InputFile> open_configuration(InputFiles& files, const std::string& path) {
  try {
    return files.open_existing(path);
  } catch (const FileError& error) {
    throw RunFailure(open_failure(error.fault()), FailureSite::kOpenConfiguration,
                     refusal_context(error));
  }
}

// Whether `path` stays in the directory it is read from: neither absolute nor through "..".
bool stays_inside(const std::string& path) {
  if (path.starts_with('/')) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    if (path.compare(start, slash == std::string::npos ? slash : slash - start, "..") == 0) {
      return false;
    }
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// A configuration that a stranger owns (not root, not the running user, not the owner of
// its directory) may name files in its own directory only, so that it cannot point a
// run with more rights at another's files.
void require_trusted_paths(const InputFile& file, const std::string& name,
                           const Configuration& configuration) {
  if (file.owner_trusted()) return;
  for (const auto& [line, path] : {std::pair{kUsersDirLine, &configuration.users_dir},
                                   std::pair{kScreenBaseLine, &configuration.screen_base}}) {
    if (stays_inside(*path)) continue;
    FailureContext context = line_context(FailureCause::kUntrustedPath, name, line);
    context.value = *path;
    throw RunFailure(Failure::kPermissionDenied, FailureSite::kConfigurationLine,
                     std::move(context));
  }
}

}  // namespace

Configuration read_configuration(InputFiles& files, const std::string& path) {
  const std::unique_ptr<InputFile> file = open_configuration(files, path);
  LineReader reader(*file, path);
  Configuration configuration;
  configuration.board_name = reader.read_line();
  configuration.second_line = reader.read_line();
  configuration.users_dir = reader.read_line();
  configuration.screen_base = reader.read_line();
  configuration.top_line = reader.read_line();
  configuration.bottom_line = reader.read_line();
  require_trusted_paths(*file, path, configuration);
  return configuration;
}

}  // namespace quorbel
