#include "../EngineFixture.h"

#include <gmock/gmock.h>

#include <initializer_list>

namespace {

class PlsqlTest : public EngineTest {
 protected:
  PlsqlTest() {
    Exec(
        "create table department (department_id varchar2(12) primary key, department_name varchar2(30) not null, "
        "pupil_count number(3), language_id number)");
    Exec("create sequence seq_unique start with 7");
    Exec(
        "create or replace function get_unique_12 return varchar2 is\n"
        "  v number;\nbegin\n  select seq_unique.nextval into v from dual;\n  return 'K' || v;\nend;");
    Exec(
        "create or replace package pck_department is\n"
        "  procedure department_insert(o_doa__rowid out varchar2, i_department_id in varchar2,\n"
        "                              i_department_name in varchar2, i_pupil_count in number default 0,\n"
        "                              i_language_id in number := 1);\n"
        "  function department_count return number;\n"
        "end pck_department;");
    Exec(
        "create or replace package body pck_department is\n"
        "  procedure department_insert(o_doa__rowid out varchar2, i_department_id in varchar2,\n"
        "                              i_department_name in varchar2, i_pupil_count in number default 0,\n"
        "                              i_language_id in number := 1) is\n"
        "  begin\n"
        "    if i_department_name is null then\n"
        "      raise_application_error(-20001, 'Назва класу обов''язкова');\n"
        "    end if;\n"
        "    insert into department (department_id, department_name, pupil_count, language_id)\n"
        "    values (i_department_id, i_department_name, i_pupil_count, i_language_id)\n"
        "    returning rowid into o_doa__rowid;\n"
        "  end;\n"
        "  function department_count return number is\n"
        "    n number;\n"
        "  begin\n"
        "    select count(*) into n from department;\n"
        "    return n;\n"
        "  end;\n"
        "end pck_department;");
  }

  // Classes made through the package procedure, in this order.
  void AddClasses(std::initializer_list<const char*> names) {
    for (const char* name : names) Exec(insertBlock_, {{"DEPARTMENT_NAME", name}});
  }

  const std::string insertBlock_ =
      "begin\n"
      "  pck_department.department_insert(o_doa__rowid => :doa__rowid,\n"
      "                                   i_department_id => get_unique_12,\n"
      "                                   i_language_id => case when nvl(:lang, 1) = 2 then 2 else 1 end,\n"
      "                                   i_department_name => :department_name);\n"
      "end;";
};

TEST_F(PlsqlTest, PackageProcedureWithNamedArgumentsDefaultsAndOutValue) {
  auto vars = Exec(insertBlock_, {{"DEPARTMENT_NAME", "5-А"}, {"LANG", "2"}});
  ASSERT_FALSE(vars["DOA__ROWID"].IsNull());
  EXPECT_EQ(Rows("select department_id, department_name, pupil_count, language_id from department "
                 "where rowid = :r",
                 {{"R", vars["DOA__ROWID"]}}),
            (std::vector<std::string>{"K7|5-А|0|2"}));
  auto again = Exec(insertBlock_, {{"DEPARTMENT_NAME", "6-Б"}});
  EXPECT_NE(again["DOA__ROWID"].AsText(), vars["DOA__ROWID"].AsText());
  EXPECT_EQ(Rows("select pck_department.department_count from dual"), (std::vector<std::string>{"2"}));
}

TEST_F(PlsqlTest, ArgumentsAreCheckedAgainstTheDeclaration) {
  EXPECT_EQ(Error("begin pck_department.department_insert(o_doa__rowid => :r, i_nothing => 1); end;"),
            "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to "
            "'DEPARTMENT_INSERT'");
  EXPECT_EQ(Error("begin pck_department.department_insert(i_department_id => 'X', i_department_name => 'Y'); end;"),
            "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to "
            "'DEPARTMENT_INSERT'");
  EXPECT_EQ(Error("begin pck_department.department_insert(o_doa__rowid => 'lit', i_department_id => 'X', "
                  "i_department_name => 'Y'); end;"),
            "ORA-06550: line 1, column 56:\nPLS-00363: expression ''lit'' cannot be used as an assignment target");
  EXPECT_EQ(Error("begin pck_department.department_insert(o_doa__rowid => :r, o_doa__rowid => :r); end;"),
            "ORA-06550: line 1, column 7:\nPLS-00703: multiple instances of named argument in list");
  EXPECT_EQ(Error("begin pck_nothing.proc(1); end;"),
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'PCK_NOTHING.PROC' must be declared");
}

TEST_F(PlsqlTest, ApplicationErrorsAndStatementAtomicity) {
  EXPECT_EQ(Error(insertBlock_, {{"DEPARTMENT_NAME", ""}}),
            "ORA-20001: Назва класу обов'язкова\nORA-06512: at \"MARVA.PCK_DEPARTMENT\", line 7\n"
            "ORA-06512: at line 2");
  EXPECT_EQ(Rows("select count(*) from department"), (std::vector<std::string>{"0"}));
}

TEST_F(PlsqlTest, SelectIntoRaisesNoDataFoundAndTooManyRows) {
  AddClasses({"5-А", "5-Б"});
  const std::string lookup =
      "declare\n  v_id department.department_id%type := '';\nbegin\n"
      "  begin\n    select d.department_id into v_id from department d\n"
      "     where upper(trim(:name)) = upper(trim(d.department_name)) and rownum < 2;\n"
      "  exception\n    when NO_DATA_FOUND then\n      null;\n  end;\n  :result := nvl(v_id, 'none');\nend;";
  EXPECT_EQ(Exec(lookup, {{"NAME", " 5-а "}})["RESULT"].AsText(), "K7");
  EXPECT_EQ(Exec(lookup, {{"NAME", "9-Я"}})["RESULT"].AsText(), "none");
  EXPECT_EQ(Error("declare v varchar2(12); begin select department_id into v from department where 1 = 0; end;"),
            "ORA-01403: no data found\nORA-06512: at line 1");
  EXPECT_EQ(Error("declare v varchar2(12); begin select department_id into v from department; end;"),
            "ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1");
  EXPECT_EQ(Error("declare v varchar2(2); begin v := 'abc'; end;"),
            "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 1");
}

TEST_F(PlsqlTest, LoopsCursorsAndOutput) {
  AddClasses({"5-А", "5-Б"});
  auto vars = Exec(
      "declare\n  cursor c is select department_name from department order by department_name;\n"
      "  total number := 0;\n  names varchar2(100);\nbegin\n"
      "  for r in (select pupil_count from department) loop total := total + r.pupil_count + 1; end loop;\n"
      "  for r in c loop names := names || r.department_name || ';'; end loop;\n"
      "  for i in 1..10 loop\n    exit when i > 3;\n    total := total + i;\n  end loop;\n"
      "  for i in reverse 1..2 loop dbms_output.put_line('i=' || i); end loop;\n"
      "  :total := total;\n  :names := names;\nend;");
  EXPECT_EQ(vars["TOTAL"].AsText(), "8");
  EXPECT_EQ(vars["NAMES"].AsText(), "5-А;5-Б;");
  EXPECT_EQ(engine_->TakeOutput(), (std::vector<std::string>{"i=2", "i=1"}));
}

TEST_F(PlsqlTest, ExceptionHandlers) {
  auto vars = Exec(
      "declare\n  e_mine exception;\nbegin\n"
      "  begin\n    raise e_mine;\n  exception\n    when e_mine then :a := 'mine';\n  end;\n"
      "  begin\n    :b := 1 / 0;\n  exception\n    when others then :b := sqlerrm;\n  end;\n"
      "  begin\n    raise_application_error(-20555, 'custom');\n  exception\n"
      "    when NO_DATA_FOUND then :c := 'wrong';\n    when others then :c := sqlcode;\n  end;\nend;");
  EXPECT_EQ(vars["A"].AsText(), "mine");
  EXPECT_EQ(vars["B"].AsText(), "ORA-01476: divisor is equal to zero");
  EXPECT_EQ(vars["C"].AsText(), "-20555");
  auto named = Exec(
      "declare\n  e_busy exception;\n  pragma exception_init(e_busy, -20100);\nbegin\n"
      "  raise_application_error(-20100, 'busy');\nexception\n  when e_busy then :d := 'caught ' || sqlerrm;\nend;");
  EXPECT_EQ(named["D"].AsText(), "caught ORA-20100: busy");
}

TEST_F(PlsqlTest, ExecuteImmediateAndSessionSetup) {
  Exec(
      "begin\r  execute immediate 'alter session set tracefile_identifier='||user||'_'||"
      "to_char(sysdate, 'yyyymmddhh24mi');\r  dbms_random.initialize(:Seed);\rend;",
      {{"SEED", 12345}});
  EXPECT_TRUE(StartsWith(engine_->Session().traceFileIdentifier, "MARVA_"));
  Exec(
      "begin execute immediate 'insert into department (department_id, department_name) values (:1, :2)' "
      "using 'X1', 'dyn'; end;");
  EXPECT_EQ(Rows("select department_name from department where department_id = 'X1'"),
            (std::vector<std::string>{"dyn"}));
  EXPECT_EQ(Rows("select get_unique_12, get_unique_12() from dual").size(), 1u);
  auto vars = Exec(
      "declare n number; begin execute immediate 'select count(*) from ' || 'department where "
      "department_name = :1' into n using 'dyn'; :n := n; end;");
  EXPECT_EQ(vars["N"].AsText(), "1");
}

TEST_F(PlsqlTest, UnknownNamesAreCompileErrorsWithPositions) {
  EXPECT_EQ(Error("begin\n  :x := v_missing + 1;\nend;"),
            "ORA-06550: line 2, column 9:\nPLS-00201: identifier 'V_MISSING' must be declared\n"
            "ORA-06550: line 2, column 9:\nPL/SQL: Statement ignored");
  EXPECT_EQ(Error("declare v number;\nbegin\n  select nothing into v from department;\nend;"),
            "ORA-06550: line 3, column 3:\nPL/SQL: ORA-00904: \"NOTHING\": invalid identifier\n"
            "ORA-06550: line 3, column 3:\nPL/SQL: SQL Statement ignored");
  EXPECT_EQ(Error("begin\n  delete from nowhere;\nend;"),
            "ORA-06550: line 2, column 3:\nPL/SQL: ORA-00942: table or view does not exist\n"
            "ORA-06550: line 2, column 3:\nPL/SQL: SQL Statement ignored");
}

TEST_F(PlsqlTest, IfElsifElseAndAssignments) {
  const std::string block =
      "declare\n  n constant number := :n;\n  s varchar2(10);\nbegin\n"
      "  if n is null then s := 'null';\n  elsif n in (7, 8, 9) then s := 'medal';\n"
      "  elsif n > 100 and not n > 1000 then s := 'big';\n  else s := 'other';\n  end if;\n  :s := s;\nend;";
  EXPECT_EQ(Exec(block, {{"N", Variant::Null()}})["S"].AsText(), "null");
  EXPECT_EQ(Exec(block, {{"N", "8"}})["S"].AsText(), "medal");
  EXPECT_EQ(Exec(block, {{"N", 500}})["S"].AsText(), "big");
  EXPECT_EQ(Exec(block, {{"N", 5000}})["S"].AsText(), "other");
  EXPECT_EQ(Error("declare n constant number := 1; begin n := 2; end;"),
            "ORA-06550: line 1, column 39:\nPLS-00363: expression 'N' cannot be used as an assignment target");
}

// Conditions and cases of plain values are decided without SQL; they must come out
// as a query decides them, nulls and mixed integers and floats included.
TEST_F(PlsqlTest, PlainConditionsDecideAsQueriesDo) {
  const std::vector<std::string> conditions = {
      ":a = :b",    ":a <> :b",       ":a < :b",     ":a >= :b",         ":a in (7, 8, 9)",   ":a not in (7, 8)",
      ":a is null", ":a is not null", "not :a > :b", ":a = 2 or :b = 2", ":a > 1 and :b > 1", ":a = 'x'"};
  const std::vector<std::pair<Variant, Variant>> values = {{Variant(7), Variant(7)},      {Variant(2), Variant(2.5)},
                                                           {Variant(8.0), Variant(8)},    {Variant::Null(), Variant(2)},
                                                           {Variant(2), Variant::Null()}, {Variant("7"), Variant(3)},
                                                           {Variant("x"), Variant("x")}};
  for (const std::string& condition : conditions) {
    const std::string block = "begin if " + condition + " then :r := 'T'; elsif not (" + condition +
                              ") then :r := 'F'; else :r := 'U'; end if; "
                              ":c := case when " +
                              condition + " then 1 when not (" + condition + ") then 0 end; end;";
    const std::string query = "select case when " + condition + " then 'T' when not (" + condition +
                              ") then 'F' else 'U' end, case when " + condition + " then 1 when not (" + condition +
                              ") then 0 end from dual";
    for (const auto& [a, b] : values) {
      const std::map<std::string, Variant> binds = {{"A", a}, {"B", b}};
      const std::string fromSql = Error(query, binds).empty() ? Rows(query, binds)[0] : Error(query, binds);
      const std::string fromBlock = Error(block, binds).empty()
                                        ? [&] {
                                            auto out = Exec(block, binds);
                                            return out["R"].AsText() + "|" +
                                                   (out["C"].IsNull() ? "<null>" : out["C"].AsText());
                                          }()
                                        : Error(block, binds);
      // A text that is no number is VALUE_ERROR in PL/SQL, INVALID_NUMBER in SQL.
      const std::string invalidNumber = "ORA-01722: invalid number";
      const std::string expected =
          fromSql == invalidNumber
              ? "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"
              : fromSql;
      EXPECT_EQ(fromBlock, expected) << condition << " with " << a.AsTextOr("null") << ", " << b.AsTextOr("null");
    }
  }
}

}  // namespace

namespace {

TEST_F(PlsqlTest, LocalRoutinesOfABlock) {
  const std::string block =
      "declare\n"
      "  function twice(x in number, y in number := 0) return number is begin return 2 * x + y; end;\n"
      "  procedure put(o_v out varchar2, i_v in varchar2) is begin o_v := '[' || i_v || ']'; end;\n"
      "begin\n"
      "  put(o_v => :a, i_v => 'x');\n"
      "  :b := twice(5);\n"
      "  select twice(y => 1, x => 2) into :c from dual;\n"
      "end;";
  for (int run = 0; run < 2; ++run) {
    auto vars = Exec(block);
    EXPECT_EQ(vars["A"].AsText(), "[x]");
    EXPECT_EQ(vars["B"].AsText(), "10");
    EXPECT_EQ(vars["C"].AsText(), "5");
  }
}

}  // namespace

namespace {

TEST_F(PlsqlTest, ExplicitCursorsAndAttributes) {
  AddClasses({"5-А", "5-Б"});
  auto vars = Exec(
      "declare\n  cursor c is select department_name from department order by 1;\n  v varchar2(30);\n"
      "  names varchar2(100);\nbegin\n  open c;\n  loop\n    fetch c into v;\n    exit when c%notfound;\n"
      "    names := names || v || ';';\n  end loop;\n  :count := c%rowcount;\n  close c;\n"
      "  update department set pupil_count = 1;\n  :updated := sql%rowcount;\n"
      "  if sql%found then :found := 'yes'; end if;\n  :names := names;\nend;");
  EXPECT_EQ(vars["NAMES"].AsText(), "5-А;5-Б;");
  EXPECT_EQ(vars["COUNT"].AsText(), "2");
  EXPECT_EQ(vars["UPDATED"].AsText(), "2");
  EXPECT_EQ(vars["FOUND"].AsText(), "yes");
  EXPECT_EQ(Error("declare cursor c is select 1 from dual; v number; begin fetch c into v; end;"),
            "ORA-01001: invalid cursor\nORA-06512: at line 1");
  EXPECT_EQ(Error("declare cursor c is select 1 from dual; begin open c; open c; end;"),
            "ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 1");
}

}  // namespace

namespace {

TEST_F(PlsqlTest, PackageVariablesAndConstants) {
  Exec(
      "create or replace package pck_state is\n  c_school constant number := 17;\n  g_counter number := 0;\n"
      "  procedure bump;\nend;");
  Exec("create or replace package body pck_state is\n  procedure bump is begin g_counter := g_counter + 1; end;\nend;");
  auto vars = Exec(
      "begin pck_state.bump; pck_state.bump; :n := pck_state.g_counter; :s := pck_state.c_school; "
      "pck_state.g_counter := 10; :m := pck_state.g_counter; end;");
  EXPECT_EQ(vars["N"].AsText(), "2");
  EXPECT_EQ(vars["S"].AsText(), "17");
  EXPECT_EQ(vars["M"].AsText(), "10");
  EXPECT_EQ(Rows("select pck_state.c_school from dual"), (std::vector<std::string>{"17"}));
  EXPECT_EQ(Error("begin pck_state.c_school := 1; end;"),
            "ORA-06550: line 1, column 7:\nPLS-00363: expression 'pck_state.c_school' cannot be used as an assignment "
            "target");
}

}  // namespace

namespace {

TEST_F(PlsqlTest, CursorParameters) {
  AddClasses({"5-А", "6-Б"});
  auto vars = Exec(
      "declare\n  cursor c(p_prefix varchar2, p_min number := 0) is\n"
      "    select department_name from department where department_name like p_prefix || '%' and pupil_count >= "
      "p_min;\n"
      "  v varchar2(30);\nbegin\n  for r in c('6') loop :a := r.department_name; end loop;\n"
      "  open c('5', 0);\n  fetch c into v;\n  close c;\n  :b := v;\nend;");
  EXPECT_EQ(vars["A"].AsText(), "6-Б");
  EXPECT_EQ(vars["B"].AsText(), "5-А");
  EXPECT_EQ(Error("declare cursor c(p number) is select p from dual; begin for r in c loop null; end loop; end;"),
            "ORA-06550: line 1, column 57:\nPLS-00306: wrong number or types of arguments in call to 'C'");
}

}  // namespace

namespace {

TEST_F(PlsqlTest, RecursiveFunctionsThroughSql) {
  Exec(
      "create or replace function fact(n number) return number is\nbegin\n"
      "  if n <= 1 then return 1; end if;\n  return n * fact(n - 1);\nend;");
  EXPECT_EQ(Rows("select fact(10) from dual"), (std::vector<std::string>{"3628800"}));
  Exec("create or replace function endless(n number) return number is begin return endless(n + 1); end;");
  // As deep as the stack lets it, then the server's error, with the levels it left.
  EXPECT_THAT(Error("select endless(1) from dual"),
              ::testing::StartsWith("ORA-06500: PL/SQL: storage error\nORA-06512: at \"MARVA.ENDLESS\", line 1\n"));
  // A function that writes may be called from PL/SQL, not from a query.
  Exec(
      "create or replace function add_one return number is\nbegin\n"
      "  insert into department (department_id, department_name) values ('F' || seq_unique.nextval, 'f');\n"
      "  return 1;\nend;");
  EXPECT_EQ(Exec("begin :n := add_one; end;")["N"].AsText(), "1");
  EXPECT_EQ(Error("select add_one from dual"),
            "ORA-14551: cannot perform a DML operation inside a query\nORA-06512: at \"MARVA.ADD_ONE\", line 3");
}

}  // namespace

namespace {

TEST_F(PlsqlTest, RowTypeRecords) {
  AddClasses({"5-А"});
  auto vars = Exec(
      "declare\n  r department%rowtype;\nbegin\n  select * into r from department where rownum = 1;\n"
      "  r.pupil_count := r.pupil_count + 5;\n  :name := r.department_name;\n  :count := r.pupil_count;\nend;");
  EXPECT_EQ(vars["NAME"].AsText(), "5-А");
  EXPECT_EQ(vars["COUNT"].AsText(), "5");
}

}  // namespace

namespace {

// A stored unit resolves its %type anchors once; data definition makes it resolve
// them again, so a narrower column is what the next call sees.
TEST_F(PlsqlTest, AnchoredTypesFollowDataDefinition) {
  Exec("create table note_kind (title varchar2(5))");
  Exec(
      "create or replace procedure keep_title(i_title in varchar2) is\n"
      "  v note_kind.title%type := i_title;\nbegin\n  null;\nend;");
  const std::string call = "begin keep_title(:title); end;";
  EXPECT_EQ(Error(call, {{"TITLE", "abcde"}}), "");
  EXPECT_EQ(Error(call, {{"TITLE", "abcde"}}), "");
  Exec("drop table note_kind");
  Exec("create table note_kind (title varchar2(3))");
  EXPECT_EQ(Error(call, {{"TITLE", "abcde"}}).substr(0, 9), "ORA-06502");
  Exec("drop table note_kind");
  EXPECT_EQ(Error(call, {{"TITLE", "ab"}}).substr(0, 9), "ORA-00942");
}

}  // namespace

namespace {

// A routine's parameter types are resolved once per compiled code as well: the
// table an anchor names made anew with another type is what the next call converts to.
TEST_F(PlsqlTest, AnchoredParameterTypesFollowDataDefinition) {
  Exec("create table code_kind (code number(5))");
  Exec(
      "create or replace procedure echo_code(i_code in code_kind.code%type, o_text out varchar2) is\n"
      "begin\n  o_text := i_code;\nend;");
  const std::string call = "begin echo_code(:code, :text); end;";
  struct Case {
    const char* columnType;
    const char* given;
    const char* expected;  // the text back, or the error's code
  };
  const Case cases[] = {
      {"number(5)", "007", "7"},     {"number(5)", "007", "7"},  // the second call reads the cached types
      {"varchar2(5)", "007", "007"}, {"number(5)", "x", "ORA-06502"}, {"date", "01.02.24", "01.02.24"},
  };
  std::string current = "number(5)";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.columnType) + " given " + c.given);
    if (current != c.columnType) {
      Exec("drop table code_kind");
      Exec("create table code_kind (code " + std::string(c.columnType) + ")");
      current = c.columnType;
    }
    std::string error = Error(call, {{"CODE", c.given}});
    if (!error.empty()) {
      EXPECT_EQ(error.substr(0, 9), c.expected);
      continue;
    }
    EXPECT_EQ(Exec(call, {{"CODE", c.given}})["TEXT"].AsText(), c.expected);
  }
  Exec("drop table code_kind");
  EXPECT_EQ(Error(call, {{"CODE", "1"}}).substr(0, 9), "ORA-00942");
}

}  // namespace

namespace {

// A statement finds each of its variables once and then goes there directly: every
// run must still read the values given for it, and write where its caller reads,
// and another statement of the same text keeps variables of its own.
TEST_F(PlsqlTest, EachRunUsesTheVariablesOfItsOwnStatement) {
  Exec("insert into department (department_id, department_name) values ('D1', 'a')");
  const std::string text =
      "begin :label := upper(:name) || :n; if :n > 1 then :flag := 'many'; else :flag := 'one'; end if;"
      " select count(*) into :found from department where department_name = :name; end;";
  auto first = engine_->Prepare(text);
  auto second = engine_->Prepare(text);
  auto run = [](EmbeddedStatement& st, const Variant& name, const Variant& n) {
    st.SetVariable("NAME", name);
    st.SetVariable("N", n);
    st.Execute();
    return st.GetVariable("LABEL").AsTextOr("<null>") + "|" + st.GetVariable("FLAG").AsText() + "|" +
           st.GetVariable("FOUND").AsText();
  };
  EXPECT_EQ(run(*first, Variant("a"), Variant(1)), "A1|one|1");
  EXPECT_EQ(run(*first, Variant("b"), Variant(2)), "B2|many|0");
  EXPECT_EQ(run(*second, Variant::Null(), Variant::Null()), "<null>|one|0");
  EXPECT_EQ(first->GetVariable("LABEL").AsText(), "B2");
  EXPECT_EQ(run(*first, Variant("a"), Variant(3)), "A3|many|1");
  // Dynamic statements make variables of their own at every run.
  auto vars = Exec(
      "declare n number; t number := 0; begin for i in 1 .. 3 loop execute immediate"
      " 'select count(*) + :1 from department where department_name = :2' into n using i, 'a'; t := t + n;"
      " end loop; :total := t; end;");
  EXPECT_EQ(vars["TOTAL"].AsText(), "9");
}

}  // namespace

namespace {

// A routine's variables are kept from one call to the next: every call, the
// recursive ones and those after the routine is replaced, starts from its own values.
TEST_F(PlsqlTest, EachCallOfARoutineStartsFromItsOwnValues) {
  Exec(
      "create or replace procedure keep(i_v in varchar2, o_v out varchar2, io_n in out number) is\nbegin\n"
      "  if i_v is not null then o_v := i_v; end if;\n  io_n := io_n + 1;\nend;");
  const std::string call = "begin keep(:v, :o, :n); end;";
  auto first = Exec(call, {{"V", "x"}, {"N", "1"}});
  EXPECT_EQ(first["O"].AsTextOr("<null>") + "|" + first["N"].AsText(), "x|2");
  auto second = Exec(call, {{"V", ""}, {"N", "5"}});
  EXPECT_EQ(second["O"].AsTextOr("<null>") + "|" + second["N"].AsText(), "<null>|6")
      << "an OUT parameter starts null at every call";

  Exec(
      "create or replace procedure count_down(n in number, o_trace out varchar2) is\n"
      "  v varchar2(100);\nbegin\n  if n > 0 then count_down(n - 1, v); end if;\n  o_trace := n || v;\nend;");
  EXPECT_EQ(Exec("begin count_down(3, :t); end;")["T"].AsText(), "3210");
  EXPECT_EQ(Exec("begin count_down(1, :t); end;")["T"].AsText(), "10");

  Exec(
      "create or replace procedure keep(i_v in varchar2, o_v out varchar2, io_n in out number, i_w in varchar2) is\n"
      "begin\n  o_v := i_v || i_w;\n  io_n := io_n * 2;\nend;");
  auto replaced = Exec("begin keep(:v, :o, :n, 'w'); end;", {{"V", "y"}, {"N", "4"}});
  EXPECT_EQ(replaced["O"].AsText() + "|" + replaced["N"].AsText(), "yw|8");
  Exec("create or replace procedure keep(i_v in varchar2, o_v out varchar2) is begin o_v := i_v; end;");
  EXPECT_EQ(Exec("begin keep(:v, :o); end;", {{"V", "z"}})["O"].AsText(), "z");
}

}  // namespace

namespace {

// A standalone routine reaches another by its bare name, even one calling it back:
// each call with its own OUT values.
TEST_F(PlsqlTest, AStandaloneRoutineCallsAnotherByName) {
  Exec("create or replace procedure odd_trace(n in number, o_trace out varchar2) is begin o_trace := 'x'; end;");
  Exec(
      "create or replace procedure even_trace(n in number, o_trace out varchar2) is\n  t varchar2(100);\nbegin\n"
      "  if n = 0 then o_trace := 'E'; else odd_trace(n - 1, t); o_trace := 'e' || t; end if;\nend;");
  Exec(
      "create or replace procedure odd_trace(n in number, o_trace out varchar2) is\n  t varchar2(100);\nbegin\n"
      "  if n = 0 then o_trace := 'O'; else even_trace(n - 1, t); o_trace := 'o' || t; end if;\nend;");
  EXPECT_EQ(Exec("begin even_trace(5, :t); end;")["T"].AsText(), "eoeoeO");
  EXPECT_EQ(Exec("begin odd_trace(2, :t); end;")["T"].AsText(), "oeO");
}

}  // namespace

namespace {

// A function's OUT value has no way back out of the statement it runs in: the call
// is refused instead of its OUT argument left as it was.
TEST_F(PlsqlTest, AFunctionWithOutArgumentsIsRefusedInAnExpression) {
  Exec(
      "create or replace function twice(a in number, o_double out number) return number is\n"
      "begin\n  o_double := a * 2;\n  return a + 1;\nend;");
  EXPECT_NE(Error("declare d number; v number;\nbegin\n  v := twice(3, d);\nend;")
                .find("ORA-06572: Function TWICE has out arguments"),
            std::string::npos);
  EXPECT_EQ(Error("select twice(3, 4) from dual"), "ORA-06572: Function TWICE has out arguments");
}

}  // namespace

namespace {

// Blocks run one after the other by execute immediate, each with a function of its
// own called from its SQL: each call reaches its own block's function.
TEST_F(PlsqlTest, EachDynamicBlockCallsItsOwnLocalFunction) {
  Exec("create table call_log (v varchar2(40))");
  Exec(
      "begin\n  for i in 1 .. 3 loop\n"
      "    execute immediate 'declare function plus_one(a number) return number is begin return a + 1; end; "
      "begin insert into call_log select to_char(plus_one(1)) from dual; end;';\n"
      "    execute immediate 'declare function joined(a varchar2, b varchar2) return varchar2 is "
      "begin return a || b; end; begin insert into call_log select joined(''x'', ''y'') from dual; end;';\n"
      "  end loop;\nend;");
  EXPECT_EQ(Rows("select v from call_log order by v"), (std::vector<std::string>{"2", "2", "2", "xy", "xy", "xy"}));
}

}  // namespace
