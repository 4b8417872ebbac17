#include "driver/run.h"

#include <cstdlib>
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

void run_sequence(Platform& platform, Console& console) {
  show_banner(console);
  const Configuration configuration = read_configuration(platform);
  CallerStatistics statistics;
  clear_counts(statistics.groups);
  const AnsiPalette palette = ansi_palette();
  const LocalDate today = platform.local_date();
  read_user_file(platform, console, configuration, today, statistics);
  finish_statistics(console, statistics);

  show_screen_progress(console, 8, "Creating Ansi Screen: ", configuration.screen_base + ".ANS");
  write_ansi_screen(platform, configuration, statistics.groups, palette);
  show_screen_progress(console, 9, "Creating Mono Screen: ", configuration.screen_base + ".BBS");
  write_plain_screen(platform, configuration, statistics.groups);
  platform.finish_replacements();
}

// On an exhausted heap the exception that reports it needs memory too, and so
// does the report. This reserve is given back at the first allocation that fails,
// so the failure can be thrown and reported through the one failure path.
class MemoryReserve {
 public:
  MemoryReserve() {
    reserve_ = std::malloc(kReserveBytes);
    std::set_new_handler(&give_back);
  }
  ~MemoryReserve() {
    std::set_new_handler(nullptr);
    std::free(reserve_);
    reserve_ = nullptr;
  }
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

 private:
  static constexpr std::size_t kReserveBytes = 64 * 1024;

  static void give_back() {
    std::free(reserve_);
    reserve_ = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
  }

  static inline void* reserve_ = nullptr;
};

// With no console there is no screen to keep tidy: the report goes out as it is,
// once the console's freed memory lets it be composed at all.
void report_without_console(Platform& platform, const RunFailure& failure) {
  try {
    platform.write_stdout(failure_report(failure));
  } catch (const std::bad_alloc&) {
    // The exit status still tells the failure.
  }
}

}  // namespace

int run(Platform& platform) {
  const MemoryReserve reserve;
  std::optional<Console> console;
  try {
    try {
      // The console's buffers are the run's first allocations: inside, like all the others.
      console.emplace(platform);
      run_sequence(platform, *console);
    } catch (const std::bad_alloc&) {
      // The age table is the run's one large allocation, but any may fail.
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kMemory);
    }
  } catch (const RunFailure& failure) {
    if (console) {
      stop_run(platform, *console, failure);
    } else {
      report_without_console(platform, failure);
    }
    return failure.number();
  }
  console->finish();
  return 0;
}

}  // namespace quorbel
