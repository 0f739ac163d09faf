#include "platform/doa/odbc/OdbcStatement.h"

#include "platform/doa/odbc/OdbcColumns.h"
#include "platform/doa/odbc/OdbcErrors.h"
#include "platform/doa/odbc/OdbcText.h"

#include <sqlext.h>

namespace {

const TBindVariable* Find(const std::vector<TBindVariable>& variables, const std::string& name) {
  for (const TBindVariable& variable : variables)
    if (variable.name == name) return &variable;
  return nullptr;
}

}  // namespace

TOdbcStatement::TOdbcStatement(TOdbcLinkPtr link, const std::string& text)
    : link_(std::move(link)), source_(ReadOdbcStatement(text)) {
  CheckOdbc(SQLAllocHandle(SQL_HANDLE_STMT, link_->Connection(), &statement_), SQL_HANDLE_DBC, link_->Connection(),
            "виділення інструкції");
  if (source_.wrapped) return;
  text_ = ToOdbcMarkers(source_, {});
  try {
    Prepare();
  } catch (...) {
    SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    throw;
  }
}

void TOdbcStatement::Prepare() {
  TOdbcWideText wide = ToOdbcWide(text_.text);
  wide.push_back(0);
  const SQLRETURN rc = SQLPrepareW(statement_, wide.data(), SQL_NTS);
  CheckOdbc(rc, SQL_HANDLE_STMT, statement_, "підготовки інструкції");
  prepared_ = true;
}

void TOdbcStatement::PrepareFor(const std::vector<TBindVariable>& variables) {
  if (!source_.wrapped) return;
  std::vector<std::string> types;
  for (const std::string& name : source_.names) {
    const TBindVariable* variable = Find(variables, name);
    if (!variable) ThrowNotAllVariablesBound();
    types.push_back(OdbcLocalType(*variable));
  }
  if (prepared_ && types == localTypes_) return;
  text_ = ToOdbcMarkers(source_, types);
  prepared_ = false;
  Prepare();
  localTypes_ = std::move(types);
}

TOdbcStatement::~TOdbcStatement() { SQLFreeHandle(SQL_HANDLE_STMT, statement_); }

void TOdbcStatement::Execute(std::vector<TBindVariable>& variables) {
  // A select not read to its end still holds its cursor.
  SQLFreeStmt(statement_, SQL_CLOSE);
  columns_.clear();
  rowsProcessed_ = 0;
  PrepareFor(variables);
  Bind(variables);
  CheckOdbc(SQLExecute(statement_), SQL_HANDLE_STMT, statement_, "виконання інструкції");
  for (const TOdbcColumnDescription& column : DescribeOdbcColumns(statement_)) columns_.push_back(ColumnInfoOf(column));
  if (columns_.empty()) {
    SQLLEN rows = 0;
    CheckOdbc(SQLRowCount(statement_, &rows), SQL_HANDLE_STMT, statement_, "підрахунку оброблених рядків");
    rowsProcessed_ = rows > 0 ? rows : 0;
  }
  ReadOutputs(variables);
}

void TOdbcStatement::Bind(std::vector<TBindVariable>& variables) {
  SQLFreeStmt(statement_, SQL_RESET_PARAMS);
  std::vector<const TBindVariable*> bound;
  for (const std::string& name : text_.markers) {
    const TBindVariable* variable = Find(variables, name);
    if (!variable) ThrowNotAllVariablesBound();
    bound.push_back(variable);
  }
  // The buffers stay where they are until the next execution.
  parameters_.assign(bound.size(), TOdbcParameter{});
  for (size_t i = 0; i < bound.size(); ++i)
    BindOdbcParameter(statement_, static_cast<SQLUSMALLINT>(i + 1), text_.directions[i], *bound[i], parameters_[i]);
}

void TOdbcStatement::ReadOutputs(std::vector<TBindVariable>& variables) const {
  for (TBindVariable& variable : variables) {
    for (size_t i = 0; i < text_.markers.size(); ++i) {
      if (text_.markers[i] == variable.name && text_.directions[i] != SQL_PARAM_INPUT) {
        variable.value = OdbcParameterValue(parameters_[i]);
        break;
      }
    }
  }
}

bool TOdbcStatement::Fetch(std::vector<Variant>& row) {
  if (columns_.empty()) return false;
  const SQLRETURN rc = SQLFetch(statement_);
  if (rc == SQL_NO_DATA) return false;
  CheckOdbc(rc, SQL_HANDLE_STMT, statement_, "читання рядка");
  row.clear();
  row.reserve(columns_.size());  // the caller mostly moves the row away, and its room with it
  for (size_t i = 0; i < columns_.size(); ++i)
    row.push_back(ReadOdbcValue(statement_, static_cast<SQLUSMALLINT>(i + 1), columns_[i]));
  return true;
}
