#pragma once

#include <string_view>
#include <vector>

// A text file compiled into the program: its file name and its contents.
struct TEmbeddedText {
  std::string_view name;
  std::string_view text;
};
