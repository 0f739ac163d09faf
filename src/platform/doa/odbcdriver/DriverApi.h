#pragma once

// What the exported entry points share: the guard that turns every failure into
// the handle's diagnostics and a return code, and the texts in and out of the
// application's buffers, narrow (UTF-8) or wide (UTF-16).

#include "core/Errors.h"
#include "platform/doa/odbc/OdbcText.h"
#include "platform/doa/odbcdriver/DriverData.h"
#include "platform/doa/odbcdriver/DriverHandles.h"

#include <sqlext.h>

#include <cstring>
#include <new>
#include <string>

// Runs `body` on `handle` taken as a `T` of `type`: its diagnostics cleared first,
// a warning left by the body turning SQL_SUCCESS into SQL_SUCCESS_WITH_INFO, and
// every failure recorded as a diagnostic (an ORA- error with the SQLSTATE of its
// code and the code as native error) and answered with SQL_ERROR.
template <typename T, typename Body>
SQLRETURN Guarded(SQLHANDLE handle, SQLSMALLINT type, Body body) {
  T* object = HandleOf<T>(handle, type);
  if (!object) return SQL_INVALID_HANDLE;
  TDiagnosticArea& diagnostics = object->Diagnostics();
  diagnostics.Clear();
  try {
    const SQLRETURN rc = body(*object);
    return rc == SQL_SUCCESS && !diagnostics.Empty() ? SQL_SUCCESS_WITH_INFO : rc;
  } catch (const EOracleError& error) {
    diagnostics.Add({SqlStateOfOra(error.ErrorCode()), error.ErrorCode(), error.what()});
  } catch (const EOdbcFailure& failure) {
    diagnostics.Add({failure.SqlState(), 0, failure.what()});
  } catch (const std::bad_alloc&) {
    diagnostics.Add({"HY001", 0, DriverMessage("Memory allocation error")});
  } catch (const std::exception& error) {
    diagnostics.Add({"HY000", 0, DriverMessage(error.what())});
  }
  return SQL_ERROR;
}

// An application's input text: `length` units, or up to the terminator for SQL_NTS.
inline std::string TextIn(const SQLCHAR* text, SQLINTEGER length) {
  if (text == nullptr) return {};
  const char* chars = reinterpret_cast<const char*>(text);
  return length == SQL_NTS ? std::string(chars) : std::string(chars, static_cast<size_t>(length));
}

inline std::string TextIn(const SQLWCHAR* text, SQLINTEGER length) {
  if (text == nullptr) return {};
  size_t units = 0;
  if (length == SQL_NTS)
    while (text[units] != 0) ++units;
  else
    units = static_cast<size_t>(length);
  return FromOdbcWide(text, units);
}

// Where a length goes: in units of the text, or in bytes (the wide forms of
// SQLColAttribute, SQLGetInfo, SQLGetDiagField and the attribute calls).
enum class TLengthIn { Units, Bytes };

// Writes `text` into a buffer of `capacity` (counted as `lengthIn` says), cut at
// a character's end and terminated when it does not fit; `*length` gets the whole
// text's length. True when it was cut.
template <typename Unit, typename Length>
bool TextOut(const std::string& text, Unit* buffer, SQLLEN capacity, Length* length,
             TLengthIn lengthIn = TLengthIn::Units) {
  const SQLLEN unitBytes = lengthIn == TLengthIn::Units ? SQLLEN{sizeof(Unit)} : 1;
  SQLLEN bytes = 0;
  size_t offset = 0;
  TDiagnosticArea cut;
  WriteValue(
      Variant(text), SQL_VARCHAR,
      {sizeof(Unit) == 1 ? SQLSMALLINT{SQL_C_CHAR} : SQLSMALLINT{SQL_C_WCHAR}, buffer, capacity * unitBytes, &bytes},
      offset, cut);
  if (length) *length = static_cast<Length>(bytes / unitBytes);
  return !cut.Empty();
}

// TextOut for calls whose cut text is a warning of the handle.
template <typename Unit, typename Length>
void TextOut(TDiagnosticArea& diagnostics, const std::string& text, Unit* buffer, SQLLEN capacity, Length* length,
             TLengthIn lengthIn = TLengthIn::Units) {
  if (TextOut(text, buffer, capacity, length, lengthIn))
    diagnostics.AddWarning("01004", "String data, right truncated");
}

template <typename T>
void NumberOut(SQLPOINTER target, T value) {
  if (target) std::memcpy(target, &value, sizeof value);
}
