#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "common/version.h"

namespace quorbel {
namespace {

// Why an argument is refused; nothing when it is taken.
using Refusal = std::optional<std::string>;
// Applies an option's value (empty for a flag).
using ApplyOption = Refusal (*)(std::string_view value, CommandLine& line);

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

template <bool RunOptions::*flag>
Refusal set_flag(std::string_view /*value*/, CommandLine& line) {
  line.options.*flag = true;
  return std::nullopt;
}

// Only the first of --help and --version is shown.
template <CommandAction action>
Refusal request(std::string_view /*value*/, CommandLine& line) {
  if (line.action == CommandAction::kRun) line.action = action;
  return std::nullopt;
}

Refusal set_directory(std::string_view value, CommandLine& line) {
  line.options.directory = value;
  return std::nullopt;
}

template <std::optional<std::string> RunOptions::*path>
Refusal set_path(std::string_view value, CommandLine& line) {
  if (value.empty()) return std::string("empty file name");
  line.options.*path = value;
  return std::nullopt;
}

Refusal set_user_base(std::string_view value, CommandLine& line) {
  UserBaseChoice choice = parse_user_base_choice(value);
  if (!choice.source) return std::move(choice.refusal);
  line.options.user_base = std::move(choice.source);
  return std::nullopt;
}

template <std::string RunOptions::*extension>
Refusal set_extension(std::string_view value, CommandLine& line) {
  if (value.find_first_of("/\\") != std::string_view::npos) {
    return "extension " + quoted(value) + " contains a path separator";
  }
  if (value.starts_with('.')) value.remove_prefix(1);
  if (value.empty()) return std::string("empty extension");
  line.options.*extension = "." + std::string(value);
  return std::nullopt;
}

template <std::string RunOptions::*extension>
constexpr OptionRule extension_rule(std::string_view long_name, std::string_view help) {
  return {'\0', long_name, "EXT", help, set_extension<extension>, extension};
}

// One row per option; --help lists them in this order. A new option is a new
// row here and a field in RunOptions.
constexpr std::array<OptionRule, 15> kOptionRules{{
    {'C', "dir", "DIR", "run in DIR, as if started there", set_directory},
    {'\0', "no-wait", "", "never wait for a key after a failure", set_flag<&RunOptions::no_wait>},
    {'q', "quiet", "", "no banner or progress lines; failures still shown",
     set_flag<&RunOptions::quiet>},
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
    {'\0', "dry-run", "", "read all, write nothing, name the files it would write",
     set_flag<&RunOptions::dry_run>},
    {'h', "help", "", "show this help and exit", request<CommandAction::kShowHelp>},
    {'V', "version", "", "show the version and exit", request<CommandAction::kShowVersion>},
}};

const OptionRule* find_long(std::string_view name) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.long_name == name) return &rule;
  }
  return nullptr;
}

const OptionRule* find_short(char name) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.short_name != '\0' && rule.short_name == name) return &rule;
  }
  return nullptr;
}

// "--ansi-ext": the option that replaces `field`.
std::string option_replacing(const std::string RunOptions::*field) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.replaced == field) return "--" + std::string(rule.long_name);
  }
  return {};
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(a[k])) !=
        std::tolower(static_cast<unsigned char>(b[k]))) {
      return false;
    }
  }
  return true;
}

// Two bulletins named alike; the UTF-8 one only counts when it is written.
Refusal same_file_extensions(const RunOptions& options) {
  using Extension = std::string RunOptions::*;
  struct Pair {
    Extension first;
    Extension second;
    bool written;
  };
  const Pair pairs[] = {
      {&RunOptions::ansi_extension, &RunOptions::plain_extension, true},
      {&RunOptions::ansi_extension, &RunOptions::utf8_extension, options.utf8},
      {&RunOptions::plain_extension, &RunOptions::utf8_extension, options.utf8},
  };
  for (const Pair& pair : pairs) {
    if (pair.written && same_name_ignoring_case(options.*pair.first, options.*pair.second)) {
      return option_replacing(pair.first) + " and " + option_replacing(pair.second) +
             " name the same file " + quoted(options.*pair.first);
    }
  }
  return std::nullopt;
}

// Walks the arguments; returns the usage error, if any.
class Parser {
 public:
  Parser(std::span<const std::string_view> arguments, CommandLine& line)
      : arguments_(arguments), line_(line) {}

  Refusal parse() {
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      Refusal error;
      if (argument == "--") {
        if (next_ < arguments_.size()) return "unexpected argument " + quoted(arguments_[next_]);
        break;
      }
      if (argument.starts_with("--")) {
        error = parse_long(argument.substr(2));
      } else if (argument.size() > 1 && argument.starts_with('-')) {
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
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionRule* rule = find_long(name);
    if (rule == nullptr) return "unknown option " + quoted("--" + std::string(name));
    const std::string shown = "--" + std::string(rule->long_name);
    if (rule->value_name.empty()) {
      if (equals != std::string_view::npos) return "option " + quoted(shown) + " takes no value";
      return apply(*rule, shown, "");
    }
    if (equals != std::string_view::npos) return apply(*rule, shown, body.substr(equals + 1));
    return apply_next_argument(*rule, shown);
  }

  // "-q", "-qV", "-CDIR", "-qC DIR".
  Refusal parse_short_group(std::string_view group) {
    for (std::size_t k = 0; k < group.size(); ++k) {
      const OptionRule* rule = find_short(group[k]);
      const std::string shown = std::string("-") + group[k];
      if (rule == nullptr) return "unknown option " + quoted(shown);
      if (rule->value_name.empty()) {
        if (auto error = apply(*rule, shown, "")) return error;
        continue;
      }
      if (k + 1 < group.size()) return apply(*rule, shown, group.substr(k + 1));
      return apply_next_argument(*rule, shown);
    }
    return std::nullopt;
  }

  // The value is the next argument, whatever it looks like.
  Refusal apply_next_argument(const OptionRule& rule, const std::string& shown) {
    if (next_ >= arguments_.size()) return "option " + quoted(shown) + " needs a value";
    return apply(rule, shown, arguments_[next_++]);
  }

  Refusal apply(const OptionRule& rule, const std::string& shown, std::string_view value) {
    Refusal error = rule.apply(value, line_);
    if (error) return shown + ": " + *error;
    return std::nullopt;
  }

  std::span<const std::string_view> arguments_;
  CommandLine& line_;
  std::size_t next_ = 0;
};

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  Refusal error = Parser(arguments, line).parse();
  // Case-blind file systems would make these one file, so they must differ in more than case.
  if (!error) error = same_file_extensions(line.options);
  if (error) {
    line.action = CommandAction::kUsageError;
    line.error = "quorbel: " + *error + " (quorbel --help lists the options)\n";
  }
  return line;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int k = 1; k < argc; ++k) arguments.emplace_back(argv[k]);
  return parse_command_line(arguments);
}

std::string help_text() {
  std::string text =
      "Usage: quorbel [OPTION]...\n"
      "Write the CALLERS BY AGE bulletins of the board whose QUORBEL.CFG is in the\n"
      "current directory.\n\nOptions:\n";
  for (const OptionRule& rule : kOptionRules) {
    std::string names = rule.short_name != '\0' ? std::string("  -") + rule.short_name + ", "
                                                : std::string("      ");
    names += "--" + std::string(rule.long_name);
    if (!rule.value_name.empty()) names += " " + std::string(rule.value_name);
    constexpr std::size_t kHelpColumn = 24;
    names.resize(std::max(names.size() + 1, kHelpColumn), ' ');
    text += names + std::string(rule.help);
    if (rule.replaced) text += " (default " + RunOptions{}.*rule.replaced + ")";
    text += "\n";
  }
  text +=
      "\nExit status: 0 when both bulletins were written, 2 for a wrong command line,\n"
      "otherwise the failure number of the report line (see quorbel(1)).\n";
  return text;
}

std::string version_text() { return "quorbel " + std::string(kVersion) + "\n"; }

}  // namespace quorbel
