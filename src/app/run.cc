#include "app/run.h"

#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "app/stop_sequence.h"
#include "common/file_failure.h"
#include "common/run_failure.h"
#include "config/configuration.h"
#include "console/console.h"
#include "console/progress.h"
#include "platform/platform.h"
#include "screens/ansi_palette.h"
#include "screens/bulletin_figures.h"
#include "screens/figures_json.h"
#include "screens/screen_layout.h"
#include "screens/screen_writer.h"
#include "screens/utf8_screen.h"
#include "screens/web_page.h"
#include "sources/user_base_choice.h"
#include "stats/user_pass.h"

namespace quorbel {
namespace {

// The files only some runs write, after the two bulletins and in this order:
// the figures file last, since it names the others.
void write_optional_files(Platform& platform, Progress& progress, const RunOptions& options,
                          const Configuration& configuration, const AnsiPalette& palette,
                          BulletinFigures& figures, std::string& preview) {
  if (!options.utf8 && !options.web_page && !options.figures_file && !options.preview) return;
  const std::string ansi_screen = compose_screen(configuration, figures.groups, palette);
  const bool write = !options.dry_run;
  if (options.utf8) {
    const std::string path = configuration.screen_base + options.utf8_extension;
    progress.show_utf8_screen(path);
    if (write)
      write_bulletin_file(platform, path, utf8_screen(ansi_screen), FailureSite::kUtf8Screen);
    figures.files.push_back({"utf8", path});
  }
  if (options.web_page) {
    progress.show_web_page(*options.web_page);
    const std::string page = web_page(figures, ansi_screen);
    if (write) write_bulletin_file(platform, *options.web_page, page, FailureSite::kWebPage);
    figures.files.push_back({"html", *options.web_page});
  }
  if (options.figures_file) {
    progress.show_figures_file(*options.figures_file);
    const std::string json = figures_json(figures);
    if (write)
      write_bulletin_file(platform, *options.figures_file, json, FailureSite::kFiguresFile);
  }
  if (options.preview) preview = utf8_screen(ansi_screen);
}

// `preview`: filled with the bulletin in UTF-8 when the run is to show it.
void run_sequence(Platform& platform, Progress& progress, const RunOptions& options,
                  std::string& preview) {
  progress.show_banner();
  if (options.directory) {
    at_site(FailureSite::kEnterDirectory, FileStep::kOpenExisting,
            [&] { platform.change_directory(*options.directory); });
  }
  const Configuration configuration = read_configuration(platform);
  const AnsiPalette palette = ansi_palette();
  const CalendarDate today = platform.local_date();
  const std::unique_ptr<UserSource> users =
      open_user_source(platform, options.user_base, configuration.users_dir, today);
  progress.start_pass(users->kind());
  const PassTally tally = tally_users(*users, progress);
  progress.finish_pass(tally);
  const Figures figures = derive_figures(tally);
  progress.show_average_age(figures.average_age);

  const std::optional<CalendarDate> sauce_date =
      options.sauce ? std::optional<CalendarDate>(today) : std::nullopt;
  const std::string ansi_path = configuration.screen_base + options.ansi_extension;
  progress.show_ansi_screen(ansi_path);
  const std::string plain_path = configuration.screen_base + options.plain_extension;
  if (options.dry_run) {
    // Laid out all the same, so that a screen that cannot be is reported as in a real run.
    compose_screen(configuration, figures.groups, palette);
    progress.show_plain_screen(plain_path);
  } else {
    write_ansi_screen(platform, ansi_path, configuration, figures.groups, palette, sauce_date);
    progress.show_plain_screen(plain_path);
    write_plain_screen(platform, plain_path, configuration, figures.groups);
  }

  BulletinFigures bulletin{.board_name = configuration.board_name,
                           .date = today,
                           .groups = figures.groups,
                           .users_counted = tally.users,
                           .left_out = tally.left_out,
                           .average_age = figures.average_age,
                           .files = {{"ansi", ansi_path}, {"plain", plain_path}}};
  write_optional_files(platform, progress, options, configuration, palette, bulletin, preview);
  if (options.dry_run) {
    progress.show_dry_run_end();
  } else {
    platform.finish_replacements();
  }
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

int run(Platform& platform, const RunOptions& options) {
  const MemoryReserve reserve;
  std::optional<Console> console;
  std::string preview;
  try {
    try {
      // The console's buffers are the run's first allocations: inside, like all the others.
      console.emplace(platform, options.quiet ? ConsoleMode::kQuiet : ConsoleMode::kShow);
      Progress progress(*console, options.dry_run);
      run_sequence(platform, progress, options, preview);
    } catch (const std::bad_alloc&) {
      // Any allocation may fail: the readers' buffers, the lists of a base.
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kMemory);
    }
  } catch (const RunFailure& failure) {
    if (console) {
      stop_run(platform, *console, failure, !options.no_wait);
    } else {
      report_without_console(platform, failure);
    }
    return failure.number();
  }
  console->finish();
  if (!preview.empty()) {
    // The terminal's attributes are put back after it, as the console leaves them.
    platform.write_stdout(preview + "\x1b[0m");
  }
  return 0;
}

}  // namespace quorbel
