#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// The command line's own words in Ukrainian: the help's headings and help flag,
// its layout (columns counted in characters, not bytes), and the messages for
// arguments it refuses, each with the help to read. Goes first, before any option
// or subcommand is added: they take their group names and help flag from the app.
void SpeakUkrainian(CLI::App& app);
// After the last subcommand is added: their help flags, made before they took the
// app's option group, join it.
void GroupHelpFlags(CLI::App& app);

// `option` takes one of `values`, which its help shows as its placeholder.
CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& values);

// `option` takes a whole number (one an int holds), which its help shows as ЧИСЛО.
CLI::Option* WholeNumber(CLI::Option* option);

// What the command line says of arguments it refuses; `app` is the program's app.
std::string UsageErrorText(const CLI::App& app, const CLI::Error& error);
