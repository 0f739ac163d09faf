#include "shared/ConnectParams.h"

#include "platform/registry/Registry.h"

void ReadConnectParams(const std::string& keyPath, std::string& user, std::string& server, std::string& password) {
  user = kDefaultLogonUser;
  server = kDefaultLogonServer;
  password.clear();
  TRegistry registry;
  if (!registry.OpenKey(keyPath, false)) return;
  user = registry.ReadString("USER_NAME", user);
  server = registry.ReadString("SERVER", server);
  password = registry.ReadString("PASSWORD", password);
}

void SaveConnectParams(const std::string& keyPath, const std::string& user, const std::string& server) {
  TRegistry registry;
  registry.OpenKey(keyPath, true);
  registry.WriteString("USER_NAME", user);
  registry.WriteString("SERVER", server);
}
