#include "app/run.h"

#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/failure_explanation.h"
#include "app/memory_reserve.h"
#include "app/run_summary.h"
#include "app/stop_sequence.h"
#include "boards/board_files.h"
#include "boards/synchronet_logon.h"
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
void write_optional_files(ReplacementFiles& replacements, Progress& progress,
                          const RunOptions& options, const Configuration& configuration,
                          const AnsiPalette& palette, BulletinFigures& figures,
                          std::string& preview) {
  if (!options.utf8 && !options.web_page && !options.figures_file && !options.preview) return;
  const std::string ansi_screen = compose_screen(configuration, figures.groups, palette);
  const bool write = !options.dry_run;
  if (options.utf8) {
    const std::string path = configuration.screen_base + options.utf8_extension;
    progress.show_utf8_screen(path);
    if (write)
      write_bulletin_file(replacements, path, utf8_screen(ansi_screen), FailureSite::kUtf8Screen);
    figures.files.push_back({"utf8", path});
  }
  if (options.web_page) {
    progress.show_web_page(*options.web_page);
    const std::string page = web_page(figures, ansi_screen);
    if (write) write_bulletin_file(replacements, *options.web_page, page, FailureSite::kWebPage);
    figures.files.push_back({"html", *options.web_page});
  }
  if (options.figures_file) {
    progress.show_figures_file(*options.figures_file);
    const std::string json = figures_json(figures);
    if (write)
      write_bulletin_file(replacements, *options.figures_file, json, FailureSite::kFiguresFile);
  }
  if (options.preview) preview = utf8_screen(ansi_screen);
}

void enter_directory(WorkingDirectory& working_directory, const RunOptions& options,
                     RunFacts& facts) {
  if (options.directory) {
    facts.directory = *options.directory;
    at_site(FailureSite::kEnterDirectory, FileStep::kOpenExisting,
            [&] { working_directory.change_directory(*options.directory); });
  }
}

// What the run reads and writes, settled before the first user is read, and
// where each part of it came from.
struct RunPlan {
  Configuration configuration;
  std::optional<UserBaseSource> user_base;
  std::vector<BoardFact> facts;
};

// Puts `fact` in place of the one about the same thing, or after the others.
void set_fact(std::vector<BoardFact>& facts, BoardFact fact) {
  for (BoardFact& known : facts) {
    if (known.what == fact.what) {
      known = std::move(fact);
      return;
    }
  }
  facts.push_back(std::move(fact));
}

void set_line_facts(RunPlan& plan, const std::string& file) {
  const Configuration& lines = plan.configuration;
  set_fact(plan.facts, {"board name", lines.board_name, file + " line 1"});
  set_fact(plan.facts, {"top line", lines.top_line, file + " line 5"});
  set_fact(plan.facts, {"bottom line", lines.bottom_line, file + " line 6"});
}

// A line from the command line, or what the package gives (the board's name) or nothing.
void set_line(std::string& line, std::vector<BoardFact>& facts,
              const std::optional<std::string>& given, const char* what, const char* option) {
  if (given) {
    line = *given;
    set_fact(facts, {what, line, option});
  } else if (std::string(what) != "board name") {
    set_fact(facts, {what, line, std::string(option) + " sets it"});
  }
}

RunPlan plan_run(InputFiles& files, const RunOptions& options) {
  RunPlan plan;
  if (options.board_package == nullptr) {
    plan.configuration =
        read_configuration(files, options.config_file.value_or(kConfigurationFile));
    plan.user_base = options.user_base;
    if (plan.user_base) {
      plan.user_base->date_order = options.date_order;
      settle_from_working_directory(files, *plan.user_base);
    }
    return plan;
  }
  BoardSettings board = options.board_package->read(files, options.board_directory);
  plan.facts = std::move(board.facts);
  if (options.date_order) {
    board.user_base.date_order = options.date_order;
    set_fact(plan.facts,
             {"date order", std::string(date_order_name(*options.date_order)), "--date-order"});
  }
  plan.user_base = board.user_base;
  Configuration& lines = plan.configuration;
  if (options.config_file) {
    lines = read_configuration(files, *options.config_file);
    set_line_facts(plan, *options.config_file);
    return plan;
  }
  lines.board_name = board.board_name;
  set_line(lines.board_name, plan.facts, options.board_name, "board name", "--board-name");
  set_line(lines.top_line, plan.facts, options.top_line, "top line", "--top-line");
  set_line(lines.bottom_line, plan.facts, options.bottom_line, "bottom line", "--bottom-line");
  if (options.second_line) lines.second_line = *options.second_line;
  // A bare name goes where the package shows display files; a path is taken as it is.
  std::string output = options.output.value_or(std::string(options.board_package->bulletin_name));
  if (options.synchronet_logon) {
    output = synchronet_logon_name(files, board.display_directory);
    set_fact(plan.facts, {"logon slot", output, "the first logonN that is Quorbel's or free"});
  }
  lines.screen_base =
      output.find('/') == std::string::npos ? board.display_directory + output : output;
  return plan;
}

// What --bbs decided, one thing a line with where it came from, for --dry-run.
std::string describe_board(const RunOptions& options, const RunPlan& plan) {
  std::string text = "What --bbs found:\n";
  auto add = [&](const std::string& what, const std::string& value, const std::string& source) {
    text += "  " + what + ": " + (value.empty() ? "(none)" : shown_safely(value));
    if (!source.empty()) text += "  (" + shown_safely(source) + ")";
    text += "\n";
  };
  add("package", std::string(options.board_package->name), options.board_directory);
  for (const BoardFact& fact : plan.facts) add(fact.what, fact.value, fact.source);
  add("ANSI bulletin", plan.configuration.screen_base + options.ansi_extension, "");
  if (options.plain_screen) {
    add("plain bulletin", plan.configuration.screen_base + options.plain_extension, "");
  } else {
    add("plain bulletin", "none",
        std::string(options.board_package->name) +
            " shows one file per name; --plain-ext EXT writes one it never picks");
  }
  add("SAUCE record", options.sauce ? "yes" : "no", "");
  return text;
}

// `preview`: filled with the bulletin in UTF-8 when the run is to show it;
// `board_text`: with what --bbs decided, for a dry run; `facts`: step by step,
// with the files a failure's explanation names.
void run_sequence(Platform& platform, Progress& progress, const RunOptions& options,
                  std::string& preview, std::string& board_text, RunFacts& facts) {
  progress.show_banner();
  enter_directory(platform, options, facts);
  if (options.board_package == nullptr || options.config_file) {
    facts.configuration = options.config_file.value_or(kConfigurationFile);
  }
  const RunPlan plan = plan_run(platform, options);
  if (options.dry_run && options.board_package != nullptr) {
    board_text = describe_board(options, plan);
  }
  const Configuration& configuration = plan.configuration;
  const AnsiPalette palette = ansi_palette();
  const CalendarDate today = platform.local_date();
  if (plan.user_base) {
    facts.user_source = plan.user_base->path;
  } else {
    facts.users_dir = configuration.users_dir;
    facts.user_source = configuration.users_dir + "USERS.DAT";
  }
  const std::unique_ptr<UserSource> users = open_user_source(
      platform, platform, platform, plan.user_base, configuration.users_dir, today);
  progress.start_pass(users->kind());
  const PassTally tally = tally_users(*users, progress);
  if (plan.user_base) facts.left_out = tally.left_out;
  progress.finish_pass(tally);
  const Figures figures = derive_figures(tally);
  progress.show_average_age(figures.average_age);

  const std::optional<CalendarDate> sauce_date =
      options.sauce ? std::optional<CalendarDate>(today) : std::nullopt;
  const std::string ansi_path = configuration.screen_base + options.ansi_extension;
  facts.screen = ansi_path;
  progress.show_ansi_screen(ansi_path);
  const std::string plain_path = configuration.screen_base + options.plain_extension;
  if (options.dry_run) {
    // Laid out all the same, so that a screen that cannot be is reported as in a real run.
    compose_screen(configuration, figures.groups, palette);
    if (options.plain_screen) progress.show_plain_screen(plain_path);
  } else {
    write_ansi_screen(platform, ansi_path, configuration, figures.groups, palette, sauce_date);
    if (options.plain_screen) {
      facts.screen = plain_path;
      progress.show_plain_screen(plain_path);
      write_plain_screen(platform, plain_path, configuration, figures.groups);
    }
  }

  BulletinFigures bulletin{.board_name = configuration.board_name,
                           .date = today,
                           .groups = figures.groups,
                           .users_counted = tally.users,
                           .left_out = tally.left_out,
                           .average_age = figures.average_age,
                           .files = {{"ansi", ansi_path}}};
  if (options.plain_screen) bulletin.files.push_back({"plain", plain_path});
  write_optional_files(platform, progress, options, configuration, palette, bulletin, preview);
  if (options.dry_run) {
    progress.show_dry_run_end();
  } else {
    platform.finish_replacements();
  }
  if (options.verbose) {
    platform.write_stderr(run_summary(
        platform, {tally.users, tally.left_out, figures.average_age, ansi_path,
                   options.plain_screen ? plain_path : std::string(), options.dry_run}));
  }
}

// With no console there is no screen to keep tidy: the report goes out as it is,
// once the console's freed memory lets it be composed at all.
void report_without_console(Terminal& terminal, const RunFailure& failure) {
  try {
    terminal.write_stdout(failure_report(failure));
  } catch (const std::bad_alloc&) {
    // The exit status still tells the failure.
  }
}

}  // namespace

int run(Platform& platform, const RunOptions& options) {
  const MemoryReserve reserve;
  std::optional<Console> console;
  std::string preview;
  std::string board_text;
  RunFacts facts;
  try {
    try {
      // The console's buffers are the run's first allocations: inside, like all the others.
      console.emplace(platform, platform, options.quiet ? ConsoleMode::kQuiet : ConsoleMode::kShow);
      Progress progress(*console, options.dry_run);
      run_sequence(platform, progress, options, preview, board_text, facts);
    } catch (const std::bad_alloc&) {
      // Any allocation may fail: the readers' buffers, the lists of a base.
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kMemory);
    }
  } catch (const RunFailure& failure) {
    if (console) {
      stop_run(platform, platform, platform, *console, failure, facts, !options.no_wait);
    } else {
      report_without_console(platform, failure);
      explain_failure(platform, platform, failure, facts, options.quiet);
    }
    // run_sequence may have filled it before the failure; cppcheck does not see that.
    // cppcheck-suppress knownConditionTrueFalse
    if (!board_text.empty()) platform.write_stdout(board_text);
    return failure.number();
  }
  console->finish();
  if (!board_text.empty()) platform.write_stdout(board_text);
  if (!preview.empty()) {
    // The terminal's attributes are put back after it, as the console leaves them.
    platform.write_stdout(preview + "\x1b[0m");
  }
  return 0;
}

}  // namespace quorbel
