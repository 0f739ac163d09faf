#include "data/StatementDisplay.h"

#include "platform/doa/OracleQuery.h"
#include "platform/doa/OracleSession.h"
#include "platform/doa/TargetPasswords.h"
#include "platform/ui/UiServices.h"

#include <memory>

namespace {

TStatementDisplay& InstalledDisplay() {
  static TStatementDisplay display;
  return display;
}

struct THeadlessMemory {
  std::unique_ptr<TDebugQueryInfo> last;
  std::unique_ptr<TDebugQueryInfo> previous;
};

THeadlessMemory& Memory() {
  static THeadlessMemory memory;
  return memory;
}

}  // namespace

void SetStatementDisplay(TStatementDisplay display) { InstalledDisplay() = std::move(display); }

TStatementDisplay CurrentStatementDisplay() {
  if (InstalledDisplay()) return InstalledDisplay();
  return HeadlessStatementDisplay;
}

void HeadlessStatementDisplay(const TDebugStatement* statement, bool clearPrevious) {
  THeadlessMemory& memory = Memory();
  if (clearPrevious) memory.last.reset();
  if (statement == nullptr) return;
  memory.previous = memory.last ? std::make_unique<TDebugQueryInfo>(*memory.last) : nullptr;
  auto current = std::make_unique<TDebugQueryInfo>();
  FillFromQuery(*current, *statement);
  Ui().ShowMemoMessage(current->WindowCaption, current->Text);
  memory.last = std::move(current);
}

const TDebugQueryInfo* HeadlessLastQuery() { return Memory().last.get(); }

const TDebugQueryInfo* HeadlessPreviousQuery() { return Memory().previous.get(); }

TDebugStatement DebugStatementOf(const TOracleQuery& query) {
  TDebugStatement statement;
  statement.Name = query.Name();
  statement.OwnerName = query.OwnerName();
  statement.Text = query.Text();
  for (int i = 0; i < query.VariableCount(); ++i)
    statement.Variables.push_back(
        {query.VariableName(i), static_cast<int>(query.VariableType(i)), query.GetVariable(i)});
  if (const TOracleSession* session = query.Session()) {
    statement.UserName = session->LogonUsername;
    statement.Database = WithoutPasswords(session->LogonDatabase);
  }
  return statement;
}

void InstallProgramStatementDisplay() {
  SetDebugQueryDisplay([](TOracleQuery& query) {
    const TDebugStatement statement = DebugStatementOf(query);
    CurrentStatementDisplay()(&statement, false);
  });
}
