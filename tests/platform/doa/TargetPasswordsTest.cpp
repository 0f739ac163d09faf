#include "platform/doa/TargetPasswords.h"

#include <gtest/gtest.h>

namespace {

struct TPasswordCase {
  const char* text;
  const char* shown;
};

class TargetPasswordsTest : public ::testing::TestWithParam<TPasswordCase> {};

TEST_P(TargetPasswordsTest, ThePasswordPartIsTakenOutAndTheRestKept) {
  EXPECT_EQ(WithoutPasswords(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TargetPasswordsTest,
    ::testing::Values(TPasswordCase{"school", "school"},
                      TPasswordCase{"embedded:/srv/school.db", "embedded:/srv/school.db"},
                      TPasswordCase{"DSN=school;UID=marva;PWD=secret", "DSN=school;UID=marva"},
                      TPasswordCase{"PWD=secret;DSN=school", "DSN=school"},
                      TPasswordCase{"DSN=school; pwd = secret ;UID=marva", "DSN=school; UID=marva"},
                      TPasswordCase{"Driver={Oracle};Dbq=XE;Password=s;Uid=m", "Driver={Oracle};Dbq=XE;Uid=m"},
                      TPasswordCase{"DSN=a;PASSWORD={x;Database=/other.db}};y};UID=u", "DSN=a;UID=u"},
                      TPasswordCase{"DSN=a;PwD={never closed;UID=u", "DSN=a"},
                      TPasswordCase{"DSN=a;OldPwd=kept;PWDX=kept", "DSN=a;OldPwd=kept;PWDX=kept"},
                      TPasswordCase{"DSN=a;PWD=one;PWD=two", "DSN=a"},
                      TPasswordCase{"Database driver error on connect DSN=a;PWD=leaked",
                                    "Database driver error on connect DSN=a"}));

}  // namespace
