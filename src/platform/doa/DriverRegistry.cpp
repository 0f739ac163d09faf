#include "platform/doa/OracleDriver.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "core/Text.h"
#include "platform/doa/TargetPasswords.h"

#include <map>

namespace {

constexpr const char* kDefaultDriver = "odbc";
// Prefixes that name a backend even when this program was built without it, so
// that such a target fails clearly instead of going to ODBC.
constexpr const char* kReservedNames[] = {"embedded", "odbc"};

std::map<std::string, TDriverFactory>& Factories() {
  static std::map<std::string, TDriverFactory> factories;
  return factories;
}

std::string Key(const std::string& name) { return LowerText(name); }

}  // namespace

void RegisterDriver(const std::string& name, TDriverFactory factory) { Factories()[Key(name)] = std::move(factory); }

void UnregisterDriver(const std::string& name) { Factories().erase(Key(name)); }

bool IsDriverRegistered(const std::string& name) { return Factories().count(Key(name)) > 0; }

TResolvedTarget ResolveConnectString(const std::string& connectString) {
  const size_t colon = connectString.find(':');
  if (colon != std::string::npos && colon > 0) {
    const std::string prefix = connectString.substr(0, colon);
    bool named = IsDriverRegistered(prefix);
    for (const char* reserved : kReservedNames) named = named || Key(prefix) == reserved;
    if (named) return {Key(prefix), connectString.substr(colon + 1)};
  }
  return {kDefaultDriver, connectString};
}

std::unique_ptr<IDriver> CreateDriverFor(const std::string& connectString, TResolvedTarget& resolved) {
  resolved = ResolveConnectString(connectString);
  const auto found = Factories().find(resolved.driverName);
  if (found == Factories().end())
    throw EDatabaseError(Format("У програмі немає модуля бази даних '%s' для підключення '%s'",
                                {resolved.driverName, WithoutPasswords(connectString)}));
  return found->second();
}
