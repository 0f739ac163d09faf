#include "core/Errors.h"
#include "platform/doa/OracleDriver.h"

#include <gtest/gtest.h>

namespace {

class NullDriver : public IDriver {
 public:
  std::unique_ptr<IDriverConnection> Connect(const TLogonParams&) override { return nullptr; }
};

TEST(DriverRegistry, ConnectStringsChooseTheirBackend) {
  RegisterDriver("embedded", [] { return std::make_unique<NullDriver>(); });
  struct Case {
    const char* connect;
    const char* driver;
    const char* target;
  };
  const Case cases[] = {
      {"embedded:/tmp/marva.db", "embedded", "/tmp/marva.db"},
      {"Embedded:rel/marva.db", "embedded", "rel/marva.db"},
      {"MARVA_DSN", "odbc", "MARVA_DSN"},
      {"odbc:MARVA_DSN", "odbc", "MARVA_DSN"},
      {"DSN=marva;DBQ=host:1521/orcl", "odbc", "DSN=marva;DBQ=host:1521/orcl"},
      {"host:1521/orcl", "odbc", "host:1521/orcl"},
      {"", "odbc", ""},
  };
  for (const Case& c : cases) {
    const TResolvedTarget resolved = ResolveConnectString(c.connect);
    EXPECT_EQ(resolved.driverName, c.driver) << c.connect;
    EXPECT_EQ(resolved.target, c.target) << c.connect;
  }
  UnregisterDriver("embedded");
}

TEST(DriverRegistry, AMissingBackendIsReportedNotGuessed) {
  UnregisterDriver("embedded");
  EXPECT_EQ(ResolveConnectString("embedded:x.db").driverName, "embedded");
  TResolvedTarget resolved;
  EXPECT_THROW(CreateDriverFor("embedded:x.db", resolved), EDatabaseError);
  RegisterDriver("embedded", [] { return std::make_unique<NullDriver>(); });
  EXPECT_NE(CreateDriverFor("embedded:x.db", resolved), nullptr);
  UnregisterDriver("embedded");
}

TEST(DriverRegistry, TheMessageOfAMissingBackendNeverShowsThePassword) {
  UnregisterDriver("odbc");
  TResolvedTarget resolved;
  try {
    CreateDriverFor("DSN=school;UID=marva;pwd=Secret-1", resolved);
    FAIL() << "a backend that is not there was found";
  } catch (const EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "У програмі немає модуля бази даних 'odbc' для підключення 'DSN=school;UID=marva'");
  }
}

}  // namespace
