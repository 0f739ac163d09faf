#include "CliRun.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kPassword = {{"NELT3MARVA_PASSWORD", "Pass-7"}};

class TargetInitCliTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  CliRun Sql(const std::string& path, const std::string& user, const std::string& text,
             const std::map<std::string, std::string>& environment = kPassword) {
    return RunCli("sql --target " + ShellQuoted("embedded:" + path) + " --user " + user + " " + ShellQuoted(text),
                  environment);
  }
  TempDir dir_;
};

TEST_F(TargetInitCliTest, DefaultsGiveATargetReadyForAnImport) {
  const CliRun init = RunCli("target init " + ShellQuoted(Path("t.db")) + " --user Admin", kPassword);
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_NE(init.out.find("embedded:" + Path("t.db")), std::string::npos);
  EXPECT_EQ(Sql(Path("t.db"), "Admin",
                "select marva.pck_setting.get_school_id id, marva.pck_setting.get_school_name name, "
                "(select study_year_name from marva.dict_study_year "
                "where study_year_id = marva.pck_setting.get_study_year) year, "
                "(select count(*) from marva.cabinet) cabinets from dual")
                .out,
            "ID\tNAME\tYEAR\tCABINETS\n1\tЗагальноосвітня школа № 1\t" + StudyYearOf(Now()) + "\t1\n");
}

TEST_F(TargetInitCliTest, OptionsSetTheSchoolTheStudyYearAndTheCabinets) {
  const CliRun init = RunCli("target init " + ShellQuoted(Path("t.db")) +
                                 " --user teacher --school-id 42 --school-name 'Гімназія № 5' --study-year 2024/2025"
                                 " --cabinet 101 --cabinet 'Кабінет хімії'",
                             kPassword);
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_EQ(Sql(Path("t.db"), "teacher", "select cabinet_id, school_id, cabinet_name from marva.cabinet").out,
            "CABINET_ID\tSCHOOL_ID\tCABINET_NAME\n1\t42\t101\n2\t42\tКабінет хімії\n");
  EXPECT_EQ(Sql(Path("t.db"), "MARVA",
                "select study_year_name, is_used, case when study_year_id = pck_setting.get_study_year then 1 end "
                "current_year from dict_study_year order by study_year_name")
                .out,
            "STUDY_YEAR_NAME\tIS_USED\tCURRENT_YEAR\n2023/2024\t1\t\n2024/2025\t1\t1\n2025/2026\t0\t\n");
  EXPECT_EQ(Sql(Path("t.db"), "MARVA", "select school_id, school_name from school").out,
            "SCHOOL_ID\tSCHOOL_NAME\n42\tГімназія № 5\n");
}

TEST_F(TargetInitCliTest, AnExistingFileIsNeverOverwritten) {
  ASSERT_EQ(RunCli("target init " + ShellQuoted(Path("t.db")) + " --user Admin", kPassword).exitCode, 0);
  { std::ofstream(Path("other.db")) << "not a target"; }
  for (const char* name : {"t.db", "other.db"}) {
    const std::string before = ReadFileBytes(Path(name));
    const CliRun again = RunCli("target init " + ShellQuoted(Path(name)) + " --user Admin --school-id 9",
                                {{"NELT3MARVA_PASSWORD", "Other-1"}});
    EXPECT_EQ(again.exitCode, 1) << name;
    EXPECT_NE(again.err.find("Файл уже існує"), std::string::npos) << again.err;
    EXPECT_EQ(ReadFileBytes(Path(name)), before) << name;
  }
}

TEST_F(TargetInitCliTest, ThePasswordComesFromAFileOrTheEnvironmentNeverFromAnArgument) {
  { std::ofstream(Path("pw")) << "From-File\r\nsecond line\n"; }
  const CliRun fromFile =
      RunCli("target init " + ShellQuoted(Path("f.db")) + " --user Admin --password-file " + ShellQuoted(Path("pw")));
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(Sql(Path("f.db"), "MARVA", "select user from dual", {{"NELT3MARVA_PASSWORD", "From-File"}}).out,
            "USER\nMARVA\n");
  const CliRun wrong = Sql(Path("f.db"), "Admin", "select user from dual", kPassword);
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.err, "ORA-01017: invalid username/password; logon denied\n");

  const CliRun none = RunCli("target init " + ShellQuoted(Path("n.db")) + " --user Admin");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("NELT3MARVA_PASSWORD"), std::string::npos) << none.err;
  EXPECT_FALSE(fs::exists(Path("n.db")));
  const CliRun argument = RunCli("target init " + ShellQuoted(Path("a.db")) + " --user Admin --password x");
  EXPECT_NE(argument.exitCode, 0);
  EXPECT_FALSE(fs::exists(Path("a.db")));
}

class SqlCliTest : public TargetInitCliTest {
 protected:
  void SetUp() override {
    path_ = Path("t.db");
    ASSERT_EQ(RunCli("target init " + ShellQuoted(path_) + " --user Admin --study-year 2025/2026", kPassword).exitCode,
              0);
  }
  std::string path_;
};

TEST_F(SqlCliTest, ASelectPrintsAHeaderAndTabSeparatedRows) {
  const CliRun insert = Sql(path_, "MARVA",
                            "insert into pupil (pupil_id, country_id, last_name, first_name, middle_name, "
                            "date_of_birth, sex_id, note) values ('P1', 380, 'Шевченко', 'Тарас', null, "
                            "to_date('09.03.2014 10:30', 'DD.MM.YYYY HH24:MI'), 1, 'рядок' || chr(13) || chr(10) || "
                            "'з' || chr(9) || 'табуляцією \\')");
  ASSERT_EQ(insert.exitCode, 0) << insert.err;
  EXPECT_EQ(insert.out, "");
  const CliRun select = Sql(path_, "MARVA",
                            "select pupil_id, last_name, middle_name, date_of_birth, sex_id / 4 quarter, note "
                            "from pupil");
  EXPECT_EQ(select.exitCode, 0) << select.err;
  EXPECT_EQ(select.out,
            "PUPIL_ID\tLAST_NAME\tMIDDLE_NAME\tDATE_OF_BIRTH\tQUARTER\tNOTE\n"
            "P1\tШевченко\t\t09.03.14\t0.25\tрядок\\r\\nз\\tтабуляцією \\\\\n");
  EXPECT_EQ(select.err, "");
  EXPECT_EQ(Sql(path_, "MARVA", "select pupil_id from pupil where 1 = 0").out, "PUPIL_ID\n");
}

TEST_F(SqlCliTest, ABlockPrintsItsVariablesAfterExecution) {
  const CliRun block =
      RunCli("sql --target " + ShellQuoted("embedded:" + path_) + " --user Admin --var a=тест --var ':Count=3' " +
                 ShellQuoted("begin :upper := upper(:a); :none := null; :count := :count + 1; end;"),
             kPassword);
  EXPECT_EQ(block.exitCode, 0) << block.err;
  EXPECT_EQ(block.out, "UPPER=ТЕСТ\nA=тест\nNONE=\nCOUNT=4\n");
  const CliRun unknown = RunCli("sql --target " + ShellQuoted("embedded:" + path_) + " --user Admin --var b=1 " +
                                    ShellQuoted("select :a from dual"),
                                kPassword);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find(":B"), std::string::npos) << unknown.err;
}

TEST_F(SqlCliTest, WhatSucceedsIsCommittedAndADatabaseErrorIsTheServersText) {
  ASSERT_EQ(
      Sql(path_, "MARVA", "insert into cabinet (cabinet_id, school_id, cabinet_name) values (7, 1, '207')").exitCode,
      0);
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"select * from nothing", "ORA-00942: table or view does not exist\n"},
      {"insert into cabinet (cabinet_id, school_id, cabinet_name) values (7, 1, 'x')",
       "ORA-00001: unique constraint (MARVA.PK_CABINET) violated\n"},
      {"begin pck_pupil.check_only_1_parents(); end;",
       "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to "
       "'CHECK_ONLY_1_PARENTS'\n"},
      {"update cabinet set cabinet_name = null",
       "ORA-01407: cannot update (\"MARVA\".\"CABINET\".\"CABINET_NAME\") to NULL\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = Sql(path_, "MARVA", c.text);
    EXPECT_EQ(run.exitCode, 1) << c.text;
    EXPECT_EQ(run.err, c.error) << c.text;
    EXPECT_EQ(run.out, "") << c.text;
  }
  EXPECT_EQ(Sql(path_, "Admin", "select cabinet_name from marva.cabinet where cabinet_id = 7").out,
            "CABINET_NAME\n207\n");
}

TEST_F(SqlCliTest, ATargetWithoutPrefixGoesToOdbc) {
  const CliRun run = RunCli("sql --target nelt3_no_such_data_source --user Admin 'select 1 from dual'", kPassword);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("IM002"), std::string::npos) << run.err;  // the driver manager knows no such source
}

}  // namespace
