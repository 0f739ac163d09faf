#include "CliTexts.h"

#include "core/Text.h"

#include <charconv>
#include <memory>
#include <regex>

namespace {

// The help as the parser lays it out, with Ukrainian headings; the description
// column is found by characters, as a terminal shows them.
class TUkrainianHelp : public CLI::Formatter {
 public:
  TUkrainianHelp() {
    label("Usage", "Використання");
    label("OPTIONS", "ПАРАМЕТРИ");
    label("SUBCOMMAND", "КОМАНДА");
    label("SUBCOMMANDS", "КОМАНДИ");
    label("Positionals", "Аргументи");
    label("REQUIRED", "(обов'язковий)");
  }

  std::string make_option(const CLI::Option* option, bool positional) const override {
    // A positional argument's name is its placeholder already.
    const std::string opts = !positional              ? make_option_opts(option)
                             : option->get_required() ? " " + get_label("REQUIRED")
                                                      : std::string();
    return HelpLine(make_option_name(option, positional) + opts, make_option_desc(option));
  }

  std::string make_subcommand(const CLI::App* command) const override {
    return HelpLine(command->get_display_name(true), command->get_description());
  }

 private:
  std::string HelpLine(const std::string& name, const std::string& description) const {
    const size_t width = get_column_width();
    const std::string indent(width, ' ');
    std::string line = "  " + name;
    const size_t length = CharLength(line);
    if (!description.empty()) line += length >= width ? "\n" + indent : std::string(width - length, ' ');
    for (const char c : description) line += c == '\n' ? "\n" + indent : std::string(1, c);
    return line + "\n";
  }
};

// The innermost command the arguments named before the parser stopped.
const CLI::App& CommandReached(const CLI::App& app) {
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return *command;
}

std::string CommandLineOf(const CLI::App& command) {
  std::string words;
  for (const CLI::App* c = &command; c != nullptr; c = c->get_parent())
    words = c->get_parent() == nullptr ? c->get_name() + words : " " + c->get_name() + words;
  return words;
}

std::string SubcommandNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::App* sub : command.get_subcommands({})) names.push_back(sub->get_name());
  return CLI::detail::join(names, "|");
}

// What the arguments lack, found in the command the parser stopped in: a command,
// or a required option or argument (in the order the command declares them).
std::string MissingText(const CLI::App& top, const CLI::App& command) {
  if (command.get_require_subcommand_min() > 0 && command.get_subcommands().empty()) {
    // The parser asks for the command before it looks at what it could not place.
    const std::string unknown = CLI::detail::join(top.remaining(true), " ");
    return (unknown.empty() ? "Не вказано команду; можливі: "
                            : "Невідомий аргумент: " + unknown + "; можливі команди: ") +
           SubcommandNames(command);
  }
  for (const CLI::Option* option : command.get_options())
    if (option->get_required() && option->count() == 0)
      return (option->nonpositional() ? "Не вказано обов'язковий параметр " : "Не вказано обов'язковий аргумент ") +
             option->get_name();
  return "Не вказано обов'язкових аргументів";
}

// The parser's messages of a value it refuses, in Ukrainian: each kind is known by
// the error's class and the form of its text (the bracketed parts are the option
// and what the user typed).
struct TRefusal {
  const char* kind;
  std::regex english;
  const char* ukrainian;
};

const std::vector<TRefusal>& ValueRefusals() {
  static const std::vector<TRefusal> refusals = {
      {"ArgumentMismatch", std::regex("(.*): [0-9]+ required .* missing"), "Параметр $1 потребує значення"},
      {"ArgumentMismatch", std::regex("(.*): At Most 1 required but received [0-9]+"),
       "Параметр $1 можна вказати лише один раз"},
      {"ConversionError", std::regex("Could not convert: (.*) = (.*)"), "Параметр $1 не приймає значення $2"},
      // A value check's own text (OneOf's, WholeNumber's and the commands'), after the option's name.
      {"ValidationError", std::regex("(.*?): (.*)"), "Параметр $1 $2"},
  };
  return refusals;
}

std::string RefusalText(const CLI::App& top, const CLI::App& command, const CLI::Error& error) {
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return MissingText(top, command);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)
    return "Невідомий або зайвий аргумент: " + CLI::detail::join(top.remaining(true), " ");
  const std::string english = error.what();
  for (const TRefusal& refusal : ValueRefusals())
    if (error.get_name() == refusal.kind && std::regex_match(english, refusal.english))
      return std::regex_replace(english, refusal.english, refusal.ukrainian);
  return "Неприйнятні аргументи (" + english + ")";
}

}  // namespace

void SpeakUkrainian(CLI::App& app) {
  app.formatter(std::make_shared<TUkrainianHelp>());
  app.option_defaults()->group("Параметри");
  app.set_help_flag("-h,--help", "Показати цю довідку й вийти");
  app.group("Команди");
  app.failure_message([](const CLI::App* top, const CLI::Error& error) { return UsageErrorText(*top, error); });
}

void GroupHelpFlags(CLI::App& app) {
  for (CLI::App* command : app.get_subcommands({})) {
    command->get_help_ptr()->group(app.option_defaults()->get_group());
    GroupHelpFlags(*command);
  }
}

CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& values) {
  // As the help shows them, so that a list of words reads as values to type.
  const std::string listed = CLI::detail::join(values, "|");
  const CLI::Validator oneOf(
      [values, listed](const std::string& value) {
        for (const std::string& allowed : values)
          if (value == allowed) return std::string();
        return "не приймає значення " + value + " (можливі: " + listed + ")";
      },
      "");
  return option->check(oneOf)->type_name(listed);
}

CLI::Option* WholeNumber(CLI::Option* option) {
  // Checked before the parser converts it, so that its refusal is this one.
  const CLI::Validator wholeNumber(
      [](const std::string& value) {
        int number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error == std::errc() && end == value.data() + value.size()) return std::string();
        return "очікує ціле число, а не " + value;
      },
      "");
  return option->check(wholeNumber)->type_name("ЧИСЛО");
}

std::string UsageErrorText(const CLI::App& app, const CLI::Error& error) {
  const CLI::App& command = CommandReached(app);
  return app.get_name() + ": " + RefusalText(app, command, error) + "\nДокладніше: " + CommandLineOf(command) +
         " --help\n";
}
