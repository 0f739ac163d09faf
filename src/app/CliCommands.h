#pragma once

#include <CLI/CLI.hpp>

// One registration function per subcommand of nelt3-marva-cli. A subcommand
// reports its own failure on standard error and throws CLI::RuntimeError with
// the exit code.
void RegisterInspectCommand(CLI::App& app);
void RegisterTargetCommand(CLI::App& app);
void RegisterSqlCommand(CLI::App& app);
void RegisterImportCommand(CLI::App& app);
