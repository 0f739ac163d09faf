// The entry points of handles, connections, transactions, information and
// diagnostics.
#include "platform/doa/odbcdriver/DriverApi.h"
#include "platform/doa/odbcdriver/DriverConnectString.h"
#include "platform/doa/odbcdriver/DriverInfo.h"

#include <odbcinst.h>

#include <map>
#include <vector>

namespace {

constexpr int kIniValueBytes = 4096;

// The Database a data source's entry in odbc.ini names ("" when none).
std::string DatabaseOfDataSource(const std::string& dataSource) {
  if (dataSource.empty()) return {};
  std::vector<char> value(kIniValueBytes);
  const int length = SQLGetPrivateProfileString(dataSource.c_str(), "Database", "", value.data(),
                                                static_cast<int>(value.size()), "odbc.ini");
  return length > 0 ? std::string(value.data(), static_cast<size_t>(length)) : std::string();
}

std::string Attribute(const std::map<std::string, std::string>& attributes, const char* key) {
  const auto found = attributes.find(key);
  return found == attributes.end() ? std::string() : found->second;
}

// A statement's handles end with their connection's logon.
void FreeStatements(TConnection& connection) {
  const std::set<TStatement*> statements = connection.statements;
  for (TStatement* statement : statements) delete statement;
}

SQLRETURN AllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  if (!output) return SQL_ERROR;
  switch (type) {
    case SQL_HANDLE_ENV: *output = new (std::nothrow) TEnvironment(); return *output ? SQL_SUCCESS : SQL_ERROR;
    case SQL_HANDLE_DBC:
      return Guarded<TEnvironment>(input, SQL_HANDLE_ENV, [&](TEnvironment& environment) {
        *output = new TConnection(environment);
        return SQL_SUCCESS;
      });
    case SQL_HANDLE_STMT:
      return Guarded<TConnection>(input, SQL_HANDLE_DBC, [&](TConnection& connection) {
        if (!connection.Connected()) throw EOdbcFailure("08003", "Connection not open");
        *output = new TStatement(connection);
        return SQL_SUCCESS;
      });
    default: return SQL_ERROR;
  }
}

// Frees a handle unless `busy` says it still has work; outside the guard, whose
// diagnostics go with the handle.
template <typename T, typename Busy>
SQLRETURN Free(SQLHANDLE handle, SQLSMALLINT type, Busy busy) {
  T* object = HandleOf<T>(handle, type);
  if (!object) return SQL_INVALID_HANDLE;
  object->Diagnostics().Clear();
  if (busy(*object)) {
    object->Diagnostics().Add({"HY010", 0, DriverMessage("Function sequence error")});
    return SQL_ERROR;
  }
  delete object;
  return SQL_SUCCESS;
}

SQLRETURN FreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  switch (type) {
    case SQL_HANDLE_ENV:
      return Free<TEnvironment>(handle, type,
                                [](TEnvironment& environment) { return !environment.connections.empty(); });
    case SQL_HANDLE_DBC:
      return Free<TConnection>(handle, type, [](TConnection& connection) { return connection.Connected(); });
    case SQL_HANDLE_STMT: return Free<TStatement>(handle, type, [](TStatement&) { return false; });
    default: return SQL_ERROR;
  }
}

template <typename Unit>
SQLRETURN Connect(SQLHDBC handle, Unit* dataSource, SQLSMALLINT dataSourceLength, Unit* user, SQLSMALLINT userLength,
                  Unit* password, SQLSMALLINT passwordLength) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection& connection) {
    const std::string name = TextIn(dataSource, dataSourceLength);
    connection.Connect(name, DatabaseOfDataSource(name), TextIn(user, userLength), TextIn(password, passwordLength));
    return SQL_SUCCESS;
  });
}

template <typename Unit>
SQLRETURN DriverConnect(SQLHDBC handle, Unit* in, SQLSMALLINT inLength, Unit* out, SQLSMALLINT outCapacity,
                        SQLSMALLINT* outLength) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection& connection) {
    // No dialog asks for what is missing: every completion mode connects with what is given.
    const std::string text = TextIn(in, inLength);
    const std::map<std::string, std::string> attributes = ParseConnectString(text);
    const std::string dataSource = Attribute(attributes, "DSN");
    std::string database = Attribute(attributes, "DATABASE");
    if (database.empty()) database = DatabaseOfDataSource(dataSource);
    connection.Connect(dataSource, database, Attribute(attributes, "UID"), Attribute(attributes, "PWD"));
    if (out || outLength) TextOut(connection.Diagnostics(), text, out, outCapacity, outLength);
    return SQL_SUCCESS;
  });
}

SQLRETURN SetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection& connection) {
    const auto number = reinterpret_cast<SQLULEN>(value);
    switch (attribute) {
      case SQL_ATTR_AUTOCOMMIT: connection.SetAutocommit(number == SQL_AUTOCOMMIT_ON); break;
      case SQL_ATTR_LOGIN_TIMEOUT: connection.loginTimeout = static_cast<SQLUINTEGER>(number); break;
      case SQL_ATTR_CONNECTION_TIMEOUT:
      case SQL_ATTR_ACCESS_MODE: break;  // nothing waits on a network; read-only is a hint ODBC lets a driver ignore
      case SQL_ATTR_TXN_ISOLATION:
        if (number != SQL_TXN_READ_COMMITTED) throw EOdbcFailure("HYC00", "Optional feature not implemented");
        break;
      default: throw EOdbcFailure("HYC00", "Optional feature not implemented");
    }
    return SQL_SUCCESS;
  });
}

SQLRETURN GetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection& connection) {
    switch (attribute) {
      case SQL_ATTR_AUTOCOMMIT:
        NumberOut<SQLUINTEGER>(value, connection.Autocommit() ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
        break;
      case SQL_ATTR_LOGIN_TIMEOUT: NumberOut<SQLUINTEGER>(value, connection.loginTimeout); break;
      case SQL_ATTR_CONNECTION_TIMEOUT: NumberOut<SQLUINTEGER>(value, 0); break;
      case SQL_ATTR_ACCESS_MODE: NumberOut<SQLUINTEGER>(value, SQL_MODE_READ_WRITE); break;
      case SQL_ATTR_TXN_ISOLATION: NumberOut<SQLUINTEGER>(value, SQL_TXN_READ_COMMITTED); break;
      case SQL_ATTR_CONNECTION_DEAD:
        NumberOut<SQLUINTEGER>(value, connection.Connected() ? SQL_CD_FALSE : SQL_CD_TRUE);
        break;
      case SQL_ATTR_AUTO_IPD:
      case SQL_ATTR_METADATA_ID: NumberOut<SQLUINTEGER>(value, SQL_FALSE); break;
      default: throw EOdbcFailure("HYC00", "Optional feature not implemented");
    }
    return SQL_SUCCESS;
  });
}

template <typename Unit>
SQLRETURN GetInfo(SQLHDBC handle, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection& connection) {
    const TInfoValue info = DriverInfo(connection, infoType);
    if (const auto* text = std::get_if<std::string>(&info)) {
      TextOut(connection.Diagnostics(), *text, static_cast<Unit*>(value), capacity, length, TLengthIn::Bytes);
    } else if (const auto* small = std::get_if<SQLUSMALLINT>(&info)) {
      NumberOut(value, *small);
      if (length) *length = sizeof *small;
    } else {
      NumberOut(value, std::get<SQLUINTEGER>(info));
      if (length) *length = sizeof(SQLUINTEGER);
    }
    return SQL_SUCCESS;
  });
}

SQLRETURN EndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  if (type == SQL_HANDLE_ENV)
    return Guarded<TEnvironment>(handle, type, [&](TEnvironment& environment) {
      for (TConnection* connection : environment.connections)
        if (connection->Connected()) connection->EndTransaction(completion);
      return SQL_SUCCESS;
    });
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection& connection) {
    connection.EndTransaction(completion);
    return SQL_SUCCESS;
  });
}

THandle* AnyHandle(SQLSMALLINT type, SQLHANDLE handle) {
  switch (type) {
    case SQL_HANDLE_ENV:
    case SQL_HANDLE_DBC:
    case SQL_HANDLE_STMT: return HandleOf<THandle>(handle, type);
    default: return nullptr;
  }
}

template <typename Unit>
SQLRETURN GetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, Unit* state, SQLINTEGER* nativeError,
                     Unit* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
  THandle* owner = AnyHandle(type, handle);
  if (!owner) return SQL_INVALID_HANDLE;
  if (number < 1 || capacity < 0) return SQL_ERROR;
  const std::vector<TDiagnostic>& records = owner->Diagnostics().Records();
  if (static_cast<size_t>(number) > records.size()) return SQL_NO_DATA;
  const TDiagnostic& record = records[static_cast<size_t>(number) - 1];
  if (state) TextOut(record.sqlState, state, SQL_SQLSTATE_SIZE + 1, static_cast<SQLSMALLINT*>(nullptr));
  if (nativeError) *nativeError = record.nativeError;
  return TextOut(record.message, message, capacity, length) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// The standard a diagnostic's class or subclass comes from.
std::string Origin(const std::string& sqlState, bool subclass) {
  const bool odbc = sqlState.rfind("HY", 0) == 0 || sqlState.rfind("IM", 0) == 0 || (subclass && sqlState[2] == 'S');
  return odbc ? "ODBC 3.0" : "ISO 9075";
}

template <typename Unit>
SQLRETURN GetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT field, SQLPOINTER value,
                       SQLSMALLINT capacity, SQLSMALLINT* length) {
  THandle* owner = AnyHandle(type, handle);
  if (!owner) return SQL_INVALID_HANDLE;
  const std::vector<TDiagnostic>& records = owner->Diagnostics().Records();
  auto text = [&](const std::string& out) {
    return TextOut(out, static_cast<Unit*>(value), capacity, length, TLengthIn::Bytes) ? SQL_SUCCESS_WITH_INFO
                                                                                       : SQL_SUCCESS;
  };
  switch (field) {
    case SQL_DIAG_NUMBER: NumberOut(value, static_cast<SQLINTEGER>(records.size())); return SQL_SUCCESS;
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_CURSOR_ROW_COUNT: {
      TStatement* statement = HandleOf<TStatement>(handle, SQL_HANDLE_STMT);
      if (!statement) return SQL_ERROR;
      NumberOut(value, statement->RowCount());
      return SQL_SUCCESS;
    }
    case SQL_DIAG_DYNAMIC_FUNCTION: return text("");
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE: NumberOut<SQLINTEGER>(value, SQL_DIAG_UNKNOWN_STATEMENT); return SQL_SUCCESS;
    default: break;
  }
  if (number < 1) return SQL_ERROR;
  if (static_cast<size_t>(number) > records.size()) return SQL_NO_DATA;
  const TDiagnostic& record = records[static_cast<size_t>(number) - 1];
  switch (field) {
    case SQL_DIAG_SQLSTATE: return text(record.sqlState);
    case SQL_DIAG_NATIVE: NumberOut<SQLINTEGER>(value, record.nativeError); return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT: return text(record.message);
    case SQL_DIAG_CLASS_ORIGIN: return text(Origin(record.sqlState, false));
    case SQL_DIAG_SUBCLASS_ORIGIN: return text(Origin(record.sqlState, true));
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME: return text("");
    case SQL_DIAG_COLUMN_NUMBER: NumberOut<SQLINTEGER>(value, SQL_NO_COLUMN_NUMBER); return SQL_SUCCESS;
    case SQL_DIAG_ROW_NUMBER: NumberOut<SQLLEN>(value, SQL_NO_ROW_NUMBER); return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  return AllocHandle(type, input, output);
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) { return FreeHandle(type, handle); }

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return Guarded<TEnvironment>(handle, SQL_HANDLE_ENV, [&](TEnvironment& environment) {
    const auto number = static_cast<SQLINTEGER>(reinterpret_cast<SQLLEN>(value));
    if (attribute == SQL_ATTR_ODBC_VERSION)
      environment.odbcVersion = number;
    else if (attribute != SQL_ATTR_OUTPUT_NTS || number != SQL_TRUE)
      throw EOdbcFailure("HYC00", "Optional feature not implemented");
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                SQLINTEGER* length) {
  return Guarded<TEnvironment>(handle, SQL_HANDLE_ENV, [&](TEnvironment& environment) {
    if (attribute == SQL_ATTR_ODBC_VERSION)
      NumberOut(value, environment.odbcVersion);
    else if (attribute == SQL_ATTR_OUTPUT_NTS)
      NumberOut<SQLINTEGER>(value, SQL_TRUE);
    else
      throw EOdbcFailure("HYC00", "Optional feature not implemented");
    if (length) *length = sizeof(SQLINTEGER);
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLConnect(SQLHDBC handle, SQLCHAR* dataSource, SQLSMALLINT dataSourceLength, SQLCHAR* user,
                             SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) {
  return Connect(handle, dataSource, dataSourceLength, user, userLength, password, passwordLength);
}

SQLRETURN SQL_API SQLConnectW(SQLHDBC handle, SQLWCHAR* dataSource, SQLSMALLINT dataSourceLength, SQLWCHAR* user,
                              SQLSMALLINT userLength, SQLWCHAR* password, SQLSMALLINT passwordLength) {
  return Connect(handle, dataSource, dataSourceLength, user, userLength, password, passwordLength);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outCapacity, SQLSMALLINT* outLength, SQLUSMALLINT) {
  return DriverConnect(handle, in, inLength, out, outCapacity, outLength);
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC handle, SQLHWND, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
                                    SQLSMALLINT outCapacity, SQLSMALLINT* outLength, SQLUSMALLINT) {
  return DriverConnect(handle, in, inLength, out, outCapacity, outLength);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [](TConnection& connection) {
    FreeStatements(connection);
    connection.Disconnect();
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetConnectAttr(handle, attribute, value);
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetConnectAttr(handle, attribute, value);
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                    SQLINTEGER* length) {
  if (length) *length = sizeof(SQLUINTEGER);
  return GetConnectAttr(handle, attribute, value);
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                     SQLINTEGER* length) {
  if (length) *length = sizeof(SQLUINTEGER);
  return GetConnectAttr(handle, attribute, value);
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC handle, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity,
                             SQLSMALLINT* length) {
  return GetInfo<SQLCHAR>(handle, infoType, value, capacity, length);
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC handle, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity,
                              SQLSMALLINT* length) {
  return GetInfo<SQLWCHAR>(handle, infoType, value, capacity, length);
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC handle, SQLUSMALLINT function, SQLUSMALLINT* supported) {
  return Guarded<TConnection>(handle, SQL_HANDLE_DBC, [&](TConnection&) {
    if (!supported) throw EOdbcFailure("HY009", "Invalid use of null pointer");
    DescribeFunctions(function, supported);
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  return EndTran(type, handle, completion);
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLCHAR* state,
                                SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
  return GetDiagRec(type, handle, number, state, nativeError, message, capacity, length);
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLWCHAR* state,
                                 SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT capacity,
                                 SQLSMALLINT* length) {
  return GetDiagRec(type, handle, number, state, nativeError, message, capacity, length);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT field,
                                  SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length) {
  return GetDiagField<SQLCHAR>(type, handle, number, field, value, capacity, length);
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT field,
                                   SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length) {
  return GetDiagField<SQLWCHAR>(type, handle, number, field, value, capacity, length);
}

}  // extern "C"
