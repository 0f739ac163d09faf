#pragma once

#include "core/Variant.h"
#include "platform/doa/embedded/OraType.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// What the Oracle functions inside SQLite need to know of their session.
struct SessionState {
  std::string user;
  std::string dateFormat = "DD.MM.RR";
  std::string sort = "BINARY";
  std::string territory = "AMERICA";
  std::string traceFileIdentifier;
  // Stored functions and package functions called from SQL: id, arguments.
  std::function<Variant(int, const std::vector<Variant>&)> callRoutine;
  // The next value of a sequence, by catalog key "OWNER.NAME".
  std::function<long long(std::string_view)> nextValue;
  // The last value nextval gave in this session, by the same key.
  std::map<std::string, Variant, std::less<>> currentValues;
  // While a statement runs, sysdate is the moment of its first use, however many
  // places of the statement (subqueries, parts worked out once) ask for it.
  bool statementRunning = false;
  std::optional<TDateTime> statementMoment;
};

// Registers the collation ora_sort (the session's nls_sort for ORDER BY) and the ora_* functions the renderer emits
// (concatenation with null as empty text, conversions with the server's errors, the text functions working on
// characters and Cyrillic case, dates as ISO text, calls back into PL/SQL).
void RegisterOracleFunctions(sqlite3* db, SessionState* state);

// The body of an ora_* function whose value depends on its arguments and the
// session's formats alone (no sysdate, sequences, calls or writes), for a value
// worked out without SQLite; null for any other name. It takes its arguments as
// the registered function receives them (numbers, null for the empty text, dates
// as ISO text) and gives back what it would hand to SQLite.
// A function's result as SQLite keeps it and hands it on: whole floats below 9e15 as
// integers, booleans as 1 or 0, dates as ISO text, the empty text as null.
Variant AsSqliteResult(Variant value);
using OracleFunctionBody = Variant (*)(SessionState&, const std::vector<Variant>&);
OracleFunctionBody FindPureOracleFunction(std::string_view name);

// What a value bound to a statement becomes in a column of `type` named `column`
// ("OWNER"."TABLE"."COLUMN"), as ora_numcol or ora_text would give it to SQLite:
// nullopt when that is the bound value itself, their errors (too wide, too large,
// not a number) when it does not fit.
std::optional<Variant> BoundColumnChange(SessionState& s, const Variant& bound, const OraType& type,
                                         const std::string& column);
