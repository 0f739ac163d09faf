#include "../EngineFixture.h"
#include "core/Secret.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Whether `needle` is anywhere in the memory the process allocates (the heap and
// anonymous writable mappings, where freed blocks keep what they held). The stack
// is left out: its old frames are overwritten by the next calls, not by the program.
bool AllocatedMemoryHolds(std::string_view needle) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    fields >> range >> permissions >> offset >> device >> inode >> path;
    if (permissions.compare(0, 2, "rw") != 0 || (!path.empty() && path != "[heap]")) continue;
    const size_t dash = range.find('-');
    const auto* begin = reinterpret_cast<const char*>(std::stoull(range.substr(0, dash), nullptr, 16));
    const auto* end = reinterpret_cast<const char*>(std::stoull(range.substr(dash + 1), nullptr, 16));
    if (memmem(begin, static_cast<size_t>(end - begin), needle.data(), needle.size()) != nullptr) return true;
  }
  return false;
}

struct PasswordCase {
  const char* name;
  const char* clause;    // the password as the statement writes it
  const char* password;  // the password that logs on
};

// The last 15 bytes of `text`, in a buffer of the caller's stack, as written or in
// capitals (an unquoted password is also a name, which the lexer upper-cases).
struct Tail {
  char bytes[16] = {};
  Tail(std::string_view text, bool capitals) {
    text.remove_prefix(text.size() - 15);
    for (size_t i = 0; i < 15; ++i)
      bytes[i] = capitals ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))) : text[i];
  }
  std::string_view View() const { return {bytes, 15}; }
};

std::ostream& operator<<(std::ostream& out, const PasswordCase& c) { return out << c.name; }

class UserPasswordMemoryTest : public EngineTest, public ::testing::WithParamInterface<PasswordCase> {};

// Long passwords, so that their copies live in allocated blocks; the first bytes of
// a freed block are the allocator's, so the test looks for the password's end.
TEST_P(UserPasswordMemoryTest, NoCopyOfThePasswordOutlivesCreateUser) {
  const PasswordCase& c = GetParam();
  const Tail asWritten(c.password, false), capitals(c.password, true);
  std::string text;
  text.reserve(200);
  text.append("create user scanned identified by ").append(c.clause);
  {
    auto statement = engine_->Prepare(text);
    statement->Execute();
    WipeText(text);
    EXPECT_FALSE(AllocatedMemoryHolds(asWritten.View())) << "after the hash is made";
    EXPECT_FALSE(AllocatedMemoryHolds(capitals.View())) << "after the hash is made";
  }
  EXPECT_FALSE(AllocatedMemoryHolds(asWritten.View())) << "after the statement is gone";
  EXPECT_FALSE(AllocatedMemoryHolds(capitals.View())) << "after the statement is gone";
  // The hash is what is kept: the password still logs on.
  Exec("grant create session to scanned");
  engine_->Commit();
  EmbeddedEngine other(path_);
  EXPECT_NO_THROW(other.Logon("SCANNED", c.password));
}

INSTANTIATE_TEST_SUITE_P(Passwords, UserPasswordMemoryTest,
                         ::testing::Values(PasswordCase{"Quoted", "\"Quoted-pass-word-4Kx9-Zq7m-Ww3r-Tt5y-Uu8i-Pp2o\"",
                                                        "Quoted-pass-word-4Kx9-Zq7m-Ww3r-Tt5y-Uu8i-Pp2o"},
                                           PasswordCase{"Unquoted", "Unquoted_pass_word_9Hc2_Lm4n_Bv6c_Xz1a_Qw5e_Rt8y",
                                                        "Unquoted_pass_word_9Hc2_Lm4n_Bv6c_Xz1a_Qw5e_Rt8y"}),
                         [](const ::testing::TestParamInfo<PasswordCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
