#pragma once

#include "core/Errors.h"
#include "platform/doa/OracleDriver.h"

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TOracleQuery;
class TOracleDataSet;

enum class TOptimizerGoal { ogUnchanged, ogChoose, ogAllRows, ogFirstRows, ogRule };
enum class TSQLTrace { stUnchanged, stTrue, stFalse };

struct TSessionPreferences {
  // Remove trailing blanks from texts fetched by queries and data sets.
  bool TrimStringFields = true;
};

// One logged-on database session: logon values, connect and disconnect, the
// transaction (commit, rollback, applying the cached changes of data sets), a
// cache of prepared statements, and the message table whose texts explain
// constraint violations.
class TOracleSession {
 public:
  TOracleSession();
  virtual ~TOracleSession();
  TOracleSession(const TOracleSession&) = delete;
  TOracleSession& operator=(const TOracleSession&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  std::string LogonUsername;
  // Wiped (overwritten and emptied) by Connect, whether the logon succeeds or not:
  // a new Connect needs it set anew.
  std::string LogonPassword;
  // A connect string: "embedded:PATH", or an ODBC data source (see OracleDriver.h).
  std::string LogonDatabase;

  // Settings. The optimizer goal and SQL trace are kept for the program's set-up
  // and have no effect on the backends this program has.
  bool RollbackOnDisconnect = false;
  TOptimizerGoal OptimizerGoal = TOptimizerGoal::ogUnchanged;
  TSQLTrace SQLTrace = TSQLTrace::stUnchanged;
  // A table (constraint_name, error_message) whose text is added to the server's
  // message when a named constraint is violated; empty for none.
  std::string MessageTable;
  bool StatementCache = false;
  int StatementCacheSize = 20;
  TSessionPreferences Preferences;

  // Runs after each successful logon, before Connect returns. A failure in it
  // disconnects again and passes out of Connect.
  std::function<void(TOracleSession&)> AfterLogOn;

  // Connects with the logon values; an already connected session is left alone.
  void Connect();
  void LogOn() { Connect(); }
  // Rolls back (RollbackOnDisconnect) or commits what is pending, then
  // disconnects. A session destroyed while connected always rolls back.
  void Disconnect();
  void LogOff() { Disconnect(); }
  bool Connected() const { return connection_ != nullptr; }

  void Commit();
  void Rollback();
  // Writes the cached changes of every data set in one transaction and commits
  // when `commit` is set. When any change fails, the transaction is rolled back,
  // every data set keeps all its cached changes, and the failure passes on.
  void ApplyUpdates(const std::vector<TOracleDataSet*>& dataSets, bool commit);

  // The backend connection; ORA-03114 when not connected.
  IDriverConnection& Connection();

  // Prepared statements for the queries of this session, kept by text while
  // StatementCache is on, at most StatementCacheSize of them.
  std::unique_ptr<IDriverStatement> AcquireStatement(const std::string& text);
  void ReleaseStatement(const std::string& text, std::unique_ptr<IDriverStatement> statement);
  size_t CachedStatementCount() const { return cache_.size(); }

  // A database error, with the message table's explanation added when there is one.
  EOracleError TranslateError(const EOracleError& error);

  // Queries register themselves so that their prepared statements die with the connection.
  void AttachQuery(TOracleQuery* query) { queries_.insert(query); }
  void DetachQuery(TOracleQuery* query) { queries_.erase(query); }

 private:
  void DropStatements();

  std::string name_;
  std::unique_ptr<IDriver> driver_;
  std::unique_ptr<IDriverConnection> connection_;
  std::list<std::pair<std::string, std::unique_ptr<IDriverStatement>>> cache_;  // most recent first
  std::set<TOracleQuery*> queries_;
};
