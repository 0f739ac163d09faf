// Everything the command line says to its user is Ukrainian: every command's help,
// every refusal of its arguments, its prompts and its commands' messages. Every
// Latin word in what it prints is one the program rightly keeps: an option name, a
// command, a value to type (bde, odbc), a name (NELT3, Marva, SIGINT, CP866), or a
// word the user typed. The commands and options come from the program's own help,
// so one added later is checked as soon as it exists.
#include "CliHelp.h"
#include "CliRun.h"
#include "Interruptions.h"
#include "TempDir.h"
#include "TerminalSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The Latin words of `text` once its option names (-h, --check-only) are taken out.
std::vector<std::string> LatinWordsOf(const std::string& text) {
  static const std::regex kOption("(^|[^A-Za-z0-9_])--?[A-Za-z][A-Za-z0-9-]*");
  static const std::regex kWord("[A-Za-z][A-Za-z0-9_]*");
  const std::string withoutOptions = std::regex_replace(text, kOption, "$1");
  std::vector<std::string> words;
  for (auto w = std::sregex_iterator(withoutOptions.begin(), withoutOptions.end(), kWord); w != std::sregex_iterator();
       ++w)
    words.push_back(w->str());
  return words;
}

// The program's and its commands' names, the values its options take, and the
// names of things it speaks of.
const std::set<std::string> kKeptWords = {"nelt3",
                                          "marva",
                                          "cli",
                                          "import",
                                          "inspect",
                                          "sql",
                                          "target",
                                          "init",
                                          "bde",
                                          "odbc",
                                          "tsv",
                                          "json",
                                          "select",
                                          "null",
                                          "embedded",
                                          "NELT3",
                                          "Marva",
                                          "MARVA",
                                          "SQLite",
                                          "ODBC",
                                          "DBF",
                                          "DOS",
                                          "CP866",
                                          "CP1125",
                                          "Windows",
                                          "SIGINT",
                                          "SIGTERM",
                                          "SIGHUP",
                                          "klask",
                                          "kadr",
                                          "nelt3_marva",
                                          "log",
                                          "UM_MARVA_USER",
                                          "NELT3MARVA_PASSWORD",
                                          "ADMIN",
                                          "t",
                                          "r",
                                          "n"};

// The first Latin word of `text` that is neither kept nor among `typed` (the words
// of the command line the text answers), "" when there is none.
std::string EnglishIn(const std::string& text, const std::string& typed = "") {
  const std::vector<std::string> typedWords = LatinWordsOf(typed);
  for (const std::string& word : LatinWordsOf(text))
    if (kKeptWords.count(word) == 0 && std::find(typedWords.begin(), typedWords.end(), word) == typedWords.end())
      return word;
  return "";
}

TEST(EnglishInTest, FindsEveryEnglishWordAndLetsNamesOptionsAndTypedWordsBe) {
  EXPECT_EQ(EnglishIn("Run with --help for more information."), "Run");
  EXPECT_EQ(EnglishIn("Параметри:\n  --source КАТАЛОГ REQUIRED"), "REQUIRED");
  EXPECT_EQ(EnglishIn("Options:"), "Options");
  EXPECT_EQ(EnglishIn("Помилка: (the check failed) тут"), "the");
  EXPECT_EQ(EnglishIn("--access bde|odbc: з каталогу NELT3 в базу Marva, SIGINT і SIGHUP"), "");
  EXPECT_EQ(EnglishIn("nelt3-marva-cli import --check-only --dos-codepage 1125 embedded:ШЛЯХ UM_MARVA_USER"), "");
  EXPECT_EQ(EnglishIn("Невідомий аргумент: export", "export"), "");
  EXPECT_EQ(EnglishIn("Невідомий аргумент: export"), "export");
}

// Arguments that let each command's parsing go through, so that what a case adds is
// what the parser refuses. A command missing here fails the test until it is added.
const std::map<std::string, std::string> kEnoughArguments = {
    {"", ""},
    {"import", "--source nowhere"},
    {"inspect", "nowhere.dbf"},
    {"sql", "--target embedded:nowhere.db --user u 'select 1 from dual'"},
    {"target", ""},
    {"target init", "nowhere.db --user u"},
};

// `command` and `arguments` as typed, either of them possibly "".
std::string Command(const std::string& command, const std::string& arguments) {
  return command.empty() || arguments.empty() ? command + arguments : command + " " + arguments;
}

// A refusal of the parser: exit code 2, nothing on standard output, and on standard
// error the program's name, `message` and the help to read.
void ExpectRefused(const std::string& command, const std::string& arguments, const std::string& message) {
  const std::string typed = Command(command, arguments);
  const CliRun run = RunCli(typed);
  EXPECT_EQ(run.exitCode, 2) << typed << ": " << run.err;
  EXPECT_EQ(run.out, "") << typed;
  EXPECT_EQ(run.err,
            "nelt3-marva-cli: " + message + "\nДокладніше: " + Command("nelt3-marva-cli", command) + " --help\n")
      << typed;
  EXPECT_EQ(EnglishIn(run.err, typed), "") << typed << ": " << run.err;
}

TEST(UkrainianCliTest, EveryHelpIsUkrainian) {
  const std::vector<std::string> commands = AllCommands();
  for (const char* known : {"", "import", "inspect", "sql", "target", "target init"})
    EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end()) << known;
  for (const std::string& command : commands) {
    const CliRun help = RunCli(Command(command, "--help"));
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_EQ(help.err, "") << command;
    EXPECT_NE(help.out.find("Використання: " + Command("nelt3-marva-cli", command) + " [ПАРАМЕТРИ]"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("  -h,--help"), std::string::npos) << help.out;
    EXPECT_EQ(EnglishIn(help.out), "") << command << ":\n" << help.out;
  }
}

TEST(UkrainianCliTest, EveryOptionMissingItsValueAndEveryUnknownArgumentIsRefusedInUkrainian) {
  for (const std::string& command : AllCommands()) {
    ASSERT_EQ(kEnoughArguments.count(command), 1u) << "give kEnoughArguments the arguments of \"" << command << "\"";
    const std::string enough = kEnoughArguments.at(command);
    const std::string help = RunCli(Command(command, "--help")).out;
    // Where a command is still to come, the parser asks for it first.
    std::string commands;
    for (const std::string& sub : SubcommandsIn(help)) commands += (commands.empty() ? "" : "|") + sub;
    ExpectRefused(command, Command(enough, "--no-such-option"),
                  commands.empty() ? "Невідомий або зайвий аргумент: --no-such-option"
                                   : "Невідомий аргумент: --no-such-option; можливі команди: " + commands);
    const std::vector<HelpOption> options = OptionsIn(help);
    EXPECT_FALSE(options.empty()) << command;
    for (const HelpOption& option : options)
      if (option.takesValue)
        ExpectRefused(command, Command(enough, option.name), "Параметр " + option.name + " потребує значення");
  }
}

TEST(UkrainianCliTest, MissingCommandsAndArgumentsAndRefusedValuesAreToldInUkrainian) {
  const struct {
    std::string command;
    std::string arguments;
    std::string message;
  } cases[] = {
      {"", "", "Не вказано команду; можливі: inspect|target|sql|import"},
      {"", "export", "Невідомий аргумент: export; можливі команди: inspect|target|sql|import"},
      {"target", "", "Не вказано команду; можливі: init"},
      {"import", "", "Не вказано обов'язковий параметр --source"},
      {"import", "--source=", "Параметр --source потребує значення"},
      {"import", "--source d --source e", "Параметр --source можна вказати лише один раз"},
      {"inspect", "", "Не вказано обов'язковий аргумент ШЛЯХ"},
      {"sql", "--target embedded:t.db --user u", "Не вказано обов'язковий аргумент ТЕКСТ"},
      {"target init", "t.db", "Не вказано обов'язковий параметр --user"},
      {"inspect", "a.dbf b.dbf", "Невідомий або зайвий аргумент: b.dbf"},
      {"import", "--source d --kind 4", "Параметр --kind не приймає значення 4 (можливі: 1|2|3)"},
      {"import", "--source d --kind x", "Параметр --kind не приймає значення x (можливі: 1|2|3)"},
      {"import", "--source d --access ftp", "Параметр --access не приймає значення ftp (можливі: bde|odbc)"},
      {"import", "--source d --remember=maybe", "Параметр --remember не приймає значення maybe"},
      {"import", "--source d --dos-codepage 1125",
       "Параметр --dos-codepage потрібен лише разом з --access odbc: з каталогу таблиці без позначки читаються як "
       "Windows-1251"},
      {"inspect", "d --format xml", "Параметр --format не приймає значення xml (можливі: tsv|json)"},
      {"inspect", "d --access odbc --dos-codepage 437",
       "Параметр --dos-codepage не приймає значення 437 (можливі: 866|1125)"},
      {"target init", "t.db --user u --school-id abc", "Параметр --school-id очікує ціле число, а не abc"},
      {"target init", "t.db --user u --school-id 99999999999",
       "Параметр --school-id очікує ціле число, а не 99999999999"},
  };
  for (const auto& c : cases) ExpectRefused(c.command, c.arguments, c.message);
}

class UkrainianCliCommandTest : public ::testing::Test {
 protected:
  UkrainianCliCommandTest() {
    const CliRun init = RunCli(Init(target_), password_);
    if (init.exitCode != 0) throw std::runtime_error(init.err);
  }
  static std::string Init(const std::string& path) { return "target init " + ShellQuoted(path) + " --user Admin"; }
  std::string Sql(const std::string& text) const {
    return "sql --target " + ShellQuoted("embedded:" + target_) + " --user MARVA " + ShellQuoted(text);
  }

  TempDir dir_;
  std::string target_ = (dir_ / "t.db").string();
  std::map<std::string, std::string> password_ = {{"NELT3MARVA_PASSWORD", "Pass-7"}};
};

TEST_F(UkrainianCliCommandTest, TheCommandsTellTheirOutcomesInUkrainian) {
  const struct {
    std::string arguments;
    bool password;
    int exitCode;
    std::string said;  // on standard error
  } cases[] = {
      {Sql("select 1 from dual"), false, 1, "Немає пароля: задайте змінну NELT3MARVA_PASSWORD"},
      {Sql("select 1 from dual") + " --password-file " + ShellQuoted((dir_ / "none").string()), false, 1,
       "Не вдалося прочитати файл пароля " + (dir_ / "none").string() + ": Немає такого файлу або каталогу"},
      {Sql("select :a from dual") + " --var A", true, 1, "--var очікує НАЗВА=ЗНАЧЕННЯ, а не A"},
      {Sql("select :a from dual") + " --var B=1", true, 1, "В інструкції немає змінної :B"},
      {"inspect " + ShellQuoted((dir_ / "none.dbf").string()), false, 1, "Немає такого файлу або каталогу"},
      {Init(target_), true, 1, "Файл уже існує: " + target_},
      {Init((dir_ / "y.db").string()) + " --study-year 2025/2027", true, 1, "Навчальний рік записують як"},
      {Sql("select 1 from dual") + " >/dev/full", true, 2, "Не вдалося записати на стандартний вивід"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.arguments, c.password ? password_ : std::map<std::string, std::string>{});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(EnglishIn(run.err, c.arguments), "") << c.arguments << ": " << run.err;
  }
}

// On a terminal the password is asked for in Ukrainian, twice for a new target.
TEST_F(UkrainianCliCommandTest, ThePasswordIsAskedForInUkrainian) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine has no pseudo-terminals";
  const struct {
    std::string arguments;
    std::vector<std::pair<std::string, std::string>> dialogue;  // a prompt and what is typed at it
    int exitCode;
    std::string last;  // what the terminal shows last
  } cases[] = {
      {Sql("select 1 from dual"), {{"Пароль користувача MARVA: ", "Pass-7\n"}}, 0, "Пароль користувача MARVA: \r\n"},
      {Init((dir_ / "new.db").string()),
       {{"Пароль MARVA і користувача Admin: ", "Pass-7\n"}, {"Повторіть пароль: ", "Pass-8\n"}},
       1,
       "nelt3-marva-cli: Паролі не збігаються\r\n"},
  };
  for (const auto& c : cases) {
    TerminalSession session(c.arguments, {});
    ASSERT_TRUE(session.Started());
    for (const auto& [prompt, typed] : c.dialogue) {
      ASSERT_TRUE(session.WaitFor(prompt)) << c.arguments << ": " << session.Shown();
      session.Type(typed);
    }
    EXPECT_EQ(ExitCodeOf(session.Wait()), c.exitCode) << c.arguments << ": " << session.Shown();
    const std::string& shown = session.Shown();
    EXPECT_TRUE(shown.size() >= c.last.size() && shown.substr(shown.size() - c.last.size()) == c.last)
        << c.arguments << ": " << shown;
    EXPECT_EQ(EnglishIn(shown, c.arguments), "") << c.arguments << ": " << shown;
  }
}

TEST_F(UkrainianCliCommandTest, ANewTargetIsDescribedInUkrainian) {
  const std::string path = (dir_ / "new.db").string();
  const CliRun init = RunCli(Init(path) + " --cabinet 101 --cabinet 'Кабінет хімії'", password_);
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_EQ(init.out.rfind("Створено embedded:" + path + "\nсхема зберігання MARVA; користувач ADMIN з роллю ", 0), 0u)
      << init.out;
  EXPECT_NE(init.out.find("кабінети: 101; Кабінет хімії;\n"), std::string::npos) << init.out;
  EXPECT_EQ(EnglishIn(init.out, path), "") << init.out;
}

}  // namespace
