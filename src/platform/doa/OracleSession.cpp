#include "platform/doa/OracleSession.h"

#include "core/Format.h"
#include "core/Secret.h"
#include "core/Text.h"
#include "platform/doa/OracleDataSet.h"
#include "platform/doa/OracleQuery.h"

#include <regex>
#include <utility>

TOracleSession::TOracleSession() = default;

TOracleSession::~TOracleSession() {
  // A session that goes away without being disconnected (an error unwinding the
  // program) never commits half a piece of work.
  RollbackOnDisconnect = true;
  try {
    Disconnect();
  } catch (...) {
    // Nobody is left to report to; what was not committed is not stored.
  }
  for (TOracleQuery* query : std::set<TOracleQuery*>(queries_)) query->SetSession(nullptr);
}

void TOracleSession::Connect() {
  if (Connected()) return;
  // The password serves the logon alone: it moves into the logon's parameters, and
  // neither it nor what a move leaves of it outlives the call, whatever the outcome.
  TLogonParams params{LogonUsername, std::move(LogonPassword), {}};
  WipeText(LogonPassword);
  std::unique_ptr<IDriver> driver;
  try {
    TResolvedTarget resolved;
    driver = CreateDriverFor(LogonDatabase, resolved);
    params.target = resolved.target;
    connection_ = driver->Connect(params);
  } catch (...) {
    WipeText(params.password);
    throw;
  }
  WipeText(params.password);
  driver_ = std::move(driver);
  if (AfterLogOn) {
    try {
      AfterLogOn(*this);
    } catch (...) {
      // A session whose set-up failed is no usable session.
      try {
        connection_->Rollback();
      } catch (...) {
      }
      DropStatements();
      connection_.reset();
      driver_.reset();
      throw;
    }
  }
}

void TOracleSession::DropStatements() {
  for (TOracleQuery* query : queries_) query->DropStatement();
  cache_.clear();
}

void TOracleSession::Disconnect() {
  if (!Connected()) return;
  // Statements go first: none may outlive its connection.
  DropStatements();
  std::unique_ptr<IDriverConnection> connection = std::move(connection_);
  std::unique_ptr<IDriver> driver = std::move(driver_);
  if (RollbackOnDisconnect)
    connection->Rollback();
  else
    connection->Commit();
}

IDriverConnection& TOracleSession::Connection() {
  if (!connection_) throw EOracleError(3114, "ORA-03114: not connected to ORACLE");
  return *connection_;
}

void TOracleSession::Commit() { Connection().Commit(); }

void TOracleSession::Rollback() { Connection().Rollback(); }

void TOracleSession::ApplyUpdates(const std::vector<TOracleDataSet*>& dataSets, bool commit) {
  Connection();
  // One transaction holds only what this session writes.
  for (const TOracleDataSet* dataSet : dataSets) {
    if (dataSet != nullptr && dataSet->Session() != this)
      throw EDatabaseError(
          Format("TOracleSession.ApplyUpdates: набір даних %s належить іншому сеансу", {dataSet->Name()}));
  }
  std::vector<std::vector<TAppliedChange>> applied;
  try {
    for (TOracleDataSet* dataSet : dataSets) {
      if (dataSet != nullptr) dataSet->CheckBrowseMode();
    }
    for (TOracleDataSet* dataSet : dataSets)
      applied.push_back(dataSet != nullptr ? dataSet->WriteCachedChanges() : std::vector<TAppliedChange>{});
    if (commit) Commit();
  } catch (...) {
    try {
      Rollback();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  // Only now, with everything written, do the caches forget their changes.
  for (size_t i = 0; i < dataSets.size(); ++i) {
    if (dataSets[i] != nullptr) dataSets[i]->ForgetCachedChanges(applied[i]);
  }
}

std::unique_ptr<IDriverStatement> TOracleSession::AcquireStatement(const std::string& text) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first == text) {
      std::unique_ptr<IDriverStatement> statement = std::move(it->second);
      cache_.erase(it);
      return statement;
    }
  }
  return Connection().Prepare(text);
}

void TOracleSession::ReleaseStatement(const std::string& text, std::unique_ptr<IDriverStatement> statement) {
  if (!StatementCache || StatementCacheSize <= 0 || !Connected() || !statement) return;
  cache_.emplace_front(text, std::move(statement));
  while (cache_.size() > static_cast<size_t>(StatementCacheSize)) cache_.pop_back();
}

EOracleError TOracleSession::TranslateError(const EOracleError& error) {
  const int code = error.ErrorCode();
  if (MessageTable.empty() || !Connected() || (code != 1 && code != 2290 && code != 2291 && code != 2292)) return error;
  static const std::regex kConstraint(R"(\(([^().]+)\.([^().]+)\))");
  std::smatch match;
  const std::string message = error.Message();
  if (!std::regex_search(message, match, kConstraint)) return error;
  try {
    // The table name is a setting of the program, never outside input.
    auto statement =
        Connection().Prepare("select error_message from " + MessageTable + " where constraint_name = :name");
    std::vector<TBindVariable> binds = {{"NAME", TOracleVarType::otString, Variant(match[2].str())}};
    statement->Execute(binds);
    std::vector<Variant> row;
    if (statement->Fetch(row) && !row.empty() && !row[0].AsText().empty())
      return EOracleError(code, message + "\r\n" + row[0].AsText());
  } catch (const Exception&) {
    // Without a readable message table the server's own text stands.
  }
  return error;
}
