#include "platform/doa/embedded/marva/SqlScript.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlScriptTest, StatementsEndAtSemicolonsAndProgramUnitsAtSlashLines) {
  const std::string script =
      "-- heading\r\n"
      "create table t (\r\n  a number -- width later\r\n);\r\n"
      "\r\n"
      "insert into t values (1);\n"
      "create or replace package p is\n  procedure x;\nend p;\n/\n"
      "begin\n  null;\nend;\n/\n"
      "create view v as select a from t;\n";
  EXPECT_EQ(SplitSqlScript(script),
            (std::vector<std::string>{"create table t (\n  a number -- width later\n)", "insert into t values (1)",
                                      "create or replace package p is\n  procedure x;\nend p;", "begin\n  null;\nend;",
                                      "create view v as select a from t"}));
}

TEST(SqlScriptTest, AnUnterminatedLastStatementIsKept) {
  EXPECT_EQ(SplitSqlScript("select 1 from dual"), (std::vector<std::string>{"select 1 from dual"}));
  EXPECT_TRUE(SplitSqlScript("-- nothing\n\n").empty());
}

}  // namespace
