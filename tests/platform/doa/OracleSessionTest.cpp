#include "DoaFixture.h"

#include "core/Errors.h"

namespace {

using OracleSession = DoaFixture;

int DepartmentCount(DoaFixture& fixture) {
  return static_cast<int>(fixture.Scalar("select count(*) from department").AsInteger());
}

void InsertDepartment(DoaFixture& fixture, const char* id) {
  fixture.Exec("insert into department (department_id, school_id, department_name) values (:id, 1, 'x')",
               {{"id", Variant(id)}});
}

TEST_F(OracleSession, AfterLogOnRunsOnTheNewConnection) {
  session.Disconnect();
  std::vector<bool> seen;
  session.AfterLogOn = [&](TOracleSession& s) {
    seen.push_back(s.Connected());
    TOracleQuery query(&s);
    query.SetText("insert into dict_messages values ('LOGON', 'x')");
    query.Execute();
  };
  session.Connect();
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_EQ(Scalar("select count(*) from dict_messages").AsInteger(), 1);
  session.Connect();  // connected already: nothing runs again
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(OracleSession, AFailingSetUpLeavesTheSessionDisconnected) {
  session.Disconnect();
  session.AfterLogOn = [](TOracleSession& s) {
    TOracleQuery query(&s);
    query.SetText("alter session set nls_sort = nonsense");
    query.Execute();
  };
  EXPECT_THROW(session.Connect(), EOracleError);
  EXPECT_FALSE(session.Connected());
  try {
    Scalar("select 1");
    FAIL() << "ran without a connection";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 3114);
    EXPECT_STREQ(e.what(), "ORA-03114: not connected to ORACLE");
  }
}

TEST_F(OracleSession, DisconnectRollsBackOrCommitsAsSet) {
  session.RollbackOnDisconnect = true;
  InsertDepartment(*this, "A");
  session.Disconnect();
  session.Connect();
  EXPECT_EQ(DepartmentCount(*this), 0);

  session.RollbackOnDisconnect = false;
  InsertDepartment(*this, "B");
  session.Disconnect();
  session.Connect();
  EXPECT_EQ(DepartmentCount(*this), 1);
}

TEST_F(OracleSession, ASessionThatGoesAwayCommitsNothing) {
  {
    TOracleSession other;
    other.LogonDatabase = ConnectString();
    other.Connect();
    TOracleQuery query(&other);
    query.SetText("insert into department (department_id, school_id, department_name) values ('Z', 1, 'z')");
    query.Execute();
  }
  EXPECT_EQ(DepartmentCount(*this), 0);
}

TEST_F(OracleSession, CommitAndRollback) {
  InsertDepartment(*this, "A");
  session.Commit();
  InsertDepartment(*this, "B");
  EXPECT_EQ(DepartmentCount(*this), 2);
  session.Rollback();
  EXPECT_EQ(DepartmentCount(*this), 1);
}

TEST_F(OracleSession, AFailingStatementUndoesOnlyItself) {
  InsertDepartment(*this, "A");
  EXPECT_THROW(InsertDepartment(*this, "A"), EOracleError);
  EXPECT_EQ(DepartmentCount(*this), 1) << "the transaction goes on with the first row";
}

TEST_F(OracleSession, StatementCacheKeepsPreparedTexts) {
  session.StatementCache = true;
  session.StatementCacheSize = 2;
  const long long before = SqliteTestDriverPrepareCount();
  for (int i = 0; i < 5; ++i) Scalar("select count(*) from pupil");
  EXPECT_EQ(SqliteTestDriverPrepareCount() - before, 1);
  Scalar("select 1");
  Scalar("select 2");
  Scalar("select 3");
  EXPECT_EQ(session.CachedStatementCount(), 2u);
  Scalar("select count(*) from pupil");  // pushed out by the three newer ones
  EXPECT_EQ(SqliteTestDriverPrepareCount() - before, 5);

  session.StatementCache = false;
  const long long uncached = SqliteTestDriverPrepareCount();
  for (int i = 0; i < 3; ++i) Scalar("select count(*) from department");
  EXPECT_EQ(SqliteTestDriverPrepareCount() - uncached, 3);
}

TEST_F(OracleSession, QueriesSurviveAReconnect) {
  TOracleQuery query(&session);
  query.SetText("select count(*) from department");
  query.Execute();
  session.Disconnect();
  session.Connect();
  query.Execute();
  EXPECT_EQ(query.Field(0).AsInteger(), 0);
}

TEST_F(OracleSession, MessageTableExplainsConstraintViolations) {
  Exec("insert into pupil (pupil_id, anketa_code, last_name) values ('1', 'K1', 'Bondar')");
  const char* duplicate = "insert into pupil (pupil_id, anketa_code, last_name) values ('2', 'K1', 'Koval')";
  try {
    Exec(duplicate);
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_STREQ(e.what(), "ORA-00001: unique constraint (MAIN.PUPIL_ANKETA_CODE) violated");
  }
  Exec("insert into dict_messages values ('PUPIL_ANKETA_CODE', 'Учень з таким номером картки вже є')");
  session.MessageTable = "dict_messages";
  try {
    Exec(duplicate);
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 1);
    EXPECT_EQ(e.Message(),
              "ORA-00001: unique constraint (MAIN.PUPIL_ANKETA_CODE) violated\r\nУчень з таким номером картки вже є");
  }
}

TEST_F(OracleSession, UnknownBackendFailsTheConnectAndThePasswordIsGoneAllTheSame) {
  TOracleSession other;
  other.LogonDatabase = "embedded:" + (dir / "x.db").string();
  other.LogonPassword = "Secret-of-this-logon-only";
  UnregisterDriver("embedded");
  EXPECT_THROW(other.Connect(), EDatabaseError);
  EXPECT_FALSE(other.Connected());
  EXPECT_EQ(other.LogonPassword, "");
}

}  // namespace
