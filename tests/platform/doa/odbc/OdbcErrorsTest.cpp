#include "platform/doa/odbc/OdbcErrors.h"

#include <gtest/gtest.h>

TEST(OdbcErrors, AnOracleTextIsKeptFromItsCodeOn) {
  const EOracleError error =
      OdbcError({{"01000", 0, "[Oracle][ODBC]General warning"},
                 {"28000", 1017, "[Oracle][ODBC][Ora]ORA-01017: invalid username/password; logon denied\n"}},
                "підключення");
  EXPECT_EQ(error.ErrorCode(), 1017);
  EXPECT_STREQ(error.what(), "ORA-01017: invalid username/password; logon denied");
}

TEST(OdbcErrors, OtherTextsNameTheSqlStateAndNeverReadAsOracleErrors) {
  const struct {
    TOdbcDiagnostic diagnostic;
    const char* expected;
  } cases[] = {
      {{"IM002", 0, "[unixODBC][Driver Manager]Data source name not found"},
       "Помилка драйвера бази даних IM002 під час підключення: [unixODBC][Driver Manager]Data source name not found"},
      // "ORA-" without its five digits is no Oracle code.
      {{"HY000", 1, "ORA-xyz"}, "Помилка драйвера бази даних HY000 під час підключення: ORA-xyz"},
  };
  for (const auto& c : cases) {
    const EOracleError error = OdbcError({c.diagnostic}, "підключення");
    EXPECT_EQ(error.ErrorCode(), 0);
    EXPECT_STREQ(error.what(), c.expected);
  }
  EXPECT_STREQ(OdbcError({}, "підключення").what(), "Збій драйвера бази даних під час підключення");
}
