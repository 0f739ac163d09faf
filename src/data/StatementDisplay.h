#pragma once

#include "shared/OracleMessageDOA.h"

#include <functional>

class TOracleQuery;

// The program's display of statements under debugging. Every extended session
// routes the data-access layer's display through this hook; the windows layer
// installs its statement window here (ShowDebugQuery), and until it does the
// headless display below answers. The display is called with clearPrevious false.
using TStatementDisplay = std::function<void(const TDebugStatement* statement, bool clearPrevious)>;
void SetStatementDisplay(TStatementDisplay display);
// The display in force: the installed one, else HeadlessStatementDisplay.
TStatementDisplay CurrentStatementDisplay();

// Shows the statement through the UI services' memo message (caption and text
// as the window would show them) and keeps it, so that the statement shown
// before it stays available as the previous one.
void HeadlessStatementDisplay(const TDebugStatement* statement, bool clearPrevious);
// What the headless display showed last and the time before (nullptr for none).
const TDebugQueryInfo* HeadlessLastQuery();
const TDebugQueryInfo* HeadlessPreviousQuery();

// What the display is told about `query`: names, text, variables with their
// type codes and values, the session's user and connect string.
TDebugStatement DebugStatementOf(const TOracleQuery& query);

// Makes the data-access layer's process-wide display call the hook above.
void InstallProgramStatementDisplay();
