#include "MarvaTargetFixture.h"

#include "RowText.h"

#include "platform/doa/OracleQuery.h"
#include "platform/doa/SqlVariables.h"
#include "platform/doa/embedded/EmbeddedDriver.h"

namespace {

TOracleVarType TypeFor(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Integer: return TOracleVarType::otInteger;
    case Variant::Type::Float: return TOracleVarType::otFloat;
    case Variant::Type::DateTime: return TOracleVarType::otDate;
    default: return TOracleVarType::otString;
  }
}

void Prepare(TOracleQuery& query, const std::string& text, const std::map<std::string, Variant>& values) {
  query.SetText(text);
  for (const std::string& name : SqlVariableNames(text)) {
    auto found = values.find(name);
    const Variant value = found == values.end() ? Variant::Null() : found->second;
    query.DeclareVariable(name, TypeFor(value));
    query.SetVariable(name, value);
  }
}

}  // namespace

MarvaTargetTest::MarvaTargetTest() {
  RegisterEmbeddedDriver();
  settings_.path = (dir_ / "target.db").string();
  settings_.user = "Admin";
  settings_.password = kPassword;
  settings_.schoolId = 17;
  settings_.schoolName = "Ліцей № 3";
  settings_.studyYear = "2025/2026";
  settings_.cabinets = {"Кабінет фізики", "101"};
  CreateMarvaTarget(settings_);
}

std::unique_ptr<TOracleSession> MarvaTargetTest::Connect(const std::string& user, const std::string& password) {
  auto session = std::make_unique<TOracleSession>();
  session->LogonUsername = user;
  session->LogonPassword = password;
  session->LogonDatabase = "embedded:" + settings_.path;
  session->Preferences.TrimStringFields = false;
  session->Connect();
  return session;
}

std::map<std::string, Variant> MarvaTargetTest::Exec(TOracleSession& session, const std::string& text,
                                                     const std::map<std::string, Variant>& values) {
  TOracleQuery query(&session);
  Prepare(query, text, values);
  query.Execute();
  std::map<std::string, Variant> out;
  for (int i = 0; i < query.VariableCount(); ++i) out[query.VariableName(i)] = query.GetVariable(i);
  return out;
}

std::vector<std::string> MarvaTargetTest::Rows(TOracleSession& session, const std::string& text,
                                               const std::map<std::string, Variant>& values) {
  TOracleQuery query(&session);
  Prepare(query, text, values);
  query.Execute();
  return JoinedRows(query.Rows());
}

std::string MarvaTargetTest::Error(TOracleSession& session, const std::string& text,
                                   const std::map<std::string, Variant>& values) {
  try {
    Exec(session, text, values);
  } catch (const EOracleError& e) {
    return e.what();
  }
  return "";
}
