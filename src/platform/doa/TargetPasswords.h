#pragma once

#include <string>

// `text` without the password attributes of a connection string: every `PWD=...`
// and `Password=...` (any case, blanks around the name and "=" allowed, a value in
// braces with "}" doubled, else up to the next ";") is taken out with its
// separator. What is left may be shown, logged or remembered; a target without a
// password comes back unchanged.
std::string WithoutPasswords(const std::string& text);
