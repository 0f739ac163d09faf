#pragma once

#include "platform/doa/SqlVariables.h"

#include <sql.h>

#include <string>
#include <vector>

// A statement text as the layer gives it, read once: its `:name` variables and
// whether it must be sent as a block of its own.
//
// The layer binds by name: one value per name, seen by every use, and the value a
// variable holds at the end of the statement handed back. ODBC binds by position
// and hands values back only from procedure calls, which for an Oracle server are
// PL/SQL blocks. So a PL/SQL block, and a statement with "returning ... into", is
// sent inside a wrapping block that declares one local variable per name, sets it
// from one input marker, runs the statement on the locals, and hands each local
// back through one output marker at the end. A name a block uses once needs no
// local: its one use is an input-output marker. A plain statement keeps its text
// with a "?" for every use; every use of a name binds the same variable's value.
struct TOdbcStatementSource {
  std::string text;
  std::vector<TSqlVariableRef> refs;
  std::vector<std::string> names;  // each variable once, in the order of first use
  std::vector<bool> handedBack;    // per name: whether its value comes back
  std::vector<bool> local;         // per name: whether the wrapping block holds it in a local
  bool wrapped = false;
};

TOdbcStatementSource ReadOdbcStatement(const std::string& text);

// The text sent to the driver, with the variable of each "?" in order.
struct TOdbcStatementText {
  std::string text;
  std::vector<std::string> markers;
  std::vector<SQLSMALLINT> directions;  // SQL_PARAM_INPUT, SQL_PARAM_OUTPUT or SQL_PARAM_INPUT_OUTPUT
};

// `localTypes` holds the PL/SQL type of each of the source's names (used only for
// those held in locals).
TOdbcStatementText ToOdbcMarkers(const TOdbcStatementSource& source, const std::vector<std::string>& localTypes);
