#include "EngineFixture.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

constexpr const char* kBusy = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";

// Two sessions on one file: the first holds the file's write lock in an open
// transaction, the second runs a statement that needs it.
class LockWaitTest : public EngineTest {
 protected:
  LockWaitTest() {
    Exec("create table t (n number(10) primary key)");
    Exec("create sequence seq_t");
    Exec(
        "create function next_t return number is v number; begin select seq_t.nextval into v from dual; return v; "
        "end;");
    other_ = std::make_unique<EmbeddedEngine>(path_);
    other_->Logon("MARVA", "secret");
  }

  // The first session's open transaction ends with a commit shortly after the
  // second session has started to wait.
  std::future<void> CommitSoon() {
    return std::async(std::launch::async, [this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      engine_->Commit();
    });
  }

  std::vector<std::string> OtherRows(const std::string& sql) {
    auto stmt = other_->Prepare(sql);
    stmt->Execute();
    std::vector<std::string> rows;
    for (const auto& row : stmt->Rows()) rows.push_back(row.at(0).AsTextOr("<null>"));
    return rows;
  }

  std::string OtherError(const std::string& sql) {
    try {
      other_->Prepare(sql)->Execute();
    } catch (const EOracleError& e) {
      return e.what();
    }
    return "";
  }

  std::unique_ptr<EmbeddedEngine> other_;
};

// A statement that reads before it writes used to begin its transaction without the
// lock and fail at once when it came to write.
TEST_F(LockWaitTest, AWriteThatReadsFirstWaitsForTheOtherSessionsCommit) {
  const char* const writes[] = {
      "insert into t select count(*) + 10 from t",
      "declare v number; begin select count(*) into v from t; insert into t values (v + 10); end;",
      "update t set n = n + 100 where n = (select max(n) from t)",
  };
  int held = 0;
  for (const char* write : writes) {
    SCOPED_TRACE(write);
    Exec("insert into t values (:n)", {{"N", Variant(static_cast<int64_t>(++held))}});
    std::future<void> commit = CommitSoon();
    EXPECT_EQ(OtherError(write), "");
    commit.get();
    other_->Commit();
  }
  // Each write saw the rows committed before it took the lock.
  EXPECT_EQ(OtherRows("select count(*) from t"), std::vector<std::string>{"5"});
}

TEST_F(LockWaitTest, ALockHeldLongerThanTheWaitIsResourceBusy) {
  Exec("insert into t values (1)");
  EXPECT_EQ(OtherError("insert into t values (2)"), kBusy);
  EXPECT_EQ(OtherError("lock table t in exclusive mode nowait"), kBusy);
  engine_->Commit();
  EXPECT_EQ(OtherError("insert into t values (2)"), "");
}

// nextval in a query reserves a block of values in the file: it waits for the lock
// as a write does, and the query leaves no transaction open behind it.
TEST_F(LockWaitTest, NextvalInAQueryWaitsForTheOtherSessionsWrite) {
  for (const char* query : {"select seq_t.nextval from dual", "select next_t from dual"}) {
    SCOPED_TRACE(query);
    other_->Commit();
    Exec("insert into t values (seq_t.nextval)");
    std::future<void> commit = CommitSoon();
    std::vector<std::string> value;
    EXPECT_NO_THROW(value = OtherRows(query));
    commit.get();
    ASSERT_EQ(value.size(), 1U);
    EXPECT_EQ(Rows("select count(*) from t where n = " + value[0]), std::vector<std::string>{"0"});
    EXPECT_EQ(Error("lock table t in exclusive mode nowait"), "") << "the query kept the lock";
    engine_->Commit();
  }
  // With a block in hand the next values need no lock at all.
  Exec("lock table t in exclusive mode");
  EXPECT_EQ(OtherRows("select seq_t.nextval from dual").size(), 1U);
  engine_->Commit();
}

TEST_F(LockWaitTest, LockTableHoldsTheLockUntilTheTransactionEnds) {
  Exec("lock table t in share row exclusive mode");
  EXPECT_EQ(Rows("select count(*) from t"), std::vector<std::string>{"0"});
  EXPECT_EQ(OtherError("lock table t in exclusive mode nowait"), kBusy);
  EXPECT_EQ(OtherRows("select count(*) from t"), std::vector<std::string>{"0"}) << "readers go on";
  std::future<void> commit = CommitSoon();
  EXPECT_EQ(OtherError("lock table marva.t in exclusive mode wait 3"), "");
  commit.get();
  EXPECT_EQ(Error("lock table t in exclusive mode nowait"), kBusy);
  other_->Rollback();
  EXPECT_EQ(Error("insert into t values (1)"), "");
}

TEST_F(LockWaitTest, LockTableNamesATableInAValidMode) {
  struct Case {
    const char* statement;
    const char* error;
  };
  const Case cases[] = {
      {"lock table no_such_table in exclusive mode", "ORA-00942: table or view does not exist"},
      {"lock table t in loud mode", "ORA-01737: valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE"},
      {"lock table t in exclusive mode wait x", "ORA-30005: missing or invalid WAIT interval"},
      {"lock table t in row exclusive mode nowait", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Error(c.statement), c.error) << c.statement;
}

}  // namespace
