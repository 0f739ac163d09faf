#include "data/OracleSessionEx.h"

#include "core/Text.h"
#include "data/StatementDisplay.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/SqlVariables.h"

int TSessionParams::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (SameText(entries_[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

Variant TSessionParams::ValueOf(const std::string& name) const {
  const int index = IndexOf(name);
  return index < 0 ? Variant::Null() : entries_[static_cast<size_t>(index)].Value;
}

namespace {

// Declares every variable of the text and gives it its value (BindVariables).
void BindVariables(TOracleQuery& query, TSessionParams& params, const std::vector<Variant>& values) {
  query.DeleteVariables();
  params.Clear();
  for (const std::string& name : SqlVariableNames(query.Text())) {
    query.DeclareVariable(name, TOracleVarType::otString);
    params.Add(name);
  }
  if (values.empty()) return;
  if (static_cast<int>(values.size()) == query.VariableCount()) {
    for (size_t i = 0; i < values.size(); ++i) {
      query.SetVariable(static_cast<int>(i), values[i]);
      params.SetValue(static_cast<int>(i), values[i]);
    }
    return;
  }
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    const std::string name = values[i].AsText();
    if (query.VariableIndex(name) < 0) continue;
    query.SetVariable(name, values[i + 1]);
    params.SetValue(params.IndexOf(NormalVariableName(name)), values[i + 1]);
  }
}

// Stores each variable's value after execution (ReadResults).
void ReadResults(const TOracleQuery& query, TSessionParams& params) {
  for (int i = 0; i < query.VariableCount(); ++i) {
    const int entry = params.IndexOf(query.VariableName(i));
    if (entry >= 0) params.SetValue(entry, query.GetVariable(i));
  }
}

}  // namespace

TOracleSessionEx::TOracleSessionEx() { InstallProgramStatementDisplay(); }

void TOracleSessionEx::ExecSQL(const std::string& text, const std::vector<Variant>& values, Variant& result) {
  TOracleQuery query(this);
  query.SetText(text);
  query.Debug = Debug;
  BindVariables(query, Params, values);
  query.Execute();
  ReadResults(query, Params);
  result = Params.ValueOf("result");
}

void TOracleSessionEx::ExecSQL(const std::string& text, const std::vector<Variant>& values) {
  Variant ignored;
  ExecSQL(text, values, ignored);
}
