/*
 * Turns the arguments into a CommandLine by way of one table, kOptionRules, whose rows join an
 * option's names and help to the function that applies it; the parser and the help text both read
 * it. Parser walks the arguments once, and the row functions write into the shared CommandLine or
 * return a refusal. Rules about options that depend on each other wait until the walk is over, so
 * the order of options on the line does not matter to them. Only then are the final extensions
 * compared. The first refusal ends the work and becomes the usage error.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "common/ascii_case.h"
#include "common/version.h"
#include "sources/enigma_user_base.h"

namespace quorbel {
namespace {

// Why an argument is refused; nothing when it is taken.
using Refusal = std::optional<std::string>;
// Applies an option's value (empty for a flag).
using ApplyOption = Refusal (*)(std::string_view value, CommandLine& line);

// An empty value_name is what tells Parser that an option is a flag: it then refuses "=value" and
// never takes the next argument. The apply function of such a row gets an empty value and ignores
// it.
struct OptionRule {
  char short_name;  // '\0': long form only
  std::string_view long_name;
  std::string_view value_name;  // empty: a flag that takes no value
  std::string_view help;
  ApplyOption apply;
  // The RunOptions text the option replaces; --help shows its default.
  std::string RunOptions::*replaced = nullptr;
};

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The field is a template argument, so each instantiation is a plain function that fits the
// ApplyOption pointer in the table. Giving a flag twice changes nothing.
template <bool RunOptions::*flag>
Refusal set_flag(std::string_view /*value*/, CommandLine& line) {
  line.options.*flag = true;
  return std::nullopt;
}

// Only the first of --help and --version is shown.
template <CommandAction action>
Refusal request(std::string_view /*value*/, CommandLine& line) {
  // kRun doubles as "nothing requested yet", so with "-V --help" the action stays kShowVersion.
  // Parsing goes on after the request, which is how a later mistake can still turn the line into a
  // usage error.
  if (line.action == CommandAction::kRun) line.action = action;
  return std::nullopt;
}

// An empty value is taken: "--dir=" sets an empty directory, which differs from leaving the option
// out.
Refusal set_directory(std::string_view value, CommandLine& line) {
  line.options.directory = value;
  return std::nullopt;
}

template <std::optional<std::string> RunOptions::*path>
Refusal set_path(std::string_view value, CommandLine& line) {
  // Unlike set_text, this setter refuses an empty value, so "--json=" is an error and not a
  // request to write to a nameless file.
  if (value.empty()) return std::string("empty file name");
  line.options.*path = value;
  return std::nullopt;
}

Refusal set_user_base(std::string_view value, CommandLine& line) {
  UserBaseChoice choice = parse_user_base_choice(value);
  // Success is judged by source alone; the reason for a refusal is passed on as
  // parse_user_base_choice worded it.
  if (!choice.source) return std::move(choice.refusal);
  line.options.user_base = std::move(choice.source);
  return std::nullopt;
}

template <std::string RunOptions::*extension>
Refusal set_extension(std::string_view value, CommandLine& line) {
  // The extension is only meant to end a file name, so both kinds of slash are refused, whatever
  // the platform.
  if (value.find_first_of("/\\") != std::string_view::npos) {
    return "extension " + quoted(value) + " contains a path separator";
  }
  // Exactly one leading dot is dropped and one is put back below, so "ans" and ".ans" both give
  // ".ans", and "..x" stays "..x". A lone "." becomes empty here and is refused by the next line.
  if (value.starts_with('.')) value.remove_prefix(1);
  if (value.empty()) return std::string("empty extension");
  line.options.*extension = "." + std::string(value);
  // Records that the extension was typed, even if it equals the default, so that
  // settle_board_options does not replace it with the package's. The UTF-8 extension needs no such
  // mark, as no package setting replaces it.
  if constexpr (extension == &RunOptions::ansi_extension) line.ansi_extension_given = true;
  if constexpr (extension == &RunOptions::plain_extension) line.plain_extension_given = true;
  return std::nullopt;
}

template <std::optional<std::string> RunOptions::*text>
Refusal set_text(std::string_view value, CommandLine& line) {
  // An empty text is stored as a present value: "--top-line=" asks for an empty line, while
  // nullopt means the option was not given.
  line.options.*text = std::string(value);
  return std::nullopt;
}

Refusal set_board(std::string_view value, CommandLine& line) {
  // Only the first colon separates, so a drive letter survives: "renegade:C:\RG" gives the package
  // "renegade" and the directory "C:\RG".
  const std::size_t colon = value.find(':');
  // For "synchronet:" the colon is at 10 and the size is 11, so the directory would be empty and
  // the value is refused.
  if (colon == std::string_view::npos || colon + 1 == value.size()) {
    return "--bbs needs PACKAGE:DIR, e.g. synchronet:/sbbs (" + board_package_names() + ")";
  }
  const std::string_view name = value.substr(0, colon);
  const BoardPackage* package = find_board_package(name);
  if (package == nullptr) {
    return "unknown BBS package " + quoted(name) + " (" + board_package_names() + ")";
  }
  // Refused while parsing, so a build without SQLite reports this as a usage error before any
  // board is read.
  if (package->needs_sqlite && !kEnigmaReadable) {
    return "this build cannot read " + std::string(name) + " boards (built without libsqlite3)";
  }
  line.options.board_package = package;
  line.options.board_directory = value.substr(colon + 1);
  return std::nullopt;
}

Refusal set_date_order(std::string_view value, CommandLine& line) {
  // The names are matched exactly, so "dmy" is refused. Whether the run reads a Synchronet base at
  // all is checked in settle_board_options, as --bbs or --users may still follow on the line.
  if (value == "MDY") {
    line.options.date_order = DateOrder::kMonthDayYear;
  } else if (value == "DMY") {
    line.options.date_order = DateOrder::kDayMonthYear;
  } else if (value == "YMD") {
    line.options.date_order = DateOrder::kYearMonthDay;
  } else {
    return "date order " + quoted(value) + " is none of MDY, DMY and YMD";
  }
  return std::nullopt;
}

// One template argument supplies both the setter and the replaced field, so the default shown in
// the help cannot belong to another field than the one the option sets.
template <std::string RunOptions::*extension>
constexpr OptionRule extension_rule(std::string_view long_name, std::string_view help) {
  return {'\0', long_name, "EXT", help, set_extension<extension>, extension};
}

// One row per option; --help lists them in this order. A new option is a new
// row here and a field in RunOptions.
constexpr std::array<OptionRule, 25> kOptionRules{{
    {'C', "dir", "DIR", "run in DIR, as if started there", set_directory},
    {'\0', "no-wait", "", "never wait for a key after a failure", set_flag<&RunOptions::no_wait>},
    {'q', "quiet", "", "no banner or progress lines; failures still shown",
     set_flag<&RunOptions::quiet>},
    {'v', "verbose", "", "a summary on standard error after a complete run",
     set_flag<&RunOptions::verbose>},
    extension_rule<&RunOptions::ansi_extension>("ansi-ext", "extension of the ANSI bulletin"),
    extension_rule<&RunOptions::plain_extension>("plain-ext", "extension of the plain bulletin"),
    {'\0', "sauce", "", "append a SAUCE record to the ANSI bulletin", set_flag<&RunOptions::sauce>},
    {'\0', "users", "FORMAT:PATH", "read a BBS package's user base instead of USERS.DAT",
     set_user_base},
    {'\0', "utf8", "", "also write the ANSI bulletin in UTF-8", set_flag<&RunOptions::utf8>},
    extension_rule<&RunOptions::utf8_extension>("utf8-ext", "extension of the UTF-8 bulletin"),
    {'\0', "html", "FILE", "also write the bulletin as a web page to FILE",
     set_path<&RunOptions::web_page>},
    {'\0', "json", "FILE", "also write the figures as JSON to FILE",
     set_path<&RunOptions::figures_file>},
    {'\0', "preview", "", "draw the bulletin on the terminal after the run",
     set_flag<&RunOptions::preview>},
    {'\0', "bbs", "PACKAGE:DIR", "read the board's settings from the BBS package in DIR",
     set_board},
    {'\0', "config", "FILE", "read the six lines from FILE, not QUORBEL.CFG",
     set_text<&RunOptions::config_file>},
    {'\0', "board-name", "TEXT", "for --bbs runs the title, not the board's name",
     set_text<&RunOptions::board_name>},
    {'\0', "second-line", "TEXT", "for --bbs runs the second line (not shown)",
     set_text<&RunOptions::second_line>},
    {'\0', "top-line", "TEXT", "for --bbs runs the first line of both bulletins",
     set_text<&RunOptions::top_line>},
    {'\0', "bottom-line", "TEXT", "for --bbs runs the last line of both bulletins",
     set_text<&RunOptions::bottom_line>},
    {'\0', "output", "PATH", "for --bbs runs the bulletins' base (default ages)",
     set_text<&RunOptions::output>},
    {'\0', "synchronet-logon", "", "put the bulletins in Synchronet's logon sequence",
     set_flag<&RunOptions::synchronet_logon>},
    {'\0', "date-order", "ORDER", "MDY, DMY or YMD for typed Synchronet dates", set_date_order},
    {'\0', "dry-run", "", "read all, write nothing, name what it would write",
     set_flag<&RunOptions::dry_run>},
    {'h', "help", "", "show this help and exit", request<CommandAction::kShowHelp>},
    {'V', "version", "", "show the version and exit", request<CommandAction::kShowVersion>},
}};

// Names must match in full; an abbreviation such as "--he" finds nothing. The pointer goes into
// the constant table and stays valid for the whole program.
const OptionRule* find_long(std::string_view name) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.long_name == name) return &rule;
  }
  return nullptr;
}

const OptionRule* find_short(char name) {
  for (const OptionRule& rule : kOptionRules) {
    // Long-only rows hold '\0' as their short name; without the first test, a NUL character inside
    // an argument would match the first of them.
    if (rule.short_name != '\0' && rule.short_name == name) return &rule;
  }
  return nullptr;
}

// "--ansi-ext": the option that replaces `field`.
std::string option_replacing(const std::string RunOptions::*field) {
  for (const OptionRule& rule : kOptionRules) {
    // Rows that replace no extension hold a null member pointer, which never equals a real field,
    // so they are passed over.
    if (rule.replaced == field) return "--" + std::string(rule.long_name);
  }
  return {};
}

// Two bulletins named alike; the UTF-8 one only counts when it is written.
Refusal same_file_extensions(const RunOptions& options) {
  using Extension = std::string RunOptions::*;
  // Holds member pointers rather than the texts, so that one entry yields both the extensions to
  // compare and the options to name in the message. The written member says whether the clash
  // matters in this run.
  struct Pair {
    Extension first;
    Extension second;
    bool written;
  };
  const Pair pairs[] = {
      {&RunOptions::ansi_extension, &RunOptions::plain_extension, options.plain_screen},
      {&RunOptions::ansi_extension, &RunOptions::utf8_extension, options.utf8},
      {&RunOptions::plain_extension, &RunOptions::utf8_extension,
       options.utf8 && options.plain_screen},
  };
  for (const Pair& pair : pairs) {
    // With plain_screen off, as for a package without a plain extension, an equal ANSI and plain
    // extension is let through, since only one of the two files is written.
    if (pair.written && same_ignoring_case(options.*pair.first, options.*pair.second)) {
      return option_replacing(pair.first) + " and " + option_replacing(pair.second) +
             " name the same file " + quoted(options.*pair.first);
    }
  }
  return std::nullopt;
}

// Walks the arguments; returns the usage error, if any.
class Parser {
 public:
  // Keeps a view of the arguments and a reference to the result, so both must outlive the parser.
  Parser(std::span<const std::string_view> arguments, CommandLine& line)
      : arguments_(arguments), line_(line) {}

  Refusal parse() {
    while (next_ < arguments_.size()) {
      // The index moves on before the argument is handled, so that next_ already points at a
      // possible value when apply_next_argument runs.
      const std::string_view argument = arguments_[next_++];
      Refusal error;
      if (argument == "--") {
        // The program takes no operands, so "--" may only stand last; "-q --" is accepted and "--
        // x" is not.
        if (next_ < arguments_.size()) return "unexpected argument " + quoted(arguments_[next_]);
        break;
      }
      if (argument.starts_with("--")) {
        error = parse_long(argument.substr(2));
      } else if (argument.size() > 1 && argument.starts_with('-')) {
        // A lone "-" is too short for this branch and ends up as an unexpected argument.
        error = parse_short_group(argument.substr(1));
      } else {
        error = "unexpected argument " + quoted(argument);
      }
      if (error) return error;
    }
    return std::nullopt;
  }

 private:
  Refusal parse_long(std::string_view body) {
    // The first "=" separates, so "--dir=/a=b" gives the value "/a=b". Without one, equals is npos
    // and the name is the whole body.
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionRule* rule = find_long(name);
    if (rule == nullptr) return "unknown option " + quoted("--" + std::string(name));
    const std::string shown = "--" + std::string(rule->long_name);
    if (rule->value_name.empty()) {
      // Looks for the "=" and not for a value, so even "--sauce=" is refused.
      if (equals != std::string_view::npos) return "option " + quoted(shown) + " takes no value";
      return apply(*rule, shown, "");
    }
    // An "=" with nothing behind it still supplies a value, the empty one; the next argument is
    // left alone.
    if (equals != std::string_view::npos) return apply(*rule, shown, body.substr(equals + 1));
    return apply_next_argument(*rule, shown);
  }

  // "-q", "-qV", "-CDIR", "-qC DIR".
  Refusal parse_short_group(std::string_view group) {
    // Flags are applied one by one until an option with a value ends the group. In "-qC x", q is
    // set, C is the last letter and takes "x" from the next argument.
    for (std::size_t k = 0; k < group.size(); ++k) {
      const OptionRule* rule = find_short(group[k]);
      const std::string shown = std::string("-") + group[k];
      if (rule == nullptr) return "unknown option " + quoted(shown);
      if (rule->value_name.empty()) {
        if (auto error = apply(*rule, shown, "")) return error;
        continue;
      }
      // The rest of the group is the value, even if its letters are options too: "-Cq" sets the
      // directory "q".
      if (k + 1 < group.size()) return apply(*rule, shown, group.substr(k + 1));
      return apply_next_argument(*rule, shown);
    }
    return std::nullopt;
  }

  // The value is the next argument, whatever it looks like.
  Refusal apply_next_argument(const OptionRule& rule, const std::string& shown) {
    if (next_ >= arguments_.size()) return "option " + quoted(shown) + " needs a value";
    // Stepping past the value keeps parse() from reading it as an option, so "--dir -q" sets the
    // directory "-q" and not the quiet flag.
    return apply(rule, shown, arguments_[next_++]);
  }

  // Puts the option's name before the setter's reason, as in "--date-order: date order 'dmy' is
  // none of MDY, DMY and YMD". That is why the setters need not name their option.
  Refusal apply(const OptionRule& rule, const std::string& shown, std::string_view value) {
    Refusal error = rule.apply(value, line_);
    if (error) return shown + ": " + *error;
    return std::nullopt;
  }

  std::span<const std::string_view> arguments_;
  CommandLine& line_;
  // Index of the first argument not yet consumed, shared by parse() and apply_next_argument().
  std::size_t next_ = 0;
};

bool reads_synchronet(const RunOptions& options) {
  // With a board package, the package alone decides; the --users format counts only without one.
  if (options.board_package != nullptr) return options.board_package->name == "synchronet";
  return options.user_base && (options.user_base->format == UserBaseFormat::kSynchronet ||
                               options.user_base->format == UserBaseFormat::kSynchronetDat);
}

// What --bbs brings along and what may go with it; the package's extensions
// and SAUCE where the command line names none.
Refusal settle_board_options(CommandLine& line) {
  RunOptions& options = line.options;
  if (options.date_order && !reads_synchronet(options)) {
    return std::string(
        "--date-order orders the dates typed in Synchronet user bases: "
        "give it with --bbs synchronet:DIR or --users synchronet:PATH");
  }
  const std::pair<const std::optional<std::string>*, const char*> lines[] = {
      {&options.board_name, "--board-name"},
      {&options.second_line, "--second-line"},
      {&options.top_line, "--top-line"},
      {&options.bottom_line, "--bottom-line"},
      {&options.output, "--output"}};
  for (const auto& [value, name] : lines) {
    // Tests whether the option was given, not whether it has text, so "--top-line=" without --bbs
    // is refused too.
    if (!*value) continue;
    if (options.board_package == nullptr) {
      return std::string(name) + " goes with --bbs; without it QUORBEL.CFG gives the lines";
    }
    if (options.config_file) return std::string(name) + " and --config both give that line";
  }
  if (options.synchronet_logon &&
      (options.board_package == nullptr || options.board_package->name != "synchronet")) {
    return std::string("--synchronet-logon goes with --bbs synchronet:DIR");
  }
  if (options.synchronet_logon && (options.output || options.config_file)) {
    return std::string("--synchronet-logon names the bulletins itself: leave out ") +
           (options.output ? "--output" : "--config");
  }
  // The checks above must also run without --bbs, because they catch options that need it. What
  // follows applies to board runs only.
  if (options.board_package == nullptr) return std::nullopt;
  if (options.user_base) return std::string("--bbs and --users both name the user base");
  if (options.board_directory.empty()) return std::string("--bbs needs a directory");
  const BoardPackage& package = *options.board_package;
  if (!line.ansi_extension_given) options.ansi_extension = package.ansi_extension;
  if (line.plain_extension_given) {
    // Only a typed extension is tested. Renegade, for example, would pick "an3" in place of the
    // ANSI bulletin, so that is refused here although the names differ.
    if (competes_with_ansi(package, options.plain_extension)) {
      return std::string(package.name) + " would show a plain " + quoted(options.plain_extension) +
             " bulletin in place of the ANSI one: give an extension it never picks";
    }
  } else if (package.plain_extension.empty()) {
    // A package without a plain extension gets no plain bulletin unless --plain-ext names one.
    // This also turns off the plain comparisons in same_file_extensions.
    options.plain_screen = false;
  } else {
    options.plain_extension = package.plain_extension;
  }
  // The package can only switch SAUCE on, so a typed --sauce holds for a package that does not ask
  // for it.
  if (package.sauce) options.sauce = true;
  return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  Refusal error = Parser(arguments, line).parse();
  // Has to come before the comparison of extensions, because it may replace them: with "--bbs
  // wwiv:/w --plain-ext ANS" the clash is with the package's ".ans".
  if (!error) error = settle_board_options(line);
  // Case-blind file systems would make these one file, so they must differ in more than case.
  if (!error) error = same_file_extensions(line.options);
  if (error) {
    // Overwrites a help or version request made earlier on the line. The options may be half
    // filled at this point, so callers must look at the action first.
    line.action = CommandAction::kUsageError;
    line.error = "quorbel: " + *error + " (quorbel --help lists the options)\n";
  }
  return line;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to skip the program name; an argc of 0 gives an empty list. The views point into
  // argv, so nothing is copied here.
  for (int k = 1; k < argc; ++k) arguments.emplace_back(argv[k]);
  return parse_command_line(arguments);
}

std::string help_text() {
  std::string text =
      "Usage: quorbel [OPTION]...\n"
      "Write the CALLERS BY AGE bulletins of the board whose QUORBEL.CFG is in the\n"
      "current directory, or of the board that --bbs finds in the settings of its\n"
      "BBS package.\n\nOptions:\n";
  for (const OptionRule& rule : kOptionRules) {
    // Both branches are six characters wide, so the long names line up whether or not there is a
    // short one.
    std::string names = rule.short_name != '\0' ? std::string("  -") + rule.short_name + ", "
                                                : std::string("      ");
    names += "--" + std::string(rule.long_name);
    if (!rule.value_name.empty()) names += " " + std::string(rule.value_name);
    constexpr std::size_t kHelpColumn = 26;
    // Pads the names to column 26 but leaves at least one space after longer ones. "--users
    // FORMAT:PATH" with its indent takes 25 characters and just fits.
    names.resize(std::max(names.size() + 1, kHelpColumn), ' ');
    text += names + std::string(rule.help);
    // The default is read from a fresh RunOptions, so the help follows when a default changes
    // there.
    if (rule.replaced) text += " (default " + RunOptions{}.*rule.replaced + ")";
    text += "\n";
  }
  text +=
      "\nExit status: 0 when both bulletins were written (in a dry run: could be),\n"
      "2 for a wrong command line, otherwise the failure number of the report line\n"
      "(see quorbel(1)).\n";
  return text;
}

std::string version_text() { return "quorbel " + std::string(kVersion) + "\n"; }

}  // namespace quorbel
