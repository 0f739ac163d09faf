#include "../EngineFixture.h"
#include "ScopedEnv.h"
#include "platform/doa/embedded/catalog/PasswordHash.h"

#include <sqlite3.h>

namespace {

constexpr const char* kIterationsSetting = "NELT3MARVA_PBKDF2_ITERATIONS";

TEST(PasswordHashTest, NewHashesTakeTheStrongCountUnlessTheTestSettingLowersIt) {
  {
    ScopedEnv unset(kIterationsSetting, nullptr);
    EXPECT_EQ(PasswordHashIterations(), 600000u);
    const PasswordHash hash = HashPassword("Secret-1");
    EXPECT_EQ(hash.iterations, 600000u);
    EXPECT_EQ(StoredHashText(hash), "pbkdf2-sha256$600000$" + hash.digest);
    EXPECT_TRUE(VerifyPassword("Secret-1", hash));
    EXPECT_FALSE(VerifyPassword("Secret-2", hash));
  }
  ScopedEnv lowered(kIterationsSetting, "1000");
  EXPECT_EQ(HashPassword("x").iterations, 1000u);
  for (const char* refused : {"999", "600001", "1e4", "-5", "abc"}) {
    ScopedEnv wrong(kIterationsSetting, refused);
    EXPECT_THROW(PasswordHashIterations(), Exception) << refused;
  }
}

// Digests made by another PBKDF2-HMAC-SHA256 implementation for the salt text
// "00112233445566778899aabbccddeeff".
TEST(PasswordHashTest, TheStoredFormGivesTheCountAndABareDigestIsOfTheFirstTargets) {
  const std::string salt = "00112233445566778899aabbccddeeff";
  const PasswordHash first = StoredHash(salt, "5dc8138f914dd8138a20bae6979b6392bd03d82060234cd5d8cf170c5fb75d4f");
  EXPECT_EQ(first.iterations, 20000u);
  EXPECT_TRUE(VerifyPassword("Secret-1", first));
  const PasswordHash counted =
      StoredHash(salt, "pbkdf2-sha256$1000$bc3d7eb6f303b970726c7b96524e34b04d553f3db320b31c589eaa6c4180babd");
  EXPECT_EQ(counted.iterations, 1000u);
  EXPECT_TRUE(VerifyPassword("Secret-1", counted));
  for (const char* damaged : {"pbkdf2-sha256$", "pbkdf2-sha256$x$ab", "pbkdf2-sha256$1000", "pbkdf2-sha256$0$ab"})
    EXPECT_FALSE(VerifyPassword("Secret-1", StoredHash(salt, damaged))) << damaged;
}

// A target made before the count was stored keeps its users' logons.
class FirstTargetLogonTest : public EngineTest {};

TEST_F(FirstTargetLogonTest, AUserHashedWithoutACountStillLogsOn) {
  Exec("create user teacher identified by \"Secret-1\"");
  Exec("grant create session to teacher");
  engine_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "update ora$users set salt = '00112233445566778899aabbccddeeff', "
                         "hash = '5dc8138f914dd8138a20bae6979b6392bd03d82060234cd5d8cf170c5fb75d4f' "
                         "where name = 'TEACHER'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EmbeddedEngine engine(path_);
  EXPECT_NO_THROW(engine.Logon("teacher", "Secret-1"));
  EXPECT_THROW(engine.Logon("teacher", "Secret-2"), EOracleError);
}

}  // namespace
