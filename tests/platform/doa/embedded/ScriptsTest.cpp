#include "EngineFixture.h"

// Whole statements of the shapes the import sends: a wide select over outer-joined
// subqueries, blocks that call several package procedures, and a synonym script
// run by a user who reaches the schema only through a role.
namespace {

class ScriptsTest : public EngineTest {
 protected:
  ScriptsTest() {
    Exec(
        "create table pupil (pupil_id varchar2(12) primary key, last_name varchar2(40) not null, "
        "address varchar2(100))");
    Exec(
        "create table pupil_parent (parent_id varchar2(12) primary key, pupil_id varchar2(12) not null "
        "references pupil, parent_type_id number(2), last_name varchar2(40))");
    Exec("create table pupil_privilege (pupil_id varchar2(12), privilege_id number(3))");
    Exec("create table hist (pupil_id varchar2(12), state_id number(2), actual_from date, note varchar2(100))");
    Exec("insert into pupil values ('P1', 'Коваль', 'Київ')");
    Exec("insert into pupil values ('P2', 'Мельник', null)");
    Exec("insert into pupil_parent values ('R1', 'P1', 1, 'Батько')");
    Exec("insert into pupil_parent values ('R2', 'P1', 2, 'Мати')");
    Exec("insert into pupil_privilege values ('P1', 8)");
    Exec(
        "create or replace package pck_hist as\n"
        "  procedure hist_insert(o_rowid out varchar2, i_state_id in number, i_actual_from in date,\n"
        "                        i_pupil_id in varchar2, i_note in varchar2 := null);\n"
        "  procedure check_count(i_pupil_id in varchar2);\nend pck_hist;");
    Exec(
        "create or replace package body pck_hist as\n"
        "  procedure hist_insert(o_rowid out varchar2, i_state_id in number, i_actual_from in date,\n"
        "                        i_pupil_id in varchar2, i_note in varchar2 := null) is\n"
        "  begin\n"
        "    insert into hist (pupil_id, state_id, actual_from, note)\n"
        "    values (i_pupil_id, i_state_id, i_actual_from, i_note) returning rowid into o_rowid;\n"
        "  end hist_insert;\n"
        "  procedure check_count(i_pupil_id in varchar2) is\n"
        "    n number;\n"
        "  begin\n"
        "    select count(*) into n from hist where pupil_id = i_pupil_id;\n"
        "    if n > 2 then raise_application_error(-20100, 'too many states of ' || i_pupil_id); end if;\n"
        "  end;\nend pck_hist;");
    engine_->Commit();
  }
};

TEST_F(ScriptsTest, WideSelectOverOuterJoinedSubqueries) {
  auto stmt = engine_->Prepare(
      "select p.rowid, p.pupil_id, '     ' class_name, p.address, p.address,\n"
      "       pf.last_name f_last_name, pm.last_name m_last_name,\n"
      "       /* лише атестати */\n"
      "       case when ppr.privilege_id in (7, 8, 9) then ppr.privilege_id else null end privilege_id,\n"
      "       (select 'адреса: %s;' || chr(13) || chr(10) ||\n"
      "               'без атестата: ' || case when ppr.privilege_id in (7, 8, 9) then null else '%s' end\n"
      "          from dual) note\n"
      "  from pupil p,\n"
      "       (select x.pupil_id, x.privilege_id from pupil_privilege x\n"
      "         where x.privilege_id in (7, 8, 9) and rownum < 2) ppr,\n"
      "       (select pp.pupil_id, pp.last_name from pupil_parent pp where pp.parent_type_id = 1) pf,\n"
      "       (select pp.pupil_id, pp.last_name from pupil_parent pp where pp.parent_type_id = 2) pm\n"
      " where p.pupil_id = ppr.pupil_id(+)\n"
      "   and p.pupil_id = pf.pupil_id(+)\n"
      "   and p.pupil_id = pm.pupil_id(+)\n"
      " order by p.pupil_id");
  stmt->Execute();
  const auto& c = stmt->Columns();
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[2].type.Name(), "CHAR(5)");
  EXPECT_EQ(c[3].name, "ADDRESS");
  EXPECT_EQ(c[4].name, "ADDRESS");
  EXPECT_EQ(c[7].type.Name(), "NUMBER(3)");
  EXPECT_EQ(c[8].type.Name(), "VARCHAR2(29)");
  const auto& rows = stmt->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][5].AsText(), "Батько");
  EXPECT_EQ(rows[0][6].AsText(), "Мати");
  EXPECT_EQ(rows[0][7].AsInteger(), 8);
  EXPECT_EQ(rows[0][8].AsText(), "адреса: %s;\r\nбез атестата: ");
  EXPECT_TRUE(rows[1][5].IsNull());
  EXPECT_TRUE(rows[1][7].IsNull());
  EXPECT_EQ(rows[1][8].AsText(), "адреса: %s;\r\nбез атестата: %s");
}

TEST_F(ScriptsTest, BlockCallingSeveralProceduresHandsBackTheLastRowId) {
  const std::string block =
      "begin\n"
      "  if :first_day is not null then\n"
      "    pck_hist.hist_insert(o_rowid => :doa__rowid\n"
      "                         , i_state_id => 0\n"
      "                         , i_actual_from => to_date(:first_day)\n"
      "                         , i_pupil_id => :pupil_id\n"
      "                         , i_note => 'створено автоматично');\n"
      "    pck_hist.hist_insert(o_rowid => :doa__rowid, i_state_id => 1,\n"
      "                         i_actual_from => (to_date(:first_day) + 1), i_pupil_id => :pupil_id);\n"
      "  end if;\n"
      "  -- не більше двох станів\n"
      "  pck_hist.check_count(:PUPIL_ID);\n"
      "end;";
  Exec("alter session set nls_date_format='dd.mm.yyyy hh24:mi:ss'");
  auto vars = Exec(block, {{"FIRST_DAY", "01.09.2024"}, {"PUPIL_ID", "P1"}});
  EXPECT_EQ(Rows("select state_id, to_char(actual_from, 'DD.MM.YYYY'), note from hist where rowid = :r",
                 {{"R", vars["DOA__ROWID"]}}),
            (std::vector<std::string>{"1|02.09.2024|<null>"}));
  EXPECT_EQ(Error(block, {{"FIRST_DAY", "01.09.2024"}, {"PUPIL_ID", "P1"}}),
            "ORA-20100: too many states of P1\nORA-06512: at \"MARVA.PCK_HIST\", line 12\nORA-06512: at line 12");
  EXPECT_EQ(Rows("select count(*) from hist"), (std::vector<std::string>{"2"}));
}

TEST_F(ScriptsTest, SynonymScriptOfASimpleUser) {
  Exec("create view umv_parent as select parent_id, last_name from pupil_parent");
  Exec("create role um_marva_user");
  Exec("grant select, insert on pupil to um_marva_user");
  Exec("grant select on umv_parent to um_marva_user");
  Exec("create user teacher identified by pw");
  Exec("grant um_marva_user to teacher");
  Exec("grant create synonym to teacher");
  Exec("grant create session to teacher");
  const std::string script =
      "declare\n"
      "  cursor redundant is\n"
      "    select us.table_name from user_synonyms us\n"
      "     where us.table_owner = :schema and us.table_name not like 'BIN$%'\n"
      "    minus\n"
      "    select distinct rtp.table_name from role_tab_privs rtp\n"
      "     where rtp.owner = :schema and rtp.privilege in ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'EXECUTE');\n"
      "  cursor necessary is\n"
      "    select distinct rtp.table_name from role_tab_privs rtp\n"
      "     where rtp.owner = :schema and rtp.privilege in ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'EXECUTE')\n"
      "       and rtp.table_name not like 'BIN$%'\n"
      "       and rtp.table_name not in (select us.table_name from user_synonyms us where us.table_owner = :schema\n"
      "                                  union\n"
      "                                  select 'UMV_' || us.table_name from user_synonyms us\n"
      "                                   where us.table_owner = :schema);\n"
      "begin\n"
      "  if user = :schema then\n    return;\n  end if;\n"
      "  for r in redundant loop\n"
      "    if substr(r.table_name, 1, 4) = 'UMV_' then\n"
      "      execute immediate 'drop synonym ' || substr(r.table_name, instr(r.table_name, '_') + 1);\n"
      "    else\n"
      "      execute immediate 'drop synonym ' || r.table_name;\n"
      "    end if;\n"
      "  end loop;\n"
      "  for r in necessary loop\n"
      "    if substr(r.table_name, 1, 4) = 'UMV_' then\n"
      "      execute immediate 'create synonym ' || substr(r.table_name, 5) || ' for ' || :schema || '.' ||\n"
      "                        r.table_name;\n"
      "    else\n"
      "      execute immediate 'create synonym ' || r.table_name || ' for ' || :schema || '.' || r.table_name;\n"
      "    end if;\n"
      "  end loop;\n"
      "end;";
  engine_->Commit();
  EmbeddedEngine teacher(path_);
  teacher.Logon("teacher", "pw");
  auto run = [&](const std::string& text) {
    auto stmt = teacher.Prepare(text);
    for (const std::string& name : stmt->VariableNames()) stmt->SetVariable(name, "MARVA");
    stmt->Execute();
    std::vector<std::string> rows;
    for (const auto& row : stmt->Rows()) rows.push_back(row[0].AsText() + "->" + row[1].AsText());
    return rows;
  };
  run(script);
  const std::string synonyms = "select synonym_name, table_name from user_synonyms order by 1";
  EXPECT_EQ(run(synonyms), (std::vector<std::string>{"PARENT->UMV_PARENT", "PUPIL->PUPIL"}));
  EXPECT_EQ(run("select last_name, parent_id from parent where parent_id = 'R1'"),
            (std::vector<std::string>{"Батько->R1"}));
  run(script);  // a second run changes nothing
  EXPECT_EQ(run(synonyms), (std::vector<std::string>{"PARENT->UMV_PARENT", "PUPIL->PUPIL"}));

  Exec("revoke select on umv_parent from um_marva_user");
  engine_->Commit();
  run(script);
  EXPECT_EQ(run(synonyms), (std::vector<std::string>{"PUPIL->PUPIL"}));
  // Logged on as the schema itself, the script leaves everything as it is.
  auto own = engine_->Prepare(script);
  for (const std::string& name : own->VariableNames()) own->SetVariable(name, "MARVA");
  own->Execute();
}

}  // namespace
