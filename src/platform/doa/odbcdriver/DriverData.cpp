#include "platform/doa/odbcdriver/DriverData.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "platform/doa/odbc/OdbcText.h"
#include "platform/doa/odbc/OdbcValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace {

bool IsNumericSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_BIT: return true;
    default: return false;
  }
}

bool IsDateSqlType(SQLSMALLINT sqlType) {
  return sqlType == SQL_TYPE_DATE || sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_DATE || sqlType == SQL_TIMESTAMP;
}

[[noreturn]] void ThrowRestrictedType() { throw EOdbcFailure("07006", "Restricted data type attribute violation"); }

// A number in ODBC's literal form: digits with "." as separator, an exponent
// allowed, blanks around. A whole number within 64 bits is an Integer.
std::optional<Variant> ParseNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  if (begin != end && *begin == '+') ++begin;
  int64_t whole = 0;
  if (auto [at, error] = std::from_chars(begin, end, whole); error == std::errc() && at == end) return Variant(whole);
  double real = 0;
  if (auto [at, error] = std::from_chars(begin, end, real);
      error == std::errc() && at == end && begin != end && std::isfinite(real))
    return Variant(real);
  return std::nullopt;
}

// A date in ODBC's form "yyyy-mm-dd", with " hh:mm:ss" and a fraction or without.
std::optional<TDateTime> ParseTimestamp(std::string_view text) {
  const std::string trimmed = Trim(text);
  DateParts parts;
  int used = 0;
  if (std::sscanf(trimmed.c_str(), "%4d-%2d-%2d%n", &parts.year, &parts.month, &parts.day, &used) != 3)
    return std::nullopt;
  size_t at = static_cast<size_t>(used);
  if (at < trimmed.size()) {
    int timeUsed = 0;
    if (std::sscanf(trimmed.c_str() + at, " %2d:%2d:%2d%n", &parts.hour, &parts.minute, &parts.second, &timeUsed) != 3)
      return std::nullopt;
    at += static_cast<size_t>(timeUsed);
    if (at < trimmed.size() && trimmed[at] == '.') {
      int scale = 1000;
      for (++at; at < trimmed.size() && trimmed[at] >= '0' && trimmed[at] <= '9'; ++at)
        if ((scale /= 10) > 0) parts.millisecond += (trimmed[at] - '0') * scale;
    }
    if (at != trimmed.size()) return std::nullopt;
  }
  if (!IsValidDate(parts.year, parts.month, parts.day) || parts.hour > 23 || parts.minute > 59 || parts.second > 59)
    return std::nullopt;
  return EncodeDateTime(parts);
}

template <typename T>
T Read(SQLPOINTER data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

std::string CharText(const TAppBuffer& buffer) {
  const char* text = static_cast<const char*>(buffer.data);
  if (!buffer.indicator || *buffer.indicator == SQL_NTS)
    return buffer.capacity > 0 ? std::string(text, strnlen(text, static_cast<size_t>(buffer.capacity)))
                               : std::string(text);
  return std::string(text, static_cast<size_t>(*buffer.indicator));
}

std::string WideText(const TAppBuffer& buffer) {
  const auto* text = static_cast<const SQLWCHAR*>(buffer.data);
  size_t units = 0;
  if (!buffer.indicator || *buffer.indicator == SQL_NTS) {
    const size_t limit = buffer.capacity > 0 ? static_cast<size_t>(buffer.capacity) / sizeof(SQLWCHAR)
                                             : std::numeric_limits<size_t>::max();
    while (units < limit && text[units] != 0) ++units;
  } else {
    units = static_cast<size_t>(*buffer.indicator) / sizeof(SQLWCHAR);
  }
  return FromOdbcWide(text, units);
}

// The value in an input buffer as its C type gives it.
Variant RawValue(const TAppBuffer& buffer, SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_CHAR: return Variant(CharText(buffer));
    case SQL_C_WCHAR: return Variant(WideText(buffer));
    case SQL_C_BINARY:
      return Variant(std::string(static_cast<const char*>(buffer.data),
                                 buffer.indicator ? static_cast<size_t>(*buffer.indicator) : 0));
    case SQL_C_BIT:
    case SQL_C_UTINYINT: return Variant(int64_t{Read<unsigned char>(buffer.data)});
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: return Variant(int64_t{Read<signed char>(buffer.data)});
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return Variant(int64_t{Read<SQLSMALLINT>(buffer.data)});
    case SQL_C_USHORT: return Variant(int64_t{Read<SQLUSMALLINT>(buffer.data)});
    case SQL_C_LONG:
    case SQL_C_SLONG: return Variant(int64_t{Read<SQLINTEGER>(buffer.data)});
    case SQL_C_ULONG: return Variant(int64_t{Read<SQLUINTEGER>(buffer.data)});
    case SQL_C_SBIGINT: return Variant(int64_t{Read<SQLBIGINT>(buffer.data)});
    case SQL_C_UBIGINT: {
      const SQLUBIGINT value = Read<SQLUBIGINT>(buffer.data);
      if (value > static_cast<SQLUBIGINT>(std::numeric_limits<int64_t>::max()))
        return Variant(static_cast<double>(value));
      return Variant(static_cast<int64_t>(value));
    }
    case SQL_C_FLOAT: return Variant(double{Read<SQLREAL>(buffer.data)});
    case SQL_C_DOUBLE: return Variant(Read<SQLDOUBLE>(buffer.data));
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
      const auto date = Read<SQL_DATE_STRUCT>(buffer.data);
      if (!IsValidDate(date.year, date.month, date.day)) throw EOdbcFailure("22007", "Invalid datetime format");
      return Variant::FromDateTime(EncodeDate(date.year, date.month, date.day));
    }
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
      const auto timestamp = Read<SQL_TIMESTAMP_STRUCT>(buffer.data);
      if (!IsValidDate(timestamp.year, timestamp.month, timestamp.day) || timestamp.hour > 23 ||
          timestamp.minute > 59 || timestamp.second > 59)
        throw EOdbcFailure("22007", "Invalid datetime format");
      return Variant::FromDateTime(DateTimeOf(timestamp));
    }
    default: throw EOdbcFailure("HY003", "Invalid application buffer type");
  }
}

// A value's number, for the numeric C types.
Variant NumberOf(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Integer:
    case Variant::Type::Float: return value;
    case Variant::Type::Boolean: return Variant(int64_t{value.AsBoolean() ? 1 : 0});
    case Variant::Type::Text: {
      const std::optional<Variant> number = ParseNumber(value.TextView());
      if (!number) throw EOdbcFailure("22018", "Invalid character value: the text is not a number");
      return *number;
    }
    default: ThrowRestrictedType();
  }
}

TDateTime DateOf(const Variant& value) {
  if (value.GetType() == Variant::Type::DateTime) return value.AsDateTime();
  if (value.GetType() != Variant::Type::Text) ThrowRestrictedType();
  const std::optional<TDateTime> date = ParseTimestamp(value.TextView());
  if (!date) throw EOdbcFailure("22018", "Invalid character value: the text is not a date");
  return *date;
}

// Where a text or binary value read in pieces stands.
struct TPieces {
  std::string_view bytes;
  size_t unit;      // 1, or the size of a wide character
  bool terminated;  // text gets a terminator, binary data none
  bool utf8;
};

SQLRETURN WritePieces(const TPieces& value, const TAppBuffer& buffer, size_t& offset, TDiagnosticArea& diagnostics) {
  // `offset` is one past the bytes handed over, so that an empty value, too, is
  // handed over once.
  const size_t given = offset == 0 ? 0 : offset - 1;
  if (offset > 0 && given >= value.bytes.size()) return SQL_NO_DATA;
  const size_t remaining = value.bytes.size() - given;
  if (buffer.indicator) *buffer.indicator = static_cast<SQLLEN>(remaining);
  const size_t capacity = buffer.data && buffer.capacity > 0 ? static_cast<size_t>(buffer.capacity) : 0;
  const size_t room =
      capacity >= (value.terminated ? value.unit : 0) ? capacity - (value.terminated ? value.unit : 0) : 0;
  size_t piece = std::min(remaining, room - room % value.unit);
  if (piece < remaining) {
    // Never a character cut in two: a UTF-8 sequence or a surrogate pair stays whole.
    if (value.utf8)
      while (piece > 0 && (static_cast<unsigned char>(value.bytes[given + piece]) & 0xC0) == 0x80) --piece;
    if (value.unit == sizeof(SQLWCHAR) && piece >= value.unit) {
      SQLWCHAR last = 0;
      std::memcpy(&last, value.bytes.data() + given + piece - value.unit, sizeof last);
      if (last >= 0xD800 && last <= 0xDBFF) piece -= value.unit;
    }
  }
  if (capacity > 0) {
    std::memcpy(buffer.data, value.bytes.data() + given, piece);
    if (value.terminated) std::memset(static_cast<char*>(buffer.data) + piece, 0, value.unit);
  }
  offset = given + piece + 1;
  if (piece < remaining) {
    diagnostics.AddWarning("01004", "String data, right truncated");
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

template <typename T>
SQLRETURN WriteFixed(const T& value, const TAppBuffer& buffer, size_t& offset) {
  if (offset > 0) return SQL_NO_DATA;
  if (buffer.data) std::memcpy(buffer.data, &value, sizeof value);
  if (buffer.indicator) *buffer.indicator = sizeof value;
  offset = 1;
  return SQL_SUCCESS;
}

template <typename T>
SQLRETURN WriteInteger(const Variant& value, const TAppBuffer& buffer, size_t& offset, TDiagnosticArea& diagnostics) {
  const Variant number = NumberOf(value);
  bool cut = false;
  long double whole = 0;
  if (number.GetType() == Variant::Type::Integer) {
    whole = static_cast<long double>(number.AsInteger());
  } else {
    const double real = number.AsFloat();
    whole = std::trunc(static_cast<long double>(real));
    cut = whole != real;
  }
  if (whole < static_cast<long double>(std::numeric_limits<T>::min()) ||
      whole > static_cast<long double>(std::numeric_limits<T>::max()))
    throw EOdbcFailure("22003", "Numeric value out of range");
  const T out = number.GetType() == Variant::Type::Integer ? static_cast<T>(number.AsInteger()) : static_cast<T>(whole);
  const SQLRETURN rc = WriteFixed(out, buffer, offset);
  if (cut && rc == SQL_SUCCESS) {
    diagnostics.AddWarning("01S07", "Fractional truncation");
    return SQL_SUCCESS_WITH_INFO;
  }
  return rc;
}

// A text value's characters in place; any other value's text form, kept in `form`.
std::string_view TextOf(const Variant& value, std::string& form) {
  if (value.GetType() == Variant::Type::Text) return value.TextView();
  form = OdbcTextForm(value);
  return form;
}

}  // namespace

bool IsSupportedCType(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_DEFAULT:
    case SQL_C_CHAR:
    case SQL_C_WCHAR:
    case SQL_C_BINARY:
    case SQL_C_BIT:
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
    case SQL_C_FLOAT:
    case SQL_C_DOUBLE:
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: return true;
    default: return false;
  }
}

SQLSMALLINT DefaultCType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return SQL_C_WCHAR;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return SQL_C_BINARY;
    case SQL_BIT: return SQL_C_BIT;
    case SQL_TINYINT: return SQL_C_STINYINT;
    case SQL_SMALLINT: return SQL_C_SSHORT;
    case SQL_INTEGER: return SQL_C_SLONG;
    case SQL_BIGINT: return SQL_C_SBIGINT;
    case SQL_REAL: return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE: return SQL_C_DOUBLE;
    case SQL_TYPE_DATE:
    case SQL_DATE: return SQL_C_TYPE_DATE;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return SQL_C_TYPE_TIMESTAMP;
    default: return SQL_C_CHAR;  // characters, and DECIMAL and NUMERIC, whose C default is text
  }
}

std::string OdbcTextForm(const Variant& value) {
  if (value.GetType() != Variant::Type::DateTime) return value.AsText();
  const DateParts parts = DecodeDateTime(value.AsDateTime());
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.year, parts.month, parts.day, parts.hour,
                parts.minute, parts.second);
  std::string out = text;
  if (parts.millisecond > 0) {
    std::snprintf(text, sizeof text, ".%03d", parts.millisecond);
    out += text;
  }
  return out;
}

Variant ReadParameter(const TAppBuffer& buffer, SQLSMALLINT sqlType) {
  if (buffer.indicator && *buffer.indicator == SQL_NULL_DATA) return Variant::Null();
  if (buffer.indicator && (*buffer.indicator == SQL_DATA_AT_EXEC || *buffer.indicator <= SQL_LEN_DATA_AT_EXEC_OFFSET))
    throw EOdbcFailure("HYC00", "Parameters given at execution are not supported");
  if (!buffer.data) return Variant::Null();
  const Variant raw = RawValue(buffer, buffer.cType == SQL_C_DEFAULT ? DefaultCType(sqlType) : buffer.cType);
  if (IsNumericSqlType(sqlType)) return NumberOf(raw);
  if (IsDateSqlType(sqlType)) {
    if (raw.GetType() != Variant::Type::Text) return Variant::FromDateTime(DateOf(raw));
    const std::optional<TDateTime> date = ParseTimestamp(raw.TextView());
    if (!date) throw EOdbcFailure("22007", "Invalid datetime format");
    return Variant::FromDateTime(*date);
  }
  return raw.GetType() == Variant::Type::Text ? raw : Variant(OdbcTextForm(raw));
}

SQLRETURN WriteValue(const Variant& value, SQLSMALLINT sqlType, const TAppBuffer& buffer, size_t& offset,
                     TDiagnosticArea& diagnostics) {
  if (value.IsEmpty()) {
    if (offset > 0) return SQL_NO_DATA;
    if (!buffer.indicator) throw EOdbcFailure("22002", "Indicator variable required but not supplied");
    *buffer.indicator = SQL_NULL_DATA;
    offset = 1;
    return SQL_SUCCESS;
  }
  std::string form;
  switch (buffer.cType == SQL_C_DEFAULT ? DefaultCType(sqlType) : buffer.cType) {
    case SQL_C_CHAR: return WritePieces({TextOf(value, form), 1, true, true}, buffer, offset, diagnostics);
    case SQL_C_WCHAR: {
      const std::string_view text = TextOf(value, form);
      // A value that surely fits (one unit per byte and the terminator) is converted
      // straight into the buffer: a select's texts are read cell after cell.
      if (offset == 0 && buffer.data && buffer.capacity > 0 &&
          static_cast<size_t>(buffer.capacity) / sizeof(SQLWCHAR) > text.size()) {
        auto* out = static_cast<SQLWCHAR*>(buffer.data);
        const size_t units = WriteOdbcWide(text, out);
        out[units] = 0;
        if (buffer.indicator) *buffer.indicator = static_cast<SQLLEN>(units * sizeof(SQLWCHAR));
        offset = units * sizeof(SQLWCHAR) + 1;
        return SQL_SUCCESS;
      }
      // Else converted into room kept from one value to the next, and handed over in pieces.
      thread_local TOdbcWideText wide;
      wide.clear();
      AppendOdbcWide(text, wide);
      const std::string_view bytes(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(SQLWCHAR));
      return WritePieces({bytes, sizeof(SQLWCHAR), true, false}, buffer, offset, diagnostics);
    }
    case SQL_C_BINARY: return WritePieces({TextOf(value, form), 1, false, false}, buffer, offset, diagnostics);
    case SQL_C_BIT:
    case SQL_C_UTINYINT: return WriteInteger<unsigned char>(value, buffer, offset, diagnostics);
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: return WriteInteger<signed char>(value, buffer, offset, diagnostics);
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return WriteInteger<SQLSMALLINT>(value, buffer, offset, diagnostics);
    case SQL_C_USHORT: return WriteInteger<SQLUSMALLINT>(value, buffer, offset, diagnostics);
    case SQL_C_LONG:
    case SQL_C_SLONG: return WriteInteger<SQLINTEGER>(value, buffer, offset, diagnostics);
    case SQL_C_ULONG: return WriteInteger<SQLUINTEGER>(value, buffer, offset, diagnostics);
    case SQL_C_SBIGINT: return WriteInteger<SQLBIGINT>(value, buffer, offset, diagnostics);
    case SQL_C_UBIGINT: return WriteInteger<SQLUBIGINT>(value, buffer, offset, diagnostics);
    case SQL_C_FLOAT: return WriteFixed(static_cast<SQLREAL>(NumberOf(value).AsFloat()), buffer, offset);
    case SQL_C_DOUBLE: return WriteFixed(NumberOf(value).AsFloat(), buffer, offset);
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: return WriteFixed(TimestampOf(DateOf(value)), buffer, offset);
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
      const TDateTime date = DateOf(value);
      const DateParts parts = DecodeDateTime(date);
      const SQL_DATE_STRUCT out{static_cast<SQLSMALLINT>(parts.year), static_cast<SQLUSMALLINT>(parts.month),
                                static_cast<SQLUSMALLINT>(parts.day)};
      const SQLRETURN rc = WriteFixed(out, buffer, offset);
      if (rc == SQL_SUCCESS && (parts.hour | parts.minute | parts.second | parts.millisecond) != 0) {
        diagnostics.AddWarning("01S07", "Fractional truncation");
        return SQL_SUCCESS_WITH_INFO;
      }
      return rc;
    }
    default: throw EOdbcFailure("HY003", "Invalid application buffer type");
  }
}
