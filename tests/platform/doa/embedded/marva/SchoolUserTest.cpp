#include "MarvaTargetFixture.h"

#include "TargetStatements.h"

namespace {

// Who reaches what: the school user made with the target, a user without the
// role and a root user, each as the server would let them.
class SchoolUserTest : public MarvaTargetTest {
 protected:
  SchoolUserTest() {
    auto marva = Connect("MARVA");
    Exec(*marva, "create user guest identified by \"Guest-1\"");
    Exec(*marva, "grant create synonym to guest");
    Exec(*marva, "grant create session to guest");
    Exec(*marva, "create user root identified by \"Root-1\"");
    Exec(*marva, "grant um_marva_root_ro to root");
    marva->Commit();
  }
};

TEST_F(SchoolUserTest, TheSchoolUserReachesMarvaOnlyByQualifiedNamesOrSynonyms) {
  auto admin = Connect("Admin");
  EXPECT_EQ(Rows(*admin, "select user from dual"), (std::vector<std::string>{"ADMIN"}));
  EXPECT_EQ(Error(*admin, kDefaultCabinet), "ORA-00942: table or view does not exist");
  EXPECT_EQ(Rows(*admin, "select c.cabinet_name from marva.cabinet c where c.cabinet_id = 2"),
            (std::vector<std::string>{"101"}));
  EXPECT_EQ(Rows(*admin, "select school_name from marva.umv_school"), (std::vector<std::string>{"Ліцей № 3"}));
  EXPECT_EQ(Error(*admin, "select school_name from marva.school"), "ORA-00942: table or view does not exist");
  EXPECT_EQ(Error(*admin, "insert into marva.cabinet (cabinet_id, school_id, cabinet_name) values (9, 17, 'x')"),
            "ORA-01031: insufficient privileges");
  EXPECT_EQ(Rows(*admin, kSchemaInstalled, {{"SCHEM", "MARVA"}}), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Rows(*admin,
                 "select case when dbms_session.is_role_enabled('UM_MARVA_USER') then 1 else 0 end, "
                 "case when dbms_session.is_role_enabled('UM_MARVA_ROOT_RO') then 1 else 0 end from dual"),
            (std::vector<std::string>{"1|0"}));
  EXPECT_EQ(Rows(*admin,
                 "select distinct table_name from role_tab_privs where owner = 'MARVA' and privilege = 'EXECUTE' "
                 "order by table_name"),
            (std::vector<std::string>{"GET_UNIQUE_12", "PCK_DEPARTMENT", "PCK_PUPIL", "PCK_SETTING"}));

  for (const char* name : {"pck_setting", "dict_study_year", "cabinet"})
    Exec(*admin, std::string("create synonym ") + name + " for marva." + name);
  EXPECT_EQ(Rows(*admin, kSchool), (std::vector<std::string>{"17|Ліцей № 3"}));
  EXPECT_EQ(Rows(*admin, kCurrentStudyYear), (std::vector<std::string>{"2"}));
  EXPECT_EQ(Rows(*admin, kStudyYears), (std::vector<std::string>{"1|2024/2025", "2|2025/2026"}));
  EXPECT_EQ(Rows(*admin, kDefaultCabinet), (std::vector<std::string>{"1|Кабінет фізики"}));
}

TEST_F(SchoolUserTest, AUserWithoutTheRoleReachesNothingOfMarva) {
  auto guest = Connect("guest", "Guest-1");
  for (const char* table : {"cabinet", "department", "pupil", "dict_study_year", "umv_school", "dict_messages"})
    EXPECT_EQ(Error(*guest, std::string("select count(*) from marva.") + table),
              "ORA-00942: table or view does not exist")
        << table;
  EXPECT_EQ(Error(*guest, "select marva.pck_setting.get_school_id from dual"),
            "ORA-00904: \"MARVA\".\"PCK_SETTING\".\"GET_SCHOOL_ID\": invalid identifier");
  EXPECT_TRUE(Rows(*guest, "select table_name from role_tab_privs where owner = 'MARVA'").empty());
  // A synonym of its own does not open the way either.
  Exec(*guest, "create synonym cabinet for marva.cabinet");
  EXPECT_EQ(Error(*guest, kDefaultCabinet), "ORA-00942: table or view does not exist");
}

TEST_F(SchoolUserTest, TheRootRoleReadsTheTablesThemselves) {
  auto root = Connect("root", "Root-1");
  EXPECT_EQ(
      Rows(*root, "select case when dbms_session.is_role_enabled('UM_MARVA_ROOT_RO') then 1 else 0 end from dual"),
      (std::vector<std::string>{"1"}));
  EXPECT_EQ(Rows(*root, "select school_id, school_name from marva.school"), (std::vector<std::string>{"17|Ліцей № 3"}));
  EXPECT_EQ(Rows(*root, "select count(*) from role_tab_privs where owner = 'MARVA' and table_name like 'UMV_%'"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(Error(*root, "begin marva.pck_pupil.check_only_1_parents('X'); end;").substr(0, 9), "ORA-06550");
}

TEST_F(SchoolUserTest, TheStorageSchemaKeepsThePasswordOfTheTarget) {
  EXPECT_NO_THROW(Connect("MARVA"));
  EXPECT_THROW(Connect("MARVA", "secret"), EOracleError);
  EXPECT_THROW(Connect("Admin", "secret"), EOracleError);
}

}  // namespace
