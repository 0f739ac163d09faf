#include "shared/PathNames.h"

#include <gtest/gtest.h>

TEST(RemoveTrailingBackslash, RemovesOneTrailingSeparatorOnly) {
  EXPECT_EQ(RemoveTrailingBackslash("/home/school/nelt3/"), "/home/school/nelt3");
  EXPECT_EQ(RemoveTrailingBackslash("/home/school/nelt3//"), "/home/school/nelt3/");
  EXPECT_EQ(RemoveTrailingBackslash("/home/school/nelt3"), "/home/school/nelt3");
  EXPECT_EQ(RemoveTrailingBackslash("/"), "");
  EXPECT_EQ(RemoveTrailingBackslash(""), "");
  // A backslash is an ordinary character of a file name here.
  EXPECT_EQ(RemoveTrailingBackslash("nelt3\\"), "nelt3\\");
}
