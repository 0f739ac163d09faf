#include "platform/doa/odbc/OdbcConnectString.h"

#include <gtest/gtest.h>

TEST(OdbcConnectString, ValuesAreBraceQuotedWithClosingBracesDoubled) {
  const struct {
    const char* target;
    const char* user;
    const char* password;
    const char* expected;
  } cases[] = {
      {"MARVA", "marva", "pw", "DSN=MARVA;UID={marva};PWD={pw}"},
      {"my school", "u", "a}b;c=d{", "DSN=my school;UID={u};PWD={a}}b;c=d{}"},
      {"x", "user;PWD=evil", "}}", "DSN=x;UID={user;PWD=evil};PWD={}}}}}"},
      {"odd;name}", "u", "p", "DSN={odd;name}}};UID={u};PWD={p}"},
      // A target with "=" is a connection string of its own.
      {"DRIVER={Oracle};DBQ=srv:1521/MARVA;", "marva", "p;w",
       "DRIVER={Oracle};DBQ=srv:1521/MARVA;UID={marva};PWD={p;w}"},
      {"DSN=MARVA", "", "", "DSN=MARVA"},
      {"MARVA", "marva", "", "DSN=MARVA;UID={marva}"},
  };
  for (const auto& c : cases) EXPECT_EQ(OdbcConnectString(c.target, c.user, c.password), c.expected) << c.target;
}
