#pragma once

#include "core/StringList.h"
#include "core/Variant.h"
#include "platform/doa/OracleDriver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TOracleSession;

// One statement: text, variables declared by name with a type, execution, and
// for a select all its rows, scrollable, with columns by name.
class TOracleQuery {
 public:
  explicit TOracleQuery(TOracleSession* session = nullptr);
  virtual ~TOracleQuery();
  TOracleQuery(const TOracleQuery&) = delete;
  TOracleQuery& operator=(const TOracleQuery&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // The name of the component that owns this statement ("" for none); the debug display shows it.
  const std::string& OwnerName() const { return ownerName_; }
  void SetOwnerName(const std::string& name) { ownerName_ = name; }

  TOracleSession* Session() const { return session_; }
  void SetSession(TOracleSession* session);

  // The text as lines; the statement is the lines joined by CR LF.
  TStringList& SQL() { return sql_; }
  const TStringList& SQL() const { return sql_; }
  const std::string& Text() const { return sql_.Text(); }
  void SetText(const std::string& text);

  bool Debug = false;
  bool Scrollable = true;  // every select keeps all its rows; kept for the callers
  bool Optimize = true;    // kept for the callers; the backends decide their plans

  // --- variables (names without regard to case, with or without a leading colon)
  void DeclareVariable(const std::string& name, TOracleVarType type);
  void DeleteVariable(const std::string& name);
  void DeleteVariables();
  int VariableCount() const { return static_cast<int>(variables_.size()); }
  // -1 when not declared.
  int VariableIndex(const std::string& name) const;
  const std::string& VariableName(int index) const;
  TOracleVarType VariableType(int index) const;
  // Setting or reading an undeclared variable throws EDatabaseError.
  void SetVariable(const std::string& name, const Variant& value);
  void SetVariable(int index, const Variant& value);
  Variant GetVariable(const std::string& name) const;
  Variant GetVariable(int index) const;

  // --- execution
  // Runs the statement (the debug display first, when Debug is on). Substitution
  // variables are put into the text, the others bound by name; afterwards they
  // hold their values after execution. A select stands on its first row.
  void Execute();
  // Executes as Execute does, but hands each row of a select to `eachRow` as it is
  // fetched instead of keeping it (a data set that keeps its rows itself), so that a
  // large select is never held whole; `described` runs first, once the columns are known.
  void ExecuteEach(const std::function<void()>& described, const std::function<void(std::vector<Variant>&)>& eachRow);
  // Forgets the rows of the last select; the prepared statement is kept.
  void Close();
  // The text as it is prepared: substitution variables replaced by their values.
  std::string ExpandedText() const;
  long long RowsProcessed() const { return rowsProcessed_; }

  // --- rows of a select
  bool Eof() const { return row_ >= rows_.size(); }
  void First() { row_ = 0; }
  void Next() {
    if (row_ < rows_.size()) ++row_;
  }
  void Prior() {
    if (row_ > 0) --row_;
  }
  void Last() { row_ = rows_.empty() ? 0 : rows_.size() - 1; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<std::vector<Variant>>& Rows() const { return rows_; }
  // Hands the rows over (a data set that keeps them itself); the query is closed then.
  std::vector<std::vector<Variant>> TakeRows();

  int FieldCount() const { return static_cast<int>(columns_.size()); }
  const std::vector<TColumnInfo>& Columns() const { return columns_; }
  // -1 for a name no column has.
  int FieldIndex(const std::string& name) const;
  std::string FieldName(int index) const;
  // The variable type that carries the column's values (otString for a row id).
  TOracleVarType FieldType(int index) const;
  // Null at the end of the rows. An unknown name throws "Field '%s' not found".
  Variant Field(int index) const;
  Variant Field(const std::string& name) const;
  bool FieldIsNull(const std::string& name) const { return Field(name).IsEmpty(); }
  std::string FieldAsString(const std::string& name) const { return Field(name).AsText(); }
  // The current row's identifier: the value of its ROWID column, "" without one.
  std::string RowId() const;

  // Drops the prepared statement (its connection goes away).
  void DropStatement();

 private:
  struct Variable {
    std::string name;
    TOracleVarType type;
    Variant value;
  };
  const Variable& VariableAt(int index) const;
  int RequireVariable(const std::string& name) const;
  bool Substitutes() const;
  // binds_ anew from the declared variables, when they have changed.
  void DeclareBinds();

  std::string name_;
  std::string ownerName_;
  TOracleSession* session_ = nullptr;
  TStringList sql_;
  std::vector<Variable> variables_;
  // What the driver binds: every variable but the substituted ones, kept between
  // executions (a row written after the other reuses their names).
  std::vector<TBindVariable> binds_;
  std::vector<size_t> bound_;  // the variable each bind stands for
  bool bindsDeclared_ = false;

  std::string preparedText_;
  // The stamp of the lines preparedText_ was last found to be (nothing substituted).
  std::optional<uint64_t> preparedStamp_;
  std::unique_ptr<IDriverStatement> prepared_;

  std::vector<TColumnInfo> columns_;
  std::vector<std::vector<Variant>> rows_;
  size_t row_ = 0;
  long long rowsProcessed_ = 0;
};

// The process-wide display of statements that execute with their debug flag on.
// Without one installed, the statement and its variables go to the UI services'
// memo message.
using TDebugQueryDisplay = std::function<void(TOracleQuery& query)>;
void SetDebugQueryDisplay(TDebugQueryDisplay display);
TDebugQueryDisplay CurrentDebugQueryDisplay();
// The statement text followed, for each variable, by CR, name, " = " and value.
std::string DebugQueryText(const TOracleQuery& query);

// `value` in the form a variable of `type` binds it: null for an empty value or
// text, else an integer, float, text or date. Throws EConvertError.
Variant ConvertForVariable(const Variant& value, TOracleVarType type);
