/*
 * Carries out one bulletin run and turns its outcome into an exit status. run_sequence does the
 * steps in order on one platform and console, each feeding the next: the configuration, then
 * counts from the user file, then the two screens built from them. A step that fails throws a
 * RunFailure, which skips the rest and reaches run, where stop_run reports it.
 */
#include "driver/run.h"

#include <new>
#include <optional>
#include <string>

#include "common/run_failure.h"
#include "config/configuration.h"
#include "driver/console.h"
#include "driver/stop_sequence.h"
#include "platform/platform.h"
#include "screens/ansi_palette.h"
#include "screens/screen_writer.h"
#include "stats/caller_statistics.h"

namespace quorbel {
namespace {

void show_banner(Console& console) {
  console.clear_screen();
  console.set_colour(kLightCyan, kBlack);
  console.write_text("Quorbel v1.1", true);
  console.write_text("Callers by age bulletin generator", true);
  console.write_text("", true);
  console.move_cursor(4, 1);
  console.set_colour(kBrightWhite, kBlack);
  console.write_text("Pulling data from configuration file ...", true);
  // Shown before the file is touched, however long the file takes to answer.
  console.flush();
}

void show_screen_progress(Console& console, int row, std::string_view label,
                          const std::string& file_name) {
  console.move_cursor(row, 1);
  console.set_colour(kBrightWhite, kBlack);
  console.write_text(label, false);
  console.set_colour(kLightGreen, kBlack);
  console.write_text(file_name, true);
  console.flush();
}

void run_sequence(Platform& platform, Console& console, const RunOptions& options) {
  show_banner(console);
  if (options.directory) platform.change_directory(*options.directory);
  const Configuration configuration = read_configuration(platform);
  CallerStatistics statistics;
  clear_counts(statistics.groups);
  const AnsiPalette palette = ansi_palette();
  // Read once, so the user pass and the date handed to the ANSI screen agree even when the run
  // crosses midnight.
  const LocalDate today = platform.local_date();
  read_user_file(platform, console, configuration, today, statistics);
  finish_statistics(console, statistics);

  const std::string ansi_path = configuration.screen_base + options.ansi_extension;
  // Shown first, so that a failure report follows the name of the screen being written.
  show_screen_progress(console, 8, "Creating Ansi Screen: ", ansi_path);
  write_ansi_screen(platform, ansi_path, configuration, statistics.groups, palette,
                    options.sauce ? std::optional<LocalDate>(today) : std::nullopt);
  const std::string plain_path = configuration.screen_base + options.plain_extension;
  show_screen_progress(console, 9, "Creating Mono Screen: ", plain_path);
  write_plain_screen(platform, plain_path, configuration, statistics.groups);
}

}  // namespace

int run(Platform& platform, const RunOptions& options) {
  Console console(platform, options.quiet ? ConsoleMode::kQuiet : ConsoleMode::kShow);
  try {
    // Two try blocks are needed: a handler's throw is not caught by the other handlers of the same
    // try, so the RunFailure made from bad_alloc must leave the inner one to be caught.
    try {
      run_sequence(platform, console, options);
    } catch (const std::bad_alloc&) {
      // The age table is the run's one large allocation, but any may fail.
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kMemory);
    }
  } catch (const RunFailure& failure) {
    stop_run(platform, console, failure, !options.no_wait);
    return failure.number();
  }
  console.finish();
  return 0;
}

}  // namespace quorbel
