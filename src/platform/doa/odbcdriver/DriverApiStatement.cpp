// The entry points of statements: prepare, bind, execute, describe, fetch.
#include "platform/doa/odbcdriver/DriverApi.h"

#include <optional>
#include <utility>

namespace {

// The body is called directly, not through a std::function: binds and fetches
// come by the hundred thousand.
template <typename Body>
SQLRETURN OnStatement(SQLHSTMT handle, Body&& body) {
  return Guarded<TStatement>(handle, SQL_HANDLE_STMT, std::forward<Body>(body));
}

template <typename Unit>
SQLRETURN Prepare(SQLHSTMT handle, Unit* text, SQLINTEGER length) {
  return OnStatement(handle, [&](TStatement& statement) {
    statement.Prepare(TextIn(text, length));
    return SQL_SUCCESS;
  });
}

template <typename Unit>
SQLRETURN ExecDirect(SQLHSTMT handle, Unit* text, SQLINTEGER length) {
  return OnStatement(handle, [&](TStatement& statement) {
    statement.Prepare(TextIn(text, length));
    statement.Execute();
    return SQL_SUCCESS;
  });
}

template <typename Unit>
SQLRETURN DescribeCol(SQLHSTMT handle, SQLUSMALLINT number, Unit* name, SQLSMALLINT capacity, SQLSMALLINT* nameLength,
                      SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* decimals, SQLSMALLINT* nullable) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (!statement.Prepared()) throw EOdbcFailure("HY010", "Function sequence error");
    const TColumnDescription& column = statement.Column(number);
    TextOut(statement.Diagnostics(), column.name, name, capacity, nameLength);
    if (sqlType) *sqlType = column.sqlType;
    if (size) *size = column.size;
    if (decimals) *decimals = column.decimals;
    if (nullable) *nullable = column.nullable;
    return SQL_SUCCESS;
  });
}

// The number SQLColAttribute answers for `field`, or nullopt for a text field.
std::optional<SQLLEN> NumericAttribute(const TColumnDescription& column, SQLUSMALLINT field) {
  switch (field) {
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE: return column.sqlType;
    case SQL_DESC_LENGTH:
    case SQL_DESC_PRECISION:
    case SQL_COLUMN_PRECISION: return static_cast<SQLLEN>(column.size);
    case SQL_COLUMN_LENGTH:
    case SQL_DESC_OCTET_LENGTH: return column.octetLength;
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE: return column.decimals;
    case SQL_DESC_DISPLAY_SIZE: return column.displaySize;
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE: return column.nullable;
    case SQL_DESC_NUM_PREC_RADIX: return column.sqlType == SQL_DECIMAL ? 10 : column.sqlType == SQL_DOUBLE ? 2 : 0;
    case SQL_DESC_UNSIGNED: return column.sqlType == SQL_DECIMAL || column.sqlType == SQL_DOUBLE ? SQL_FALSE : SQL_TRUE;
    case SQL_DESC_FIXED_PREC_SCALE:
    case SQL_DESC_AUTO_UNIQUE_VALUE: return SQL_FALSE;
    case SQL_DESC_CASE_SENSITIVE: return column.sqlType == SQL_VARCHAR || column.sqlType == SQL_CHAR;
    case SQL_DESC_SEARCHABLE: return SQL_PRED_SEARCHABLE;
    case SQL_DESC_UPDATABLE: return SQL_ATTR_READWRITE_UNKNOWN;
    case SQL_DESC_UNNAMED: return SQL_NAMED;
    default: return std::nullopt;
  }
}

std::optional<std::string> TextAttribute(const TColumnDescription& column, SQLUSMALLINT field) {
  switch (field) {
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_DESC_BASE_COLUMN_NAME:
    case SQL_COLUMN_NAME: return column.name;
    case SQL_DESC_TYPE_NAME:
    case SQL_DESC_LOCAL_TYPE_NAME: return column.typeName;
    case SQL_DESC_LITERAL_PREFIX:
    case SQL_DESC_LITERAL_SUFFIX: return column.sqlType == SQL_VARCHAR || column.sqlType == SQL_CHAR ? "'" : "";
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
    case SQL_DESC_SCHEMA_NAME:
    case SQL_DESC_CATALOG_NAME: return std::string();  // an engine result names no table of its columns
    default: return std::nullopt;
  }
}

template <typename Unit>
SQLRETURN ColAttribute(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT capacity,
                       SQLSMALLINT* length, SQLLEN* numeric) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (!statement.Prepared()) throw EOdbcFailure("HY010", "Function sequence error");
    if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) {
      if (numeric) *numeric = static_cast<SQLLEN>(statement.Columns().size());
      return SQL_SUCCESS;
    }
    const TColumnDescription& column = statement.Column(number);
    if (const std::optional<SQLLEN> value = NumericAttribute(column, field)) {
      if (numeric) *numeric = *value;
    } else if (const std::optional<std::string> name = TextAttribute(column, field)) {
      TextOut(statement.Diagnostics(), *name, static_cast<Unit*>(text), capacity, length, TLengthIn::Bytes);
    } else {
      throw EOdbcFailure("HY091", "Invalid descriptor field identifier");
    }
    return SQL_SUCCESS;
  });
}

SQLRETURN SetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value) {
  return OnStatement(handle, [&](TStatement& statement) {
    const auto number = reinterpret_cast<SQLULEN>(value);
    // One row and one set of parameters at a time, forward only, read only: anything
    // else asked for is changed to that, with 01S02.
    auto only = [&](SQLULEN supported) {
      if (number != supported) statement.Diagnostics().AddWarning("01S02", "Option value changed");
    };
    switch (attribute) {
      case SQL_ATTR_ROW_ARRAY_SIZE:
      case SQL_ATTR_PARAMSET_SIZE: only(1); break;
      case SQL_ATTR_CURSOR_TYPE: only(SQL_CURSOR_FORWARD_ONLY); break;
      case SQL_ATTR_CONCURRENCY: only(SQL_CONCUR_READ_ONLY); break;
      case SQL_ATTR_ROW_BIND_TYPE:
      case SQL_ATTR_PARAM_BIND_TYPE: only(SQL_BIND_BY_COLUMN); break;
      case SQL_ATTR_QUERY_TIMEOUT: only(0); break;
      case SQL_ATTR_NOSCAN:
      case SQL_ATTR_RETRIEVE_DATA:
      case SQL_ATTR_CURSOR_SCROLLABLE:
      case SQL_ATTR_CURSOR_SENSITIVITY: break;  // nothing to scan; every row is read; forward only anyway
      case SQL_ATTR_MAX_ROWS: statement.maxRows = number; break;
      case SQL_ATTR_ROWS_FETCHED_PTR: statement.rowsFetched = static_cast<SQLULEN*>(value); break;
      case SQL_ATTR_ROW_STATUS_PTR: statement.rowStatus = static_cast<SQLUSMALLINT*>(value); break;
      case SQL_ATTR_PARAMS_PROCESSED_PTR: statement.paramsProcessed = static_cast<SQLULEN*>(value); break;
      default: throw EOdbcFailure("HYC00", "Optional feature not implemented");
    }
    return SQL_SUCCESS;
  });
}

SQLRETURN GetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER* length) {
  return OnStatement(handle, [&](TStatement& statement) {
    SQLULEN number = 0;
    switch (attribute) {
      case SQL_ATTR_ROW_ARRAY_SIZE:
      case SQL_ATTR_PARAMSET_SIZE: number = 1; break;
      case SQL_ATTR_CURSOR_TYPE: number = SQL_CURSOR_FORWARD_ONLY; break;
      case SQL_ATTR_CONCURRENCY: number = SQL_CONCUR_READ_ONLY; break;
      case SQL_ATTR_ROW_BIND_TYPE:
      case SQL_ATTR_PARAM_BIND_TYPE: number = SQL_BIND_BY_COLUMN; break;
      case SQL_ATTR_QUERY_TIMEOUT: number = 0; break;
      case SQL_ATTR_MAX_ROWS: number = statement.maxRows; break;
      case SQL_ATTR_CURSOR_SCROLLABLE: number = SQL_NONSCROLLABLE; break;
      case SQL_ATTR_CURSOR_SENSITIVITY: number = SQL_INSENSITIVE; break;
      case SQL_ATTR_ROWS_FETCHED_PTR: number = reinterpret_cast<SQLULEN>(statement.rowsFetched); break;
      case SQL_ATTR_ROW_STATUS_PTR: number = reinterpret_cast<SQLULEN>(statement.rowStatus); break;
      case SQL_ATTR_PARAMS_PROCESSED_PTR: number = reinterpret_cast<SQLULEN>(statement.paramsProcessed); break;
      default: throw EOdbcFailure("HYC00", "Optional feature not implemented");
    }
    NumberOut(value, number);
    if (length) *length = sizeof number;
    return SQL_SUCCESS;
  });
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLPrepare(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  return Prepare(handle, text, length);
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT handle, SQLWCHAR* text, SQLINTEGER length) {
  return Prepare(handle, text, length);
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  return ExecDirect(handle, text, length);
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT handle, SQLWCHAR* text, SQLINTEGER length) {
  return ExecDirect(handle, text, length);
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT handle) {
  return OnStatement(handle, [](TStatement& statement) {
    statement.Execute();
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN, SQLSMALLINT, SQLPOINTER value, SQLLEN capacity,
                                   SQLLEN* indicator) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (number < 1) throw EOdbcFailure("07009", "Invalid descriptor index");
    if (direction != SQL_PARAM_INPUT && direction != SQL_PARAM_OUTPUT && direction != SQL_PARAM_INPUT_OUTPUT)
      throw EOdbcFailure("HY105", "Invalid parameter type");
    if (!IsSupportedCType(cType)) throw EOdbcFailure("HY003", "Invalid application buffer type");
    if (!value && !indicator) throw EOdbcFailure("HY009", "Invalid use of null pointer");
    statement.BindParameter(number, {true, direction, sqlType, {cType, value, capacity, indicator}});
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT handle, SQLSMALLINT* count) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (!statement.Prepared()) throw EOdbcFailure("HY010", "Function sequence error");
    if (count) *count = static_cast<SQLSMALLINT>(statement.ParameterCount());
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (!statement.Prepared()) throw EOdbcFailure("HY010", "Function sequence error");
    if (count) *count = static_cast<SQLSMALLINT>(statement.Columns().size());
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT handle, SQLUSMALLINT number, SQLCHAR* name, SQLSMALLINT capacity,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* decimals,
                                 SQLSMALLINT* nullable) {
  return DescribeCol(handle, number, name, capacity, nameLength, sqlType, size, decimals, nullable);
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT handle, SQLUSMALLINT number, SQLWCHAR* name, SQLSMALLINT capacity,
                                  SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* decimals,
                                  SQLSMALLINT* nullable) {
  return DescribeCol(handle, number, name, capacity, nameLength, sqlType, size, decimals, nullable);
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text,
                                  SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* numeric) {
  return ColAttribute<SQLCHAR>(handle, number, field, text, capacity, length, numeric);
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text,
                                   SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* numeric) {
  return ColAttribute<SQLWCHAR>(handle, number, field, text, capacity, length, numeric);
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER value, SQLLEN capacity,
                             SQLLEN* indicator) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (!IsSupportedCType(cType)) throw EOdbcFailure("HY003", "Invalid application buffer type");
    statement.BindColumn(number, {cType, value, capacity, indicator});
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
  return OnStatement(handle, [](TStatement& statement) { return statement.Fetch(); });
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER value, SQLLEN capacity,
                             SQLLEN* indicator) {
  return OnStatement(handle, [&](TStatement& statement) {
    return statement.GetData(number, {cType, value, capacity, indicator});
  });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
  return OnStatement(handle, [&](TStatement& statement) {
    if (count) *count = statement.RowCount();
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle) {
  // A statement has one result; asking for the next one ends it.
  return OnStatement(handle, [](TStatement& statement) {
    statement.CloseCursor();
    return SQL_NO_DATA;
  });
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
  if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, handle);
  return OnStatement(handle, [&](TStatement& statement) {
    switch (option) {
      case SQL_CLOSE: statement.CloseCursor(); break;
      case SQL_UNBIND: statement.UnbindColumns(); break;
      case SQL_RESET_PARAMS: statement.ResetParameters(); break;
      default: throw EOdbcFailure("HY092", "Invalid attribute/option identifier");
    }
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle) {
  return OnStatement(handle, [](TStatement& statement) {
    if (!statement.CursorOpen()) throw EOdbcFailure("24000", "Invalid cursor state");
    statement.CloseCursor();
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetStmtAttr(handle, attribute, value);
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetStmtAttr(handle, attribute, value);
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER* length) {
  return GetStmtAttr(handle, attribute, value, length);
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                  SQLINTEGER* length) {
  return GetStmtAttr(handle, attribute, value, length);
}

}  // extern "C"
