#include "TargetFixture.h"
#include "core/Errors.h"
#include "data/dataSynonym.h"

namespace {

// The storage schema MARVA with tables and UMV_ views granted to a role, a
// recycle-bin table, a simple user, a root user and a user without the role.
class SynonymScriptTest : public TargetTest {
 protected:
  SynonymScriptTest() {
    Run({
        "create table pupil (pupil_id varchar2(12), last_name varchar2(30), "
        "constraint pk_pupil primary key (pupil_id))",
        "create table department (department_id varchar2(12) primary key)",
        "create table x (id number)",
        "create view umv_x as select id from x",
        "create view umv_parent as select pupil_id from pupil",
        "create view umvxplan as select department_id from department",  // fourth character no underscore
        "create table bin$granted (id number)",
        "create table bin$gone (id number)",
        "create table dict_messages (constraint_name varchar2(30) not null, error_message varchar2(400))",
        "insert into dict_messages values ('PK_PUPIL', 'Такий учень уже є')",
        "insert into pupil values ('P1', 'Коваль')",
        "create role um_marva_user",
        "grant select, insert on pupil to um_marva_user",
        "grant select on department to um_marva_user",
        "grant select on x to um_marva_user",
        "grant select on umv_x to um_marva_user",
        "grant select on umv_parent to um_marva_user",
        "grant select on umvxplan to um_marva_user",
        "grant select on bin$granted to um_marva_user",
        "grant select on dict_messages to um_marva_user",
        "create role um_marva_root_ro",
        "grant um_marva_user to um_marva_root_ro",
        "create user teacher identified by pw1",
        "grant um_marva_user to teacher",
        "grant create synonym to teacher",
        "grant create session to teacher",
        "create user chief identified by pw2",
        "grant um_marva_root_ro to chief",
        "grant create synonym to chief",
        "grant create session to chief",
        "create user stranger identified by pw3",
        "grant create synonym to stranger",
        "grant create session to stranger",
        "create user nosyn identified by pw4",
        "grant um_marva_user to nosyn",
        "grant create session to nosyn",
        "create synonym selfpupil for marva.pupil",
    });
  }

  // Runs the script of the data module as `user`, as the wizard does after logon.
  void RunScript(TOracleSessionEx& session) {
    session.ExecSQL(synonyms_.scSynonimSQL.Strings().Text(), {Variant("STORAGE_SCHEMA"), Variant("MARVA")});
  }

  static std::vector<std::string> Synonyms(TOracleSession& session) {
    return RowsOf(session, "select synonym_name, table_owner, table_name from user_synonyms order by 1");
  }

  TdmSynonym synonyms_;
};

TEST_F(SynonymScriptTest, ASimpleUserGetsEveryGrantedObjectAndViewsWithoutTheirPrefix) {
  TOracleSessionEx teacher;
  LogOn(teacher, "teacher", "pw1");
  // Already there: X for the table X, so the view UMV_X gets none (its name would clash);
  // GONE for a recycle-bin table that no role grants, which stays.
  teacher.ExecSQL("create synonym x for marva.x");
  teacher.ExecSQL("create synonym gone for marva.bin$gone");
  RunScript(teacher);
  const std::vector<std::string> expected = {"DEPARTMENT|MARVA|DEPARTMENT",
                                             "DICT_MESSAGES|MARVA|DICT_MESSAGES",
                                             "GONE|MARVA|BIN$GONE",
                                             "PARENT|MARVA|UMV_PARENT",
                                             "PUPIL|MARVA|PUPIL",
                                             "UMVXPLAN|MARVA|UMVXPLAN",
                                             "X|MARVA|X"};
  EXPECT_EQ(Synonyms(teacher), expected);
  EXPECT_EQ(RowsOf(teacher, "select last_name from pupil p, parent r where p.pupil_id = r.pupil_id"),
            (std::vector<std::string>{"Коваль"}));
  RunScript(teacher);
  EXPECT_EQ(Synonyms(teacher), expected);

  // A view the role no longer grants loses its synonym.
  Run({"revoke select on umv_parent from um_marva_user"});
  RunScript(teacher);
  EXPECT_EQ(Synonyms(teacher), (std::vector<std::string>{"DEPARTMENT|MARVA|DEPARTMENT",
                                                         "DICT_MESSAGES|MARVA|DICT_MESSAGES", "GONE|MARVA|BIN$GONE",
                                                         "PUPIL|MARVA|PUPIL", "UMVXPLAN|MARVA|UMVXPLAN", "X|MARVA|X"}));
}

TEST_F(SynonymScriptTest, ARootUserReachesTheTablesAndLosesTheViewSynonyms) {
  TOracleSessionEx chief;
  LogOn(chief, "chief", "pw2");
  chief.ExecSQL("create synonym parent for marva.umv_parent");
  chief.ExecSQL("create synonym umvxplan for marva.umvxplan");  // taken for a view by its pattern
  chief.ExecSQL("create synonym pupil for marva.pupil");
  RunScript(chief);
  EXPECT_EQ(Synonyms(chief),
            (std::vector<std::string>{"DEPARTMENT|MARVA|DEPARTMENT", "DICT_MESSAGES|MARVA|DICT_MESSAGES",
                                      "PUPIL|MARVA|PUPIL", "X|MARVA|X"}));
}

TEST_F(SynonymScriptTest, TheSchemaItselfAndUsersWithoutTheRole) {
  RunScript(session_);
  EXPECT_EQ(Synonyms(session_), (std::vector<std::string>{"SELFPUPIL|MARVA|PUPIL"}));

  TOracleSessionEx stranger;
  LogOn(stranger, "stranger", "pw3");
  stranger.ExecSQL("create synonym pupil for marva.pupil");
  RunScript(stranger);
  EXPECT_TRUE(Synonyms(stranger).empty());
}

TEST_F(SynonymScriptTest, AUserWhoMayNotCreateSynonymsFailsWithTheDatabaseError) {
  TOracleSessionEx nosyn;
  LogOn(nosyn, "nosyn", "pw4");
  try {
    RunScript(nosyn);
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 1031);
  }
}

TEST_F(SynonymScriptTest, ATableAndItsViewBothGrantedToANewUserClash) {
  TOracleSessionEx teacher;
  LogOn(teacher, "teacher", "pw1");
  try {
    RunScript(teacher);  // X for the view UMV_X, then X for the table X
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 955);
  }
}

TEST_F(SynonymScriptTest, ThroughItsSynonymsAUserGetsTheMessageTableExplanation) {
  Run({"revoke select on umv_x from um_marva_user"});
  TOracleSessionEx teacher;
  teacher.MessageTable = "dict_messages";
  LogOn(teacher, "teacher", "pw1");
  RunScript(teacher);
  try {
    teacher.ExecSQL("insert into pupil (pupil_id, last_name) values (:id, :name)", {Variant("P1"), Variant("Мельник")});
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_STREQ(error.what(), "ORA-00001: unique constraint (MARVA.PK_PUPIL) violated\r\nТакий учень уже є");
  }
}

}  // namespace
