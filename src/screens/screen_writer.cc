#include "screens/screen_writer.h"

#include <memory>
#include <string>

#include "common/file_failure.h"
#include "screens/screen_layout.h"

namespace quorbel {
namespace {

void replace_screen(Platform& platform, const std::string& path, const Configuration& configuration,
                    const GroupTable& groups, const AnsiPalette& palette) {
  // Created first, so that a refused file is reported before a layout failure.
  const std::unique_ptr<ReplacementFile> file =
      at_site(FailureSite::kCreateScreen, FileStep::kCreate,
              [&] { return platform.begin_replacement(path); });
  const std::string screen = compose_screen(configuration, groups, palette);
  at_site(FailureSite::kWriteScreen, FileStep::kWrite, [&] {
    file->write(screen);
    file->commit();
  });
}

}  // namespace

void write_ansi_screen(Platform& platform, const Configuration& configuration,
                       const GroupTable& groups, const AnsiPalette& palette) {
  replace_screen(platform, configuration.screen_base + ".ANS", configuration, groups, palette);
}

void write_plain_screen(Platform& platform, const Configuration& configuration,
                        const GroupTable& groups) {
  replace_screen(platform, configuration.screen_base + ".BBS", configuration, groups,
                 plain_palette());
}

}  // namespace quorbel
