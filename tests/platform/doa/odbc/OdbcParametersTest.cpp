#include "OdbcTestTarget.h"
#include "TempDir.h"
#include "platform/doa/odbc/OdbcLink.h"
#include "platform/doa/odbc/OdbcParameters.h"

#include <sqlext.h>

#include <gtest/gtest.h>

// An in-out marker's buffer hands back what it holds after execution; the SQLite
// driver leaves the values alone, so they come back as they went in, each of its
// own type.
TEST(OdbcParameters, InOutBuffersReadBackTheirValue) {
  ConfigureOdbcForTests();
  TempDir dir;
  auto link = std::make_shared<TOdbcLink>(OdbcLogonFor(OdbcTestConnectString(dir / "p.db"), "", ""));
  const TBindVariable variables[] = {
      {"I", TOracleVarType::otInteger, Variant(int64_t{-42})},
      {"F", TOracleVarType::otFloat, Variant(2.25)},
      {"S", TOracleVarType::otString, Variant("Шевченко 𝄞")},
      {"D", TOracleVarType::otDate, Variant::FromDateTime(EncodeDateTime({2009, 7, 7, 12, 30, 15, 0}))},
      {"N", TOracleVarType::otDate, Variant::Null()},
      {"E", TOracleVarType::otString, Variant("")},
  };
  for (const TBindVariable& variable : variables) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link->Connection(), &statement)));
    ASSERT_TRUE(
        SQL_SUCCEEDED(SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>("select ?")), SQL_NTS)));
    TOdbcParameter parameter;
    BindOdbcParameter(statement, 1, SQL_PARAM_INPUT_OUTPUT, variable, parameter);
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecute(statement))) << variable.name;
    EXPECT_EQ(OdbcParameterValue(parameter), variable.value) << variable.name;
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
  }
}
