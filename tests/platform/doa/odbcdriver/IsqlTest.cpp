// Any ODBC tool opens a trial target through the driver: unixODBC's isql here,
// run as a user runs it, against a data source of the tests' own ini files.
#include "MarvaOdbcIni.h"
#include "OdbcDriverFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What `isql ARGUMENTS` prints for the statement on its standard input, errors included.
std::string RunIsql(const std::string& arguments, const std::string& statement, const TempDir& dir) {
  WriteFileBytes(dir / "input.sql", statement + "\n");
  const std::string command = "isql -b -v " + arguments + " < '" + (dir / "input.sql").string() + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

TEST(IsqlTest, OpensATrialTargetAndSelectsARow) {
  ConfigureMarvaOdbcForTests();  // this process's environment points isql at the same ini files
  TempDir dir;
  if (!std::filesystem::exists(MarvaOdbcDsnFile())) CreateTrialFile(MarvaOdbcDsnFile());
  {
    TOdbcSession session;
    ASSERT_EQ(session.Connect(kMarvaOdbcDsn, kTestUser, kTestPassword), SQL_SUCCESS);
    session.Run("create table trial_pupil (id number(9), last_name varchar2(30))");
    session.Run("insert into trial_pupil values (7, 'Kovalenko')");
  }
  const std::string viaDsn = RunIsql(std::string("'") + kMarvaOdbcDsn + "' " + kTestUser + " " + kTestPassword,
                                     "select id, last_name from trial_pupil", dir);
  EXPECT_NE(viaDsn.find("| 7"), std::string::npos) << viaDsn;
  EXPECT_NE(viaDsn.find("| Kovalenko"), std::string::npos) << viaDsn;
  EXPECT_NE(viaDsn.find("1 rows fetched"), std::string::npos) << viaDsn;

  const std::string viaString =
      RunIsql("-k '" + MarvaOdbcTarget(MarvaOdbcDsnFile()) + ";UID=" + kTestUser + ";PWD=" + kTestPassword + "'",
              "select last_name from trial_pupil where id = 7", dir);
  EXPECT_NE(viaString.find("| Kovalenko"), std::string::npos) << viaString;

  const std::string failed = RunIsql(std::string("'") + kMarvaOdbcDsn + "' " + kTestUser + " " + kTestPassword,
                                     "select * from no_such_table", dir);
  EXPECT_NE(failed.find("ORA-00942: table or view does not exist"), std::string::npos) << failed;
}

}  // namespace
