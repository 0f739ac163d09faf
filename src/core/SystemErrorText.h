#pragma once

#include <string>

// What an error number of the operating system means, in Ukrainian for the
// errors a user meets with files and folders (the C library speaks English
// here), otherwise the C library's own text.
std::string SystemErrorText(int errorNumber);
