#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/language/Lexer.h"
#include "platform/doa/embedded/language/Parser.h"

#include <gtest/gtest.h>

namespace {

std::string Kinds(const std::string& text) {
  std::string out;
  for (const Token& t : Tokenize(text)) {
    switch (t.kind) {
      case TokenKind::Name: out += "N:" + t.text; break;
      case TokenKind::QuotedName: out += "Q:" + t.text; break;
      case TokenKind::String: out += "S:" + t.text; break;
      case TokenKind::Number: out += "#:" + t.text; break;
      case TokenKind::Bind: out += "B:" + t.text; break;
      case TokenKind::Symbol: out += t.text; break;
      case TokenKind::End: out += "$"; break;
    }
    out += " ";
  }
  return out;
}

std::string ErrorOf(const std::string& text) {
  try {
    ParseStatement(text);
  } catch (const EOracleError& e) {
    return e.what();
  }
  return "";
}

TEST(LexerTest, TokensOfTheDialect) {
  EXPECT_EQ(Kinds("select \"Mixed\", 'it''s' || x from t where a(+) = :var_1 and b := 1.5 => c..d%type"),
            "N:SELECT Q:Mixed , S:it's || N:X N:FROM N:T N:WHERE N:A (+) = B:VAR_1 N:AND N:B := #:1.5 => N:C .. N:D % "
            "N:TYPE $ ");
  EXPECT_EQ(Kinds("/* коментар */ учень -- рядок :x\n:Змінна"), "N:УЧЕНЬ B:ЗМІННА $ ");
  EXPECT_EQ(Kinds("for i in 1..10"), "N:FOR N:I N:IN #:1 .. #:10 $ ");
  EXPECT_EQ(Kinds("a ( + ) b"), "N:A (+) N:B $ ");
}

TEST(LexerTest, BindNamesSkipQuotesAndComments) {
  EXPECT_EQ(BindNames("begin :a := ':x' || :b; -- :c\n /* :d */ :A := 1; end;"), (std::vector<std::string>{"A", "B"}));
}

TEST(LexerTest, UnterminatedTextsAreServerErrors) {
  EXPECT_EQ(ErrorOf("select 'abc from dual"), "ORA-01756: quoted string not properly terminated");
  EXPECT_EQ(ErrorOf("select 1 /* open"), "ORA-01742: comment not properly terminated");
}

TEST(ParserTest, SqlErrorsAreWordedAsTheServerWordsThem) {
  EXPECT_EQ(ErrorOf("selec 1 from dual"), "ORA-00900: invalid SQL statement");
  EXPECT_EQ(ErrorOf("select 1 dual"), "ORA-00923: FROM keyword not found where expected");
  EXPECT_EQ(ErrorOf("select from dual"), "ORA-00936: missing expression");
  EXPECT_EQ(ErrorOf("select (1 from dual"), "ORA-00907: missing right parenthesis");
  EXPECT_EQ(ErrorOf("select 1 from dual x y"), "ORA-00933: SQL command not properly ended");
}

TEST(ParserTest, PlsqlErrorsCarryLineAndColumn) {
  EXPECT_EQ(ErrorOf("begin\n  x := 1\nend;"),
            "ORA-06550: line 3, column 1:\nPLS-00103: Encountered the symbol \"END\"");
  EXPECT_EQ(ErrorOf("declare\n  v number;\nbegin\n  if v then null; end;\nend;"),
            "ORA-06550: line 4, column 22:\nPLS-00103: Encountered the symbol \";\"");
}

TEST(ParserTest, QueryShape) {
  StatementPtr s = ParseStatement(
      "select distinct p.*, count(*) cnt from pupil p, (select 1 x from dual) q "
      "where p.a = q.x(+) and rownum < 2 group by p.a having count(*) > 1 "
      "union all select * from t minus select * from u order by 1 desc");
  ASSERT_EQ(s->kind, StmtKind::Select);
  const Query& q = *s->query;
  EXPECT_EQ(q.op, "MINUS");
  EXPECT_EQ(q.left->op, "UNION ALL");
  const Query& first = *q.left->left;
  EXPECT_TRUE(first.distinct);
  EXPECT_EQ(first.items[0].starQualifier, "P");
  EXPECT_EQ(first.items[1].alias, "CNT");
  EXPECT_EQ(first.from[1].alias, "Q");
  EXPECT_TRUE(first.from[1].subquery != nullptr);
  EXPECT_EQ(first.groupBy.size(), 1u);
  EXPECT_TRUE(q.orderBy[0].descending);
}

TEST(ParserTest, BlockShape) {
  StatementPtr s = ParseStatement(
      "declare\n  v department.department_id%type := '';\n  cursor c is select 1 a from dual;\n"
      "begin\n  pck.proc(o_x => :x, i_y => 5);\n  for r in c loop null; end loop;\n"
      "  for i in reverse 1..3 loop exit when i = 2; end loop;\n"
      "exception when NO_DATA_FOUND or TOO_MANY_ROWS then null; when others then raise;\nend;");
  ASSERT_EQ(s->kind, StmtKind::Block);
  const PlBlock& b = *s->block;
  ASSERT_EQ(b.decls.size(), 2u);
  EXPECT_EQ(b.decls[0].type.anchor, (std::vector<std::string>{"DEPARTMENT", "DEPARTMENT_ID"}));
  EXPECT_TRUE(b.decls[1].isCursor);
  ASSERT_EQ(b.body.size(), 3u);
  EXPECT_EQ(b.body[0]->kind, PlKind::Call);
  EXPECT_EQ(b.body[0]->value->argNames, (std::vector<std::string>{"O_X", "I_Y"}));
  EXPECT_EQ(b.body[1]->cursorName, "C");
  EXPECT_TRUE(b.body[2]->reverse);
  ASSERT_EQ(b.handlers.size(), 2u);
  EXPECT_EQ(b.handlers[0].exceptions, (std::vector<std::string>{"NO_DATA_FOUND", "TOO_MANY_ROWS"}));
}

}  // namespace

namespace {

TEST(ParserTest, DeepNestingAndHugeNumbersFailWithServerErrors) {
  std::string deep = "select " + std::string(5000, '(') + "1" + std::string(5000, ')') + " from dual";
  EXPECT_EQ(ErrorOf(deep), "ORA-00900: invalid SQL statement");
  std::string negations = "select 1 from dual where ";
  for (int i = 0; i < 10000; ++i) negations += "- ";  // "--" would begin a comment
  negations += "1 = 1";
  EXPECT_EQ(ErrorOf(negations), "ORA-00900: invalid SQL statement");
  std::string chain = "select 1";
  for (int i = 0; i < 5000; ++i) chain += " || 'x'";
  EXPECT_EQ(ErrorOf(chain + " from dual"), "ORA-00900: invalid SQL statement");
  EXPECT_EQ(ErrorOf("create table t (x number(99999999999999999999))"), "ORA-01426: numeric overflow");
  EXPECT_EQ(ErrorOf("select 1 from dual order by 1"), "");
}

}  // namespace
