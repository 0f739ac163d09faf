#pragma once

#include <string>
#include <vector>

// What the built command line's help texts list, so that tests cover every
// command and option as soon as it exists.

// The names listed under "Команди:" in a help text.
std::vector<std::string> SubcommandsIn(const std::string& help);

// An option a help text lists under "Параметри:", by its long name.
struct HelpOption {
  std::string name;
  bool takesValue = false;  // a placeholder follows the name
};
std::vector<HelpOption> OptionsIn(const std::string& help);

// Every command of the program as typed with its parent commands ("" is the
// program itself), found by walking the help from the top.
std::vector<std::string> AllCommands();
