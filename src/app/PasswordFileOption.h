#pragma once

#include <CLI/CLI.hpp>

#include <string>

// `--password-file FILE` of every command that logs on: the file whose first line
// is the password of `whose` ("" for the user who logs on), read by ReadPassword.
void AddPasswordFileOption(CLI::App& command, std::string& passwordFile, const std::string& whose = "");
