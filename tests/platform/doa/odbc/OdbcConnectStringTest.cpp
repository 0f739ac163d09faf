#include "platform/doa/odbc/OdbcConnectString.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

TEST(OdbcConnectString, ADataSourceNameKeepsTheUserAndThePasswordApart) {
  const TOdbcLogon logon = OdbcLogonFor("my school", "us;er", "x;Database=/other.db;y");
  EXPECT_EQ(logon.dataSource, "my school");
  EXPECT_EQ(logon.connectionString, "");
  EXPECT_EQ(logon.username, "us;er");
  EXPECT_EQ(logon.password, "x;Database=/other.db;y");
}

TEST(OdbcConnectString, AConnectionStringGetsPlainUidAndPwd) {
  const struct {
    const char* target;
    const char* user;
    const char* password;
    const char* expected;
  } cases[] = {
      {"DRIVER={Oracle};DBQ=srv:1521/MARVA;", "marva", "Pass-7",
       "DRIVER={Oracle};DBQ=srv:1521/MARVA;UID=marva;PWD=Pass-7"},
      {"DSN=MARVA", "", "", "DSN=MARVA"},
      {"DSN=MARVA ; ", "marva", "", "DSN=MARVA;UID=marva"},
  };
  for (const auto& c : cases) {
    const TOdbcLogon logon = OdbcLogonFor(c.target, c.user, c.password);
    EXPECT_EQ(logon.connectionString, c.expected) << c.target;
    EXPECT_EQ(logon.dataSource, "") << c.target;
  }
}

TEST(OdbcConnectString, AConnectionStringRefusesValuesThatCouldAddAttributes) {
  for (const char* value : {"x;Database=/other.db;y", "}};Database=/other.db;{", "DSN=other", "{x}"}) {
    for (const bool asPassword : {true, false}) {
      try {
        OdbcLogonFor("DRIVER={SQLite3};Database=/school.db", asPassword ? "marva" : value, asPassword ? value : "pw");
        ADD_FAILURE() << value << " was accepted";
      } catch (const EDatabaseError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(asPassword ? "Пароль містить" : "Ім'я користувача містить"), std::string::npos)
            << message;
        EXPECT_EQ(message.find(value), std::string::npos) << message;
      }
    }
  }
}
