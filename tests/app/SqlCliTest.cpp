#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// target init and sql on a fresh engine file; the password comes from a file.
class SqlCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("NELT3MARVA_PASSWORD");  // it would win over the password file
    WriteFileBytes(dir_ / "password", "s3cret\n");
    CliRun init = RunCli("target init " + ShellQuoted(Path()) + " --user marva" + PasswordFile());
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }

  std::string Path() const { return (dir_ / "target.db").string(); }
  std::string PasswordFile() const { return " --password-file " + ShellQuoted((dir_ / "password").string()); }
  CliRun Sql(const std::string& text, const std::string& extra = "") {
    return RunCli("sql --target " + ShellQuoted("embedded:" + Path()) + " --user marva" + PasswordFile() + extra + " " +
                  ShellQuoted(text));
  }

  TempDir dir_;
};

TEST_F(SqlCliTest, InitNeverOverwritesAFile) {
  CliRun again = RunCli("target init " + ShellQuoted(Path()) + " --user other" + PasswordFile());
  EXPECT_NE(again.exitCode, 0);
  EXPECT_NE(again.err.find("not overwritten"), std::string::npos);
}

TEST_F(SqlCliTest, StatementsRowsAndBlockVariables) {
  ASSERT_EQ(Sql("create table t (id number primary key, name varchar2(20), d date)").exitCode, 0);
  ASSERT_EQ(Sql("insert into t values (:id, :name, to_date('01.09.2024', 'DD.MM.YYYY'))", " --var ID=1 --var name=Київ")
                .exitCode,
            0);
  CliRun select = Sql("select t.id, t.name, t.d, null empty from t");
  EXPECT_EQ(select.exitCode, 0) << select.err;
  EXPECT_EQ(select.out, "ID\tNAME\tD\tEMPTY\n1\tКиїв\t01.09.24\t\n");
  CliRun block = Sql("begin :r := :n * 2; end;", " --var N=21");
  EXPECT_EQ(block.out, "R=42\nN=21\n");
}

TEST_F(SqlCliTest, DatabaseErrorsGoToStandardError) {
  CliRun bad = Sql("select nothing from dual");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_EQ(bad.err, "ORA-00904: \"NOTHING\": invalid identifier\n");
  WriteFileBytes(dir_ / "password", "wrong\n");
  CliRun denied = Sql("select 1 from dual");
  EXPECT_EQ(denied.err, "ORA-01017: invalid username/password; logon denied\n");
}

}  // namespace
