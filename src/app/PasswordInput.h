#pragma once

#include <string>

// Where a command's password comes from, never from an argument: the file given
// with --password-file (its first line), else the environment variable
// NELT3MARVA_PASSWORD, else a prompt on the terminal without echo (asked twice
// when `confirm`, for a new password). Throws Exception when there is none, and
// EInterrupted for SIGINT, SIGTERM or SIGHUP at the prompt (the echo restored).
// The variable is wiped and removed from the environment whichever source is used.
// The password is held in the one string returned (no copy is left by its
// growing); its holder wipes it (WipeText) once the logon is done.
std::string ReadPassword(const std::string& passwordFile, const std::string& prompt, bool confirm = false);

// The name of the environment variable ReadPassword reads.
inline constexpr const char* kPasswordVariable = "NELT3MARVA_PASSWORD";
