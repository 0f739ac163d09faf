#include "platform/doa/odbc/OdbcStatement.h"

#include "platform/doa/odbc/OdbcErrors.h"
#include "platform/doa/odbc/OdbcText.h"

#include <sqlext.h>

namespace {

// The position of the variable named `name`; the count of variables when none is.
size_t PositionOf(const std::vector<TBindVariable>& variables, const std::string& name) {
  size_t position = 0;
  while (position < variables.size() && variables[position].name != name) ++position;
  return position;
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
  // Markers of another text: the bindings of the last one go.
  SQLFreeStmt(statement_, SQL_RESET_PARAMS);
  parameters_.clear();
  TOdbcWideText wide = ToOdbcWide(text_.text);
  wide.push_back(0);
  const SQLRETURN rc = SQLPrepareW(statement_, wide.data(), SQL_NTS);
  CheckOdbc(rc, SQL_HANDLE_STMT, statement_, "підготовки інструкції");
  prepared_ = true;
}

void TOdbcStatement::PrepareFor(const std::vector<TBindVariable>& variables) {
  if (!source_.wrapped) return;
  std::vector<std::string> types;
  types.reserve(source_.names.size());
  for (size_t i = 0; i < source_.names.size(); ++i) {
    const size_t position = PositionOf(variables, source_.names[i]);
    if (position == variables.size()) ThrowNotAllVariablesBound();
    // Only a local's type is written into the text.
    types.push_back(source_.local[i] ? OdbcLocalType(variables[position]) : std::string());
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
  isQuery_ = false;
  rowsProcessed_ = 0;
  PrepareFor(variables);
  Bind(variables);
  CheckOdbc(SQLExecute(statement_), SQL_HANDLE_STMT, statement_, "виконання інструкції");
  std::vector<TOdbcColumnDescription> columns = DescribeOdbcColumns(statement_);
  if (columns.empty()) {
    SQLLEN rows = 0;
    CheckOdbc(SQLRowCount(statement_, &rows), SQL_HANDLE_STMT, statement_, "підрахунку оброблених рядків");
    rowsProcessed_ = rows > 0 ? rows : 0;
  } else {
    BindColumns(std::move(columns));
  }
  ReadOutputs(variables);
}

void TOdbcStatement::BindColumns(std::vector<TOdbcColumnDescription> columns) {
  if (!rows_ || rows_->Descriptions() != columns) {
    SQLFreeStmt(statement_, SQL_UNBIND);
    rows_.reset();
    rows_ = std::make_unique<TOdbcRowReader>(statement_, std::move(columns), link_->GetsDataOfBoundColumns());
  }
  isQuery_ = true;
}

const std::vector<TColumnInfo>& TOdbcStatement::Columns() const {
  static const std::vector<TColumnInfo> none;
  return isQuery_ ? rows_->Columns() : none;
}

void TOdbcStatement::Bind(std::vector<TBindVariable>& variables) {
  // Mostly the variables stand where they stood at the last execution.
  markerVariables_.resize(text_.markers.size());
  for (size_t i = 0; i < text_.markers.size(); ++i) {
    size_t& position = markerVariables_[i];
    if (position < variables.size() && variables[position].name == text_.markers[i]) continue;
    position = PositionOf(variables, text_.markers[i]);
    if (position == variables.size()) ThrowNotAllVariablesBound();
  }
  // The buffers stay where they are, bound, until the statement is prepared again;
  // each execution writes its values into them.
  parameters_.resize(markerVariables_.size());
  for (size_t i = 0; i < markerVariables_.size(); ++i)
    BindOdbcParameter(statement_, static_cast<SQLUSMALLINT>(i + 1), text_.directions[i], variables[markerVariables_[i]],
                      parameters_[i]);
}

void TOdbcStatement::ReadOutputs(std::vector<TBindVariable>& variables) const {
  // A variable takes the value of the first marker that hands its value back.
  std::vector<bool> handedBack(variables.size(), false);
  for (size_t i = 0; i < markerVariables_.size(); ++i) {
    const size_t position = markerVariables_[i];
    if (text_.directions[i] == SQL_PARAM_INPUT || handedBack[position]) continue;
    variables[position].value = OdbcParameterValue(parameters_[i]);
    handedBack[position] = true;
  }
}

bool TOdbcStatement::Fetch(std::vector<Variant>& row) { return isQuery_ && rows_->Fetch(row); }
