#include "platform/doa/odbcdriver/DriverInfo.h"

#include "platform/doa/odbcdriver/DriverDiagnostics.h"
#include "platform/doa/odbcdriver/DriverHandles.h"

#include <sqlext.h>

#include <algorithm>
#include <iterator>

namespace {

// The functions the library exports, each in its narrow and (where it takes text)
// its wide form.
constexpr SQLUSMALLINT kFunctions[] = {
    SQL_API_SQLALLOCHANDLE,    SQL_API_SQLFREEHANDLE,    SQL_API_SQLSETENVATTR,    SQL_API_SQLGETENVATTR,
    SQL_API_SQLCONNECT,        SQL_API_SQLDRIVERCONNECT, SQL_API_SQLDISCONNECT,    SQL_API_SQLSETCONNECTATTR,
    SQL_API_SQLGETCONNECTATTR, SQL_API_SQLGETINFO,       SQL_API_SQLGETFUNCTIONS,  SQL_API_SQLSETSTMTATTR,
    SQL_API_SQLGETSTMTATTR,    SQL_API_SQLPREPARE,       SQL_API_SQLEXECDIRECT,    SQL_API_SQLEXECUTE,
    SQL_API_SQLBINDPARAMETER,  SQL_API_SQLNUMPARAMS,     SQL_API_SQLNUMRESULTCOLS, SQL_API_SQLDESCRIBECOL,
    SQL_API_SQLCOLATTRIBUTE,   SQL_API_SQLFETCH,         SQL_API_SQLGETDATA,       SQL_API_SQLBINDCOL,
    SQL_API_SQLROWCOUNT,       SQL_API_SQLMORERESULTS,   SQL_API_SQLFREESTMT,      SQL_API_SQLCLOSECURSOR,
    SQL_API_SQLENDTRAN,        SQL_API_SQLGETDIAGREC,    SQL_API_SQLGETDIAGFIELD,
};

constexpr SQLUINTEGER kForwardOnlyCursor1 = SQL_CA1_NEXT;
constexpr SQLUINTEGER kForwardOnlyCursor2 = SQL_CA2_READ_ONLY_CONCURRENCY | SQL_CA2_MAX_ROWS_SELECT;
constexpr SQLUSMALLINT kNameChars = 30;  // the longest name of a server object

}  // namespace

TInfoValue DriverInfo(TConnection& connection, SQLUSMALLINT infoType) {
  switch (infoType) {
    case SQL_DRIVER_NAME: return std::string("libnelt3-marva-odbc.so");
    case SQL_DRIVER_VER: return std::string("01.00.0000");
    case SQL_DRIVER_ODBC_VER: return std::string("03.51");
    case SQL_DBMS_NAME: return std::string("Marva embedded target");
    case SQL_DBMS_VER: return std::string("01.00.0000");
    case SQL_DATA_SOURCE_NAME: return connection.DataSource();
    case SQL_DATABASE_NAME:
    case SQL_SERVER_NAME: return connection.Database();
    case SQL_USER_NAME: return connection.User();
    case SQL_DATA_SOURCE_READ_ONLY: return std::string("N");
    case SQL_ACCESSIBLE_TABLES:
    case SQL_ACCESSIBLE_PROCEDURES: return std::string("N");
    case SQL_PROCEDURES: return std::string("Y");
    case SQL_MULT_RESULT_SETS: return std::string("N");
    case SQL_MULTIPLE_ACTIVE_TXN: return std::string("Y");
    case SQL_NEED_LONG_DATA_LEN: return std::string("N");
    case SQL_COLUMN_ALIAS: return std::string("Y");
    case SQL_ORDER_BY_COLUMNS_IN_SELECT: return std::string("N");
    case SQL_EXPRESSIONS_IN_ORDERBY: return std::string("Y");
    case SQL_LIKE_ESCAPE_CLAUSE: return std::string("Y");
    case SQL_CATALOG_NAME: return std::string("N");
    case SQL_CATALOG_NAME_SEPARATOR:
    case SQL_CATALOG_TERM: return std::string();
    case SQL_SCHEMA_TERM: return std::string("schema");
    case SQL_TABLE_TERM: return std::string("table");
    case SQL_PROCEDURE_TERM: return std::string("procedure");
    case SQL_IDENTIFIER_QUOTE_CHAR: return std::string("\"");
    case SQL_SEARCH_PATTERN_ESCAPE: return std::string("\\");
    case SQL_SPECIAL_CHARACTERS: return std::string("$#");
    case SQL_KEYWORDS: return std::string();
    case SQL_IDENTIFIER_CASE: return SQLUSMALLINT{SQL_IC_UPPER};
    case SQL_QUOTED_IDENTIFIER_CASE: return SQLUSMALLINT{SQL_IC_SENSITIVE};
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR: return SQLUSMALLINT{SQL_CB_PRESERVE};
    case SQL_TXN_CAPABLE: return SQLUSMALLINT{SQL_TC_DDL_COMMIT};
    case SQL_CONCAT_NULL_BEHAVIOR: return SQLUSMALLINT{SQL_CB_NON_NULL};
    case SQL_NULL_COLLATION: return SQLUSMALLINT{SQL_NC_HIGH};
    case SQL_NON_NULLABLE_COLUMNS: return SQLUSMALLINT{SQL_NNC_NON_NULL};
    case SQL_MAX_CONCURRENT_ACTIVITIES:
    case SQL_MAX_DRIVER_CONNECTIONS: return SQLUSMALLINT{0};
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_TABLE_NAME_LEN:
    case SQL_MAX_SCHEMA_NAME_LEN:
    case SQL_MAX_PROCEDURE_NAME_LEN:
    case SQL_MAX_CURSOR_NAME_LEN:
    case SQL_MAX_IDENTIFIER_LEN: return kNameChars;
    case SQL_MAX_CATALOG_NAME_LEN: return SQLUSMALLINT{0};
    case SQL_DEFAULT_TXN_ISOLATION:
    case SQL_TXN_ISOLATION_OPTION: return SQLUINTEGER{SQL_TXN_READ_COMMITTED};
    case SQL_GETDATA_EXTENSIONS: return SQLUINTEGER{SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND};
    case SQL_SCROLL_OPTIONS: return SQLUINTEGER{SQL_SO_FORWARD_ONLY};
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1: return kForwardOnlyCursor1;
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2: return kForwardOnlyCursor2;
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
    case SQL_STATIC_CURSOR_ATTRIBUTES2:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES2:
    case SQL_KEYSET_CURSOR_ATTRIBUTES1:
    case SQL_KEYSET_CURSOR_ATTRIBUTES2: return SQLUINTEGER{0};
    case SQL_CURSOR_SENSITIVITY: return SQLUINTEGER{SQL_INSENSITIVE};
    case SQL_ASYNC_MODE: return SQLUINTEGER{SQL_AM_NONE};
    case SQL_BATCH_SUPPORT:
    case SQL_BATCH_ROW_COUNT: return SQLUINTEGER{0};
    case SQL_PARAM_ARRAY_ROW_COUNTS: return SQLUINTEGER{SQL_PARC_NO_BATCH};
    case SQL_PARAM_ARRAY_SELECTS: return SQLUINTEGER{SQL_PAS_NO_SELECT};
    case SQL_ODBC_INTERFACE_CONFORMANCE: return SQLUINTEGER{SQL_OIC_CORE};
    case SQL_SQL_CONFORMANCE: return SQLUINTEGER{SQL_SC_SQL92_ENTRY};
    case SQL_MAX_STATEMENT_LEN:
    case SQL_MAX_ROW_SIZE:
    case SQL_MAX_CHAR_LITERAL_LEN: return SQLUINTEGER{0};
    default: break;
  }
  throw EOdbcFailure("HY096", "Information type out of range");
}

bool HasFunction(SQLUSMALLINT function) {
  return std::find(std::begin(kFunctions), std::end(kFunctions), function) != std::end(kFunctions);
}

void DescribeFunctions(SQLUSMALLINT function, SQLUSMALLINT* supported) {
  if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
    std::fill(supported, supported + SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, SQLUSMALLINT{0});
    for (SQLUSMALLINT id : kFunctions) supported[id >> 4] |= static_cast<SQLUSMALLINT>(1u << (id & 0xF));
  } else if (function == SQL_API_ALL_FUNCTIONS) {
    std::fill(supported, supported + 100, SQLUSMALLINT{SQL_FALSE});
    for (SQLUSMALLINT id : kFunctions)
      if (id < 100) supported[id] = SQL_TRUE;
  } else {
    *supported = HasFunction(function) ? SQL_TRUE : SQL_FALSE;
  }
}
