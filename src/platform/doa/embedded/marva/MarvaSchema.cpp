#include "platform/doa/embedded/marva/MarvaSchema.h"

#include "core/Errors.h"
#include "platform/doa/embedded/EmbeddedEngine.h"
#include "platform/doa/embedded/marva/SqlScript.h"

#include <string>

namespace {

std::string FirstLine(const std::string& statement) { return statement.substr(0, statement.find('\n')); }

}  // namespace

void InstallMarvaSchema(EmbeddedEngine& engine) {
  try {
    for (const TEmbeddedText& script : MarvaSchemaScripts()) {
      for (const std::string& statement : SplitSqlScript(std::string(script.text))) {
        try {
          engine.Prepare(statement)->Execute();
        } catch (const EOracleError& e) {
          throw EOracleError(e.ErrorCode(), std::string(e.what()) + "\n(" + std::string(script.name) + ": " +
                                                FirstLine(statement) + ")");
        }
      }
    }
    engine.Commit();
  } catch (...) {
    engine.Rollback();
    throw;
  }
}
