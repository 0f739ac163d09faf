#include "core/ProcessMark.h"

#include "KilledChild.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(ProcessMarkTest, ALiveProcessIsNotEndedAndAKilledOneIs) {
  const std::string mine = ThisProcessMark();
  EXPECT_EQ(mine.rfind(std::to_string(::getpid()) + "-", 0), 0u) << mine;
  EXPECT_FALSE(MarkedProcessEnded(mine));
  const std::string killed = MarkOfKilledChild();
  ASSERT_FALSE(killed.empty());
  EXPECT_NE(killed, mine);
  EXPECT_TRUE(MarkedProcessEnded(killed));
}

// The id of a process that lives, with a start time that is not its own: the id
// was given again, and the process the mark names has ended.
TEST(ProcessMarkTest, AnIdGivenAgainIsNotTakenForTheProcessOfTheMark) {
  const std::string mine = ThisProcessMark();
  const size_t pidEnd = mine.find('-');
  const size_t startEnd = mine.find('-', pidEnd + 1);
  const std::string host = mine.substr(startEnd + 1);
  const unsigned long long start = std::stoull(mine.substr(pidEnd + 1, startEnd - pidEnd - 1));
  EXPECT_TRUE(MarkedProcessEnded(std::to_string(::getpid()) + "-" + std::to_string(start + 1) + "-" + host));
}

TEST(ProcessMarkTest, AMarkOfAnotherHostOrOneThatCannotBeReadIsNeverEnded) {
  const std::string killed = MarkOfKilledChild();
  const size_t startEnd = killed.find('-', killed.find('-') + 1);
  const std::string pidAndStart = killed.substr(0, startEnd);
  for (const std::string& mark : {pidAndStart + "-another-host." + killed.substr(startEnd + 1), pidAndStart,
                                  pidAndStart + "-", std::string(), std::string("no-mark"),
                                  "x" + killed, "0-1-" + killed.substr(startEnd + 1),
                                  killed.substr(0, killed.find('-')) + "-0-" + killed.substr(startEnd + 1)})
    EXPECT_FALSE(MarkedProcessEnded(mark)) << mark;
}

// A child killed and not yet collected by its parent runs nothing any more.
TEST(ProcessMarkTest, AKilledChildNotYetCollectedHasEnded) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string mark = ThisProcessMark();
    if (::write(pipeEnds[1], mark.data(), mark.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string mark;
  char c = 0;
  while (::read(pipeEnds[0], &c, 1) == 1) mark += c;
  ::close(pipeEnds[0]);
  // The pipe ends with the child: it is a zombie now, until it is collected below.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_TRUE(MarkedProcessEnded(mark)) << mark;
  ::waitpid(child, nullptr, 0);
}

}  // namespace
