#pragma once

#include <functional>
#include <string>

// Forks a child that runs `action`, is then killed with SIGKILL (so that nothing of
// it can clean up) and collected: the mark the child had (core/ProcessMark.h).
std::string MarkOfKilledChild(const std::function<void()>& action = {});
