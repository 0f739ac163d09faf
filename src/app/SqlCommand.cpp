#include "CliCommands.h"
#include "PasswordSource.h"
#include "core/Errors.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/OracleSession.h"
#include "platform/doa/SqlVariables.h"
#include "platform/doa/embedded/DateFormat.h"
#include "platform/doa/embedded/EmbeddedDriver.h"

#include <iostream>
#include <memory>

namespace {

struct SqlOptions {
  std::string target;
  std::string user;
  std::string passwordFile;
  std::vector<std::string> variables;
  std::string text;
};

std::string Cell(const Variant& value, const std::string& dateFormat) {
  if (value.IsEmpty()) return "";
  if (value.GetType() == Variant::Type::DateTime) return FormatDate(value.AsDateTime(), dateFormat);
  std::string text = value.AsText();
  // A cell stays on its line and in its column.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string SessionDateFormat(TOracleSession& session) {
  TOracleQuery query(&session);
  query.SetText("select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'");
  query.Execute();
  return query.Eof() ? "DD.MM.RR" : query.Field(0).AsText();
}

void Run(const SqlOptions& options) {
  RegisterEmbeddedDriver();
  TOracleSession session;
  session.LogonUsername = options.user;
  session.LogonPassword = ReadPassword(options.passwordFile, "Password for " + options.user + ": ");
  session.LogonDatabase = options.target;
  session.Connect();
  TOracleQuery query(&session);
  query.SetText(options.text);
  for (const std::string& name : SqlVariableNames(options.text)) query.DeclareVariable(name, TOracleVarType::otString);
  for (const std::string& pair : options.variables) {
    size_t equals = pair.find('=');
    if (equals == std::string::npos) throw Exception("--var wants NAME=VALUE, not " + pair);
    query.SetVariable(NormalVariableName(pair.substr(0, equals)), Variant(pair.substr(equals + 1)));
  }
  query.Execute();
  session.Commit();
  if (query.FieldCount() > 0) {
    std::string dateFormat = SessionDateFormat(session);
    for (int i = 0; i < query.FieldCount(); ++i) std::cout << (i ? "\t" : "") << query.FieldName(i);
    std::cout << "\n";
    for (const auto& row : query.Rows()) {
      for (size_t i = 0; i < row.size(); ++i) std::cout << (i ? "\t" : "") << Cell(row[i], dateFormat);
      std::cout << "\n";
    }
    return;
  }
  for (int i = 0; i < query.VariableCount(); ++i)
    std::cout << query.VariableName(i) << "=" << Cell(query.GetVariable(i), SessionDateFormat(session)) << "\n";
}

}  // namespace

void RegisterSqlCommand(CLI::App& app) {
  auto options = std::make_shared<SqlOptions>();
  CLI::App* command = app.add_subcommand("sql", "Run one statement or PL/SQL block on a target");
  command->add_option("TEXT", options->text, "The statement or block")->required();
  command->add_option("--target", options->target, "Connect string, such as embedded:PATH")->required();
  command->add_option("--user", options->user, "The user to log on as")->required();
  command->add_option("--password-file", options->passwordFile, "A file whose first line is the password");
  command->add_option("--var", options->variables, "NAME=VALUE for a :variable of the text");
  command->callback([options] {
    try {
      Run(*options);
    } catch (const Exception& e) {
      std::cerr << e.Message() << "\n";
      throw CLI::RuntimeError(1);
    }
  });
}
