#pragma once

#include "core/Errors.h"

#include <string>

// Errors worded as the server words them, so that whoever tests "ORA-" sees what
// a real server would have said.

// Throws EOracleError with "ORA-nnnnn: text".
[[noreturn]] void ThrowOra(int code, const std::string& text);
// "ORA-nnnnn: text" without throwing.
std::string OraText(int code, const std::string& text);

// A name as the server quotes it in messages: "X".
std::string Quoted(const std::string& name);

// ORA-00904: "NAME": invalid identifier
[[noreturn]] void ThrowInvalidIdentifier(const std::string& name);
// ORA-00942: table or view does not exist
[[noreturn]] void ThrowNoTable();
// ORA-01403: no data found
[[noreturn]] void ThrowNoDataFound();
// ORA-01722: invalid number
[[noreturn]] void ThrowInvalidNumber();
// ORA-06502: PL/SQL: numeric or value error...
[[noreturn]] void ThrowValueError(const std::string& detail);
// ORA-06550: line L, column C: followed by the compiler's own message.
[[noreturn]] void ThrowPlsError(int line, int column, const std::string& message);

// The code of an "ORA-nnnnn: ..." text, 0 when the text is no such message.
int OraCodeOf(const std::string& text);
