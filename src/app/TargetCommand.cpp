#include "CliCommands.h"
#include "PasswordSource.h"
#include "core/Errors.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

#include <iostream>
#include <memory>

namespace {

struct TargetInitOptions {
  std::string path;
  std::string user;
  std::string passwordFile;
};

}  // namespace

void RegisterTargetCommand(CLI::App& app) {
  CLI::App* target = app.add_subcommand("target", "Manage embedded target files");
  target->require_subcommand(1);
  auto options = std::make_shared<TargetInitOptions>();
  CLI::App* init = target->add_subcommand("init", "Make a new embedded target file with its first user");
  init->add_option("PATH", options->path, "The new file; an existing file is never overwritten")->required();
  init->add_option("--user", options->user, "The first user, who owns a schema and administers the file")->required();
  init->add_option("--password-file", options->passwordFile, "A file whose first line is the user's password");
  init->callback([options] {
    try {
      std::string password = ReadPassword(options->passwordFile, "Password for " + options->user + ": ");
      EmbeddedEngine::CreateFile(options->path, options->user, password);
      std::cout << "created " << options->path << " with the user " << options->user << "\n";
    } catch (const Exception& e) {
      std::cerr << "nelt3-marva-cli: " << e.Message() << "\n";
      throw CLI::RuntimeError(1);
    }
  });
}
