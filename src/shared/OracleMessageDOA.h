#pragma once

#include "core/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

// The statement display's records and the hand-over of a statement to PL/SQL
// Developer, apart from the window that shows them.

struct TDebugVariable {
  std::string Name;
  int TypeCode = 0;  // the data-access layer's type code of the variable
  Variant Value;
};

// What the data-access layer tells the display about a statement about to run.
// The session's password is not part of it: nothing the display does needs it.
struct TDebugStatement {
  std::string Name;
  std::string OwnerName;  // "" when the statement has no owner
  std::string Text;
  std::vector<TDebugVariable> Variables;
  std::string UserName;
  std::string Database;
};

// One shown statement.
class TDebugQueryInfo {
 public:
  std::string Text;           // the statement, then "\r" NAME " = " value per variable
  std::string WindowCaption;  // the owner's name, else the statement's
  std::string Packet;         // the statement as PL/SQL Developer reads it
  std::string UserName;
  std::string Database;
};

// The millisecond tick count the packet carries.
uint64_t TickCountMs();
void FillFromQuery(TDebugQueryInfo& info, const TDebugStatement& query, uint64_t tickCount = TickCountMs());
// EConvertError "Cannot assign object of TDebugQueryInfo from nil" without a source.
void Assign(TDebugQueryInfo& info, const TDebugQueryInfo* source);
void Clear(TDebugQueryInfo& info);

// The command that starts PL/SQL Developer logged on as the statement's user:
// `baseCommand` " userid=" user ["@" database]. The password stays out of it, where
// every other process could read it; the tool asks for it itself.
std::string PlsqlDeveloperCommand(const std::string& baseCommand, const std::string& user, const std::string& database);

// Hands `info` over to a running PL/SQL Developer, starting it first when none
// runs (by the "PL/SQL Developer\Shell\Open\Command" of the current user's classes);
// says "Не вдається знайти PLSQL Developer" when there is still none.
void HandOverToPLSQLDeveloper(const TDebugQueryInfo& info);
