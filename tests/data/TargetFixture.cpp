#include "TargetFixture.h"

#include "data/StatementDisplay.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

TargetTest::TargetTest() : path_((dir_ / "target.db").string()) {
  RegisterEmbeddedDriver();
  EmbeddedEngine::CreateFile(path_, "marva", "secret");
  LogOn(session_, "marva", "secret");
}

TargetTest::~TargetTest() { SetStatementDisplay(nullptr); }

void TargetTest::LogOn(TOracleSession& session, const std::string& user, const std::string& password) {
  session.LogonUsername = user;
  session.LogonPassword = password;
  session.LogonDatabase = ConnectString();
  session.Connect();
}

void TargetTest::Run(const std::vector<std::string>& statements) {
  for (const std::string& statement : statements) session_.ExecSQL(statement);
  session_.Commit();
}

std::vector<std::string> RowsOf(TOracleSession& session, const std::string& select) {
  TOracleQuery query(&session);
  query.SetText(select);
  query.Execute();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) {
    std::string line;
    for (int i = 0; i < query.FieldCount(); ++i) line += (i ? "|" : "") + query.Field(i).AsTextOr("<null>");
    rows.push_back(line);
  }
  return rows;
}
