// `sql --target CONNECT --user USER "TEXT" [--var NAME=VALUE]...`: one statement
// or block through the data-access layer, as the program itself would send it.
#include "CliCommands.h"
#include "PasswordFileOption.h"
#include "PasswordInput.h"
#include "StandardOutput.h"
#include "TsvText.h"
#include "core/Interruption.h"

#include "core/DateTime.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/OracleSession.h"
#include "platform/doa/SqlVariables.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

struct SqlOptions {
  std::string target;
  std::string user;
  std::string text;
  std::vector<std::string> variables;
  std::string passwordFile;
};

// NAME=VALUE pairs by variable name; a name the statement does not have is an error.
std::map<std::string, std::string> VariableValues(const SqlOptions& options) {
  const std::vector<std::string> names = SqlVariableNames(options.text);
  std::map<std::string, std::string> values;
  for (const std::string& pair : options.variables) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) throw Exception("--var очікує НАЗВА=ЗНАЧЕННЯ, а не " + pair);
    const std::string name = NormalVariableName(pair.substr(0, equals));
    if (std::find(names.begin(), names.end(), name) == names.end())
      throw Exception("В інструкції немає змінної :" + name);
    values[name] = pair.substr(equals + 1);
  }
  return values;
}

// Dates as the session writes them: its own to_char, in its date format. The
// value travels as text in a fixed form, so no conversion of the client's decides.
class SessionDateText {
 public:
  explicit SessionDateText(TOracleSession& session) : query_(&session) {
    query_.SetText("select to_char(to_date(:d, 'YYYY-MM-DD HH24:MI:SS')) from dual");
    query_.DeclareVariable("D", TOracleVarType::otString);
  }
  std::string operator()(const Variant& value) {
    const DateParts p = DecodeDateTime(value.AsDateTime());
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    query_.SetVariable("D", std::string(iso));
    query_.Execute();
    return query_.Field(0).AsText();
  }

 private:
  TOracleQuery query_;
};

std::string CellText(const Variant& value, SessionDateText& dateText) {
  if (value.IsEmpty()) return "";
  return EscapeTsv(value.GetType() == Variant::Type::DateTime ? dateText(value) : value.AsText());
}

// The text without the ";" that ends an SQL statement typed at a prompt, as
// interactive SQL tools strip it before they send the statement; a PL/SQL block
// or unit keeps its own.
std::string WithoutTerminator(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= ' ') trimmed.pop_back();
  if (trimmed.empty() || trimmed.back() != ';') return text;
  std::istringstream stream(UpperText(trimmed));
  std::vector<std::string> words;
  for (std::string word; words.size() < 4 && stream >> word;) words.push_back(word);
  auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
  const size_t kindAt = word(1) == "OR" && word(2) == "REPLACE" ? 3 : 1;
  const std::string kind = word(kindAt);
  const bool plsql = word(0).rfind("DECLARE", 0) == 0 || word(0).rfind("BEGIN", 0) == 0 ||
                     (word(0) == "CREATE" && (kind == "FUNCTION" || kind == "PROCEDURE" || kind == "PACKAGE" ||
                                              kind == "TRIGGER" || kind == "TYPE"));
  if (plsql) return text;
  trimmed.pop_back();
  return trimmed;
}

// Runs the statement and writes what it gives; nothing is printed before it has
// succeeded and been committed.
std::string Run(TOracleSession& session, const SqlOptions& options) {
  const std::map<std::string, std::string> values = VariableValues(options);
  TOracleQuery query(&session);
  const std::string text = WithoutTerminator(options.text);
  query.SetText(text);
  for (const std::string& name : SqlVariableNames(text)) {
    query.DeclareVariable(name, TOracleVarType::otString);
    auto value = values.find(name);
    query.SetVariable(name, value == values.end() ? Variant::Null() : Variant(value->second));
  }
  query.Execute();
  SessionDateText dateText(session);
  std::ostringstream out;
  if (query.FieldCount() > 0) {
    for (int i = 0; i < query.FieldCount(); ++i) out << (i ? "\t" : "") << EscapeTsv(query.FieldName(i));
    out << "\n";
    for (const auto& row : query.Rows()) {
      for (size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << CellText(row[i], dateText);
      out << "\n";
    }
  } else {
    for (int i = 0; i < query.VariableCount(); ++i)
      out << query.VariableName(i) << "=" << CellText(query.GetVariable(i), dateText) << "\n";
  }
  // A signal that came while the statement ran undoes it (the session rolls back).
  ThrowIfInterrupted();
  session.Commit();
  return out.str();
}

void RunSql(const SqlOptions& options) {
  const TInterruptionGuard interruption;
  std::string output;
  try {
    TOracleSession session;
    session.LogonUsername = options.user;
    session.LogonPassword = ReadPassword(options.passwordFile, "Пароль користувача " + options.user + ": ");
    session.LogonDatabase = options.target;
    session.RollbackOnDisconnect = true;
    session.Preferences.TrimStringFields = false;
    session.Connect();
    output = Run(session, options);
  } catch (const EInterrupted& e) {
    std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
    throw CLI::RuntimeError(e.ExitCode());
  } catch (const EOracleError& e) {
    // The server's own text, as a client of the server would show it.
    std::cerr << e.what() << "\n";
    throw CLI::RuntimeError(1);
  } catch (const Exception& e) {
    std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
    throw CLI::RuntimeError(1);
  }
  try {
    WriteOut(output);
  } catch (const EOutputFailed& e) {
    std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
    throw CLI::RuntimeError(2);
  }
}

}  // namespace

void RegisterSqlCommand(CLI::App& app) {
  auto options = std::make_shared<SqlOptions>();
  CLI::App* command = app.add_subcommand(
      "sql",
      "Виконати в базі одну інструкцію або блок і зафіксувати зміни; select виводить свої рядки текстом, розділеним "
      "табуляціями, під рядком заголовка (null — порожньо; табуляції, розриви рядків і зворотні скісні риски — як "
      "\\t, \\r, \\n, \\\\), блок виводить НАЗВА=значення для кожної своєї змінної. Код виходу 1: помилка бази "
      "даних; 2: не вдалося записати вивід (закритий канал, повний диск), хоча інструкцію зафіксовано; 130, 143 і 129: "
      "SIGINT, SIGTERM чи SIGHUP до фіксації, нічого не збережено");
  command->add_option("--target", options->target, "Рядок підключення: embedded:ШЛЯХ або джерело даних ODBC")
      ->type_name("ПІДКЛЮЧЕННЯ")
      ->required();
  command->add_option("--user", options->user, "Користувач, від імені якого увійти")
      ->type_name("КОРИСТУВАЧ")
      ->required();
  command->add_option("ТЕКСТ", options->text, "Інструкція або блок")->required();
  command->add_option("--var", options->variables, "НАЗВА=ЗНАЧЕННЯ: значення змінної :НАЗВА; можна повторювати")
      ->type_name("НАЗВА=ЗНАЧЕННЯ");
  AddPasswordFileOption(*command, options->passwordFile);
  command->callback([options] { RunSql(*options); });
}
