#include "platform/doa/odbc/OdbcLink.h"

#include "platform/doa/odbc/OdbcErrors.h"
#include "platform/doa/odbc/OdbcText.h"

#include <sqlext.h>

namespace {

// Overwrites a copy of the connect string (it holds the password) before its
// memory is given back; volatile, so that the compiler keeps the stores.
template <typename Text>
void Wipe(Text& text) {
  volatile auto* data = text.data();
  for (size_t i = 0; i < text.size(); ++i) data[i] = 0;
}

}  // namespace

TOdbcLink::TOdbcLink(TOdbcLogon logon) {
  try {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
      throw OdbcError({}, "виділення середовища ODBC");
    CheckOdbc(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
              env_, "вибору ODBC 3");
    CheckOdbc(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_HANDLE_ENV, env_, "виділення з'єднання");
    const SQLRETURN rc = Connect(logon);
    Wipe(logon.password);
    Wipe(logon.connectionString);
    CheckOdbc(rc, SQL_HANDLE_DBC, dbc_, "підключення");
    connected_ = true;
    CheckOdbc(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, dbc_, "вимкнення автофіксації");
    SQLUINTEGER extensions = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
      getsDataOfBoundColumns_ = (extensions & SQL_GD_BOUND) != 0;
  } catch (...) {
    Wipe(logon.password);
    Wipe(logon.connectionString);
    Release();
    throw;
  }
}

SQLRETURN TOdbcLink::Connect(const TOdbcLogon& logon) {
  if (!logon.connectionString.empty()) {
    TOdbcWideText text = ToOdbcWide(logon.connectionString);
    text.push_back(0);
    // No buffer for the completed string: the driver would put the password in it.
    const SQLRETURN rc =
        SQLDriverConnectW(dbc_, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    Wipe(text);
    return rc;
  }
  TOdbcWideText source = ToOdbcWide(logon.dataSource);
  TOdbcWideText user = ToOdbcWide(logon.username);
  TOdbcWideText password = ToOdbcWide(logon.password);
  // Empty values go as none, so that the data source's own settings apply.
  const auto argument = [](TOdbcWideText& text) { return text.empty() ? nullptr : text.data(); };
  const auto length = [](const TOdbcWideText& text) { return static_cast<SQLSMALLINT>(text.size()); };
  const SQLRETURN rc = SQLConnectW(dbc_, source.data(), length(source), argument(user), length(user),
                                   argument(password), length(password));
  Wipe(password);
  return rc;
}

TOdbcLink::~TOdbcLink() { Release(); }

void TOdbcLink::EndTransaction(SQLSMALLINT completion) {
  CheckOdbc(SQLEndTran(SQL_HANDLE_DBC, dbc_, completion), SQL_HANDLE_DBC, dbc_,
            completion == SQL_COMMIT ? "фіксації змін" : "відкочування змін");
}

void TOdbcLink::Release() {
  if (connected_) {
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLDisconnect(dbc_);
    connected_ = false;
  }
  if (dbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  dbc_ = SQL_NULL_HDBC;
  env_ = SQL_NULL_HENV;
}
