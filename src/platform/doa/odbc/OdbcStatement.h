#pragma once

#include "platform/doa/OracleDriver.h"
#include "platform/doa/odbc/OdbcLink.h"
#include "platform/doa/odbc/OdbcParameters.h"
#include "platform/doa/odbc/OdbcRowReader.h"
#include "platform/doa/odbc/OdbcStatementText.h"

#include <sql.h>

#include <memory>
#include <string>
#include <vector>

// A statement prepared once on the server and executed as often as asked.
class TOdbcStatement : public IDriverStatement {
 public:
  TOdbcStatement(TOdbcLinkPtr link, const std::string& text);
  ~TOdbcStatement() override;
  TOdbcStatement(const TOdbcStatement&) = delete;
  TOdbcStatement& operator=(const TOdbcStatement&) = delete;

  void Execute(std::vector<TBindVariable>& variables) override;
  bool IsQuery() const override { return isQuery_; }
  const std::vector<TColumnInfo>& Columns() const override;
  bool Fetch(std::vector<Variant>& row) override;
  long long RowsProcessed() const override { return rowsProcessed_; }

 private:
  void Prepare();
  void PrepareFor(const std::vector<TBindVariable>& variables);
  void Bind(std::vector<TBindVariable>& variables);
  void ReadOutputs(std::vector<TBindVariable>& variables) const;
  void BindColumns(std::vector<TOdbcColumnDescription> columns);

  TOdbcLinkPtr link_;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  TOdbcStatementSource source_;
  // A wrapped statement is prepared for the local types of its variables, known
  // at the first execution, and again only when they change.
  std::vector<std::string> localTypes_;
  bool prepared_ = false;
  TOdbcStatementText text_;
  std::vector<size_t> markerVariables_;  // per marker: the position of its variable, of the last execution
  std::vector<TOdbcParameter> parameters_;
  bool isQuery_ = false;
  // The result's columns, bound; kept for the next execution when it gives the same columns.
  std::unique_ptr<TOdbcRowReader> rows_;
  long long rowsProcessed_ = 0;
};
