#pragma once

#include <string>

// A password never travels as an argument: it comes from NELT3MARVA_PASSWORD,
// from the first line of `passwordFile`, or from a prompt on a terminal (without
// echo). Throws Exception when none of them gives one.
std::string ReadPassword(const std::string& passwordFile, const std::string& prompt);
