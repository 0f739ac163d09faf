#include "../EngineFixture.h"

#include "platform/doa/embedded/SqliteDb.h"

#include <ostream>
#include <string>
#include <vector>

// Accounts as the server keeps them, case by case: the administrator MARVA runs
// the setup, then `user` logs on in a session of its own and runs `query`. The
// answer (the logon's error, else the query's rows, one a line) is the one the SQL
// Language Reference (CREATE USER, GRANT), the Database Reference (ALL_OBJECTS) and
// the Database Error Messages give.

namespace {

struct AccountCase {
  const char* name;
  std::vector<std::string> setup;
  const char* user;
  std::string query;
  std::string expected;
};

std::ostream& operator<<(std::ostream& out, const AccountCase& c) { return out << c.name; }

// Tables of MARVA: one granted to the user, one to a role of the user, one to
// PUBLIC, one to nobody; an index on each of the first and the last.
const std::vector<std::string> kReach = {"create user pupil1 identified by pw",
                                         "grant create session to pupil1",
                                         "create role reader",
                                         "grant reader to pupil1",
                                         "create table granted_t (x number)",
                                         "create index granted_i on granted_t (x)",
                                         "grant select on granted_t to pupil1",
                                         "create table role_t (x number)",
                                         "grant select on role_t to reader",
                                         "create table public_t (x number)",
                                         "grant select on public_t to public",
                                         "create table hidden_t (x number)",
                                         "create index hidden_i on hidden_t (x)",
                                         "create table pupil1.own_t (x number)"};

const AccountCase kCases[] = {
    {"LockedAccount",
     {"create user locked1 identified by pw account lock", "grant create session to locked1"},
     "LOCKED1",
     "",
     "ORA-28000: The account is locked."},
    {"UnlockedAccount",
     {"create user open1 identified by pw account unlock", "grant create session to open1"},
     "OPEN1",
     "select user from dual",
     "OPEN1"},
    {"NoCreateSession",
     {"create user bare1 identified by pw"},
     "BARE1",
     "",
     "ORA-01045: user BARE1 lacks CREATE SESSION privilege; logon denied"},
    {"CreateSessionThroughARole",
     {"create role connecting", "grant create session to connecting", "create user role1 identified by pw",
      "grant connecting to role1"},
     "ROLE1",
     "select user from dual",
     "ROLE1"},
    {"SessionPrivilegeRevoked",
     {"create user gone1 identified by pw", "grant create session to gone1", "revoke create session from gone1"},
     "GONE1",
     "",
     "ORA-01045: user GONE1 lacks CREATE SESSION privilege; logon denied"},
    {"AllObjectsTheUserReaches", kReach, "PUPIL1",
     "select owner || '.' || object_name || ' ' || object_type from all_objects order by 1",
     "MARVA.GRANTED_I INDEX\nMARVA.GRANTED_T TABLE\nMARVA.PUBLIC_T TABLE\nMARVA.ROLE_T TABLE\nPUPIL1.OWN_T TABLE"},
    {"AllObjectsOfTheAdministrator", kReach, "MARVA", "select count(*) from all_objects where owner = 'MARVA'", "6"},
};

class AccountCasesTest : public EngineTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountCasesTest, AnswersAsTheServer) {
  const AccountCase& c = GetParam();
  for (const std::string& statement : c.setup) Exec(statement);
  engine_->Commit();
  auto session = std::make_unique<EmbeddedEngine>(path_);
  try {
    session->Logon(c.user, c.user == std::string("MARVA") ? "secret" : "pw");
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.what(), c.expected);
    EXPECT_FALSE(session->LoggedOn());
    return;
  }
  engine_ = std::move(session);
  EXPECT_EQ(Outcome(c.query), c.expected);
}

// A file made before logons asked for CREATE SESSION (it lacks the catalog's mark)
// keeps letting its users log on, so targets made earlier go on working.
TEST_F(EngineTest, AFileMadeBeforeTheCreateSessionCheckKeepsItsLogons) {
  Exec("create user bare2 identified by pw");
  engine_->Commit();
  EXPECT_THROW(EmbeddedEngine(path_).Logon("BARE2", "pw"), EOracleError);
  {
    SqliteDb raw(path_);
    raw.Exec("drop table ora$create_session_required");
  }
  EmbeddedEngine older(path_);
  older.Logon("BARE2", "pw");
  EXPECT_TRUE(older.LoggedOn());
}

INSTANTIATE_TEST_SUITE_P(Accounts, AccountCasesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AccountCase>& param) { return param.param.name; });

}  // namespace
