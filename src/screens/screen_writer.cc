/*
 * Puts a screen or ready-made bytes into a file through a replacement that takes effect only on
 * commit. Both screen writers share one path: begin the replacement, compose, add the SAUCE record
 * if a date is given, write, commit. at_site ties a file fault to the place and step it happened
 * in.
 */
#include "screens/screen_writer.h"

#include <memory>
#include <string>

#include "common/file_failure.h"
#include "screens/sauce.h"
#include "screens/screen_layout.h"

namespace quorbel {
namespace {

void replace_screen(ReplacementFiles& replacements, const std::string& path,
                    const Configuration& configuration, const GroupTable& groups,
                    const AnsiPalette& palette, const std::optional<CalendarDate>& sauce_date) {
  // Created first, so that a refused file is reported before a layout failure.
  const std::unique_ptr<ReplacementFile> file =
      at_site(FailureSite::kCreateScreen, FileStep::kCreate,
              [&] { return replacements.begin_replacement(path); });
  // Stands outside at_site, so a layout failure keeps its own site. It leaves before commit, and
  // the old file stays.
  std::string screen = compose_screen(configuration, groups, palette);
  if (sauce_date) append_sauce(screen, configuration.board_name, *sauce_date);
  at_site(FailureSite::kWriteScreen, FileStep::kWrite, [&] {
    file->write(screen);
    file->commit();
  });
}

}  // namespace

void write_ansi_screen(ReplacementFiles& replacements, const std::string& path,
                       const Configuration& configuration, const GroupTable& groups,
                       const AnsiPalette& palette, const std::optional<CalendarDate>& sauce_date) {
  replace_screen(replacements, path, configuration, groups, palette, sauce_date);
}

void write_plain_screen(ReplacementFiles& replacements, const std::string& path,
                        const Configuration& configuration, const GroupTable& groups) {
  // No date is passed, so the plain screen never gets a SAUCE record.
  replace_screen(replacements, path, configuration, groups, plain_palette(), std::nullopt);
}

void write_bulletin_file(ReplacementFiles& replacements, const std::string& path,
                         std::string_view bytes, FailureSite site) {
  // The bytes arrive finished, so one site serves both steps.
  const std::unique_ptr<ReplacementFile> file =
      at_site(site, FileStep::kCreate, [&] { return replacements.begin_replacement(path); });
  at_site(site, FileStep::kWrite, [&] {
    file->write(bytes);
    file->commit();
  });
}

}  // namespace quorbel
