#include "driver/run.h"

#include <new>

#include "common/run_failure.h"
#include "config/configuration.h"
#include "driver/console.h"
#include "driver/progress.h"
#include "driver/stop_sequence.h"
#include "platform/platform.h"
#include "screens/ansi_palette.h"
#include "screens/screen_writer.h"
#include "stats/caller_statistics.h"

namespace quorbel {
namespace {

void run_sequence(Platform& platform, Progress& progress) {
  progress.show_banner();
  const Configuration configuration = read_configuration(platform);
  CallerStatistics statistics;
  clear_counts(statistics.groups);
  const AnsiPalette palette = ansi_palette();
  const LocalDate today = platform.local_date();
  read_user_file(platform, progress, configuration, today, statistics);
  progress.show_average_age(finish_statistics(statistics));

  progress.show_ansi_screen(configuration.screen_base + ".ANS");
  write_ansi_screen(platform, configuration, statistics.groups, palette);
  progress.show_plain_screen(configuration.screen_base + ".BBS");
  write_plain_screen(platform, configuration, statistics.groups);
}

}  // namespace

int run(Platform& platform) {
  Console console(platform);
  Progress progress(console);
  try {
    try {
      run_sequence(platform, progress);
    } catch (const std::bad_alloc&) {
      // The age table is the run's one large allocation, but any may fail.
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kMemory);
    }
  } catch (const RunFailure& failure) {
    stop_run(platform, console, failure);
    return failure.number();
  }
  console.finish();
  return 0;
}

}  // namespace quorbel
