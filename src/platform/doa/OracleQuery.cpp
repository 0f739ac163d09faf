#include "platform/doa/OracleQuery.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "core/Text.h"
#include "platform/doa/OracleSession.h"
#include "platform/doa/SqlVariables.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

TDebugQueryDisplay& DebugDisplay() {
  static TDebugQueryDisplay display;
  return display;
}

// True for a value ConvertForVariable gives back as it is.
bool InVariableForm(const Variant& value, TOracleVarType type) {
  switch (value.GetType()) {
    case Variant::Type::Null: return true;
    case Variant::Type::Text:
      return !value.TextView().empty() && type != TOracleVarType::otInteger && type != TOracleVarType::otFloat &&
             type != TOracleVarType::otDate;
    case Variant::Type::Integer:
      return type == TOracleVarType::otInteger && std::fabs(static_cast<double>(value.AsInteger())) < 9e15;
    case Variant::Type::Float: return type == TOracleVarType::otFloat;
    case Variant::Type::DateTime: return type == TOracleVarType::otDate;
    default: return false;
  }
}

// `target` = ConvertForVariable(value, type): a value in that form already is taken as it is,
// moved when the caller no longer needs it.
template <typename Value>
void AssignForVariable(Variant& target, Value&& value, TOracleVarType type) {
  if (InVariableForm(value, type))
    target = std::forward<Value>(value);
  else
    target = ConvertForVariable(value, type);
}

}  // namespace

void SetDebugQueryDisplay(TDebugQueryDisplay display) { DebugDisplay() = std::move(display); }

TDebugQueryDisplay CurrentDebugQueryDisplay() { return DebugDisplay(); }

std::string DebugQueryText(const TOracleQuery& query) {
  std::string text = query.Text();
  for (int i = 0; i < query.VariableCount(); ++i) {
    text += '\r';
    text += query.VariableName(i);
    text += " = ";
    text += query.GetVariable(i).AsText();
  }
  return text;
}

// InVariableForm above names the values this gives back unchanged; a rule changed
// here changes there too (a query test holds the two in step).
Variant ConvertForVariable(const Variant& value, TOracleVarType type) {
  if (value.IsEmpty()) return Variant::Null();
  const bool isText = value.GetType() == Variant::Type::Text;
  if (isText && value.TextView().empty()) return Variant::Null();
  switch (type) {
    case TOracleVarType::otInteger: {
      const double number = value.AsFloat();
      if (number == std::floor(number) && std::fabs(number) < 9e15) return Variant(value.AsInteger());
      return Variant(number);  // a fraction is not lost silently
    }
    case TOracleVarType::otFloat: return Variant(value.AsFloat());
    case TOracleVarType::otDate: return Variant::FromDateTime(value.AsDateTime());
    case TOracleVarType::otSubst:
    case TOracleVarType::otString:
    case TOracleVarType::otCLOB:
    case TOracleVarType::otBLOB: return isText ? value : Variant(value.AsText());
  }
  return value;
}

TOracleQuery::TOracleQuery(TOracleSession* session) { SetSession(session); }

TOracleQuery::~TOracleQuery() { SetSession(nullptr); }

void TOracleQuery::SetSession(TOracleSession* session) {
  if (session == session_) return;
  if (session_ != nullptr) {
    if (prepared_ && session_->Connected()) session_->ReleaseStatement(preparedText_, std::move(prepared_));
    prepared_.reset();
    session_->DetachQuery(this);
  }
  session_ = session;
  if (session_ != nullptr) session_->AttachQuery(this);
}

void TOracleQuery::SetText(const std::string& text) { sql_.SetText(text); }

// --- variables

int TOracleQuery::VariableIndex(const std::string& name) const {
  auto indexOf = [&](const std::string& wanted) {
    for (size_t i = 0; i < variables_.size(); ++i)
      if (variables_[i].name == wanted) return static_cast<int>(i);
    return -1;
  };
  // Names mostly come as declared already; only the others need normalising.
  const int index = indexOf(name);
  if (index >= 0 || IsNormalVariableName(name)) return index;
  return indexOf(NormalVariableName(name));
}

int TOracleQuery::RequireVariable(const std::string& name) const {
  const int index = VariableIndex(name);
  if (index < 0) throw EDatabaseError(Format("Змінну %s не оголошено", {NormalVariableName(name)}));
  return index;
}

const TOracleQuery::Variable& TOracleQuery::VariableAt(int index) const {
  if (index < 0 || index >= VariableCount()) throw EDatabaseError(Format("Номер змінної поза межами: %d", {index}));
  return variables_[static_cast<size_t>(index)];
}

void TOracleQuery::DeclareVariable(const std::string& name, TOracleVarType type) {
  const int index = VariableIndex(name);
  bindsDeclared_ = false;
  if (index >= 0) {
    variables_[static_cast<size_t>(index)].type = type;
    return;
  }
  variables_.push_back({NormalVariableName(name), type, Variant::Null()});
}

void TOracleQuery::DeleteVariable(const std::string& name) {
  const int index = VariableIndex(name);
  if (index >= 0) variables_.erase(variables_.begin() + index);
  bindsDeclared_ = false;
}

void TOracleQuery::DeleteVariables() {
  variables_.clear();
  bindsDeclared_ = false;
}

const std::string& TOracleQuery::VariableName(int index) const { return VariableAt(index).name; }

TOracleVarType TOracleQuery::VariableType(int index) const { return VariableAt(index).type; }

void TOracleQuery::SetVariable(const std::string& name, const Variant& value) {
  SetVariable(RequireVariable(name), value);
}

void TOracleQuery::SetVariable(int index, const Variant& value) {
  VariableAt(index);
  variables_[static_cast<size_t>(index)].value = value;
}

Variant TOracleQuery::GetVariable(const std::string& name) const { return GetVariable(RequireVariable(name)); }

Variant TOracleQuery::GetVariable(int index) const { return VariableAt(index).value; }

// --- execution

bool TOracleQuery::Substitutes() const {
  return std::any_of(variables_.begin(), variables_.end(),
                     [](const Variable& v) { return v.type == TOracleVarType::otSubst; });
}

std::string TOracleQuery::ExpandedText() const {
  const std::string& text = Text();
  // Most statements substitute nothing, and a long block need not be scanned for it.
  if (!Substitutes()) return text;
  std::string out;
  size_t from = 0;
  for (const TSqlVariableRef& ref : ScanSqlVariables(text)) {
    const int index = VariableIndex(ref.name);
    if (index < 0 || variables_[static_cast<size_t>(index)].type != TOracleVarType::otSubst) continue;
    out.append(text, from, ref.position - from);
    out += variables_[static_cast<size_t>(index)].value.AsText();
    from = ref.position + ref.length;
  }
  out.append(text, from, std::string::npos);
  return out;
}

void TOracleQuery::DropStatement() {
  prepared_.reset();
  preparedText_.clear();
}

void TOracleQuery::Close() {
  columns_.clear();
  rows_.clear();
  row_ = 0;
}

std::vector<std::vector<Variant>> TOracleQuery::TakeRows() {
  std::vector<std::vector<Variant>> rows = std::move(rows_);
  Close();
  return rows;
}

void TOracleQuery::Execute() {
  ExecuteEach({}, [this](std::vector<Variant>& row) { rows_.push_back(std::move(row)); });
}

void TOracleQuery::ExecuteEach(const std::function<void()>& described,
                               const std::function<void(std::vector<Variant>&)>& eachRow) {
  if (session_ == nullptr) throw EDatabaseError(Format("%s: no session", {name_.empty() ? "TOracleQuery" : name_}));
  if (Debug) {
    if (const TDebugQueryDisplay display = CurrentDebugQueryDisplay())
      display(*this);
    else
      Ui().ShowMemoMessage(ownerName_.empty() ? name_ : ownerName_, DebugQueryText(*this));
  }
  Close();
  rowsProcessed_ = 0;
  // Without substitutions the statement is the text itself, read in place.
  const bool substitutes = Substitutes();
  const std::string expanded = substitutes ? ExpandedText() : std::string();
  const std::string& text = substitutes ? expanded : Text();
  DeclareBinds();
  for (size_t k = 0; k < binds_.size(); ++k) {
    const Variable& variable = variables_[bound_[k]];
    AssignForVariable(binds_[k].value, variable.value, variable.type);
  }
  try {
    // Lines unchanged since their text was prepared need no comparing of a long text.
    const bool unchanged = prepared_ && !substitutes && preparedStamp_ == sql_.Stamp();
    if (!unchanged && (!prepared_ || preparedText_ != text)) {
      if (prepared_) session_->ReleaseStatement(preparedText_, std::move(prepared_));
      preparedText_.clear();
      prepared_ = session_->AcquireStatement(text);
      preparedText_ = text;
    }
    preparedStamp_ = substitutes ? std::nullopt : std::optional<uint64_t>(sql_.Stamp());
    prepared_->Execute(binds_);
    if (prepared_->IsQuery()) {
      columns_ = prepared_->Columns();
      if (described) described();
      std::vector<Variant> row;
      const bool trim = session_->Preferences.TrimStringFields;
      while (prepared_->Fetch(row)) {
        if (trim) {
          for (size_t i = 0; i < row.size() && i < columns_.size(); ++i) {
            const TColumnKind kind = columns_[i].kind;
            if ((kind == TColumnKind::ckVarchar || kind == TColumnKind::ckChar) &&
                row[i].GetType() == Variant::Type::Text)
              row[i] = Variant(TrimRight(row[i].AsText()));
          }
        }
        try {
          eachRow(row);
        } catch (...) {
          // The rows after a row its reader refused stay unread: the statement goes with
          // its place in the select, which would hold the select open.
          DropStatement();
          throw;
        }
        ++rowsProcessed_;
      }
    } else {
      rowsProcessed_ = prepared_->RowsProcessed();
    }
  } catch (const EOracleError& error) {
    throw session_->TranslateError(error);
  }
  // The binds are given their values anew at the next execution: theirs move on.
  for (size_t k = 0; k < binds_.size(); ++k) {
    Variable& variable = variables_[bound_[k]];
    AssignForVariable(variable.value, std::move(binds_[k].value), variable.type);
  }
}

void TOracleQuery::DeclareBinds() {
  if (bindsDeclared_) return;
  binds_.clear();
  bound_.clear();
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& variable = variables_[i];
    if (variable.type == TOracleVarType::otSubst) continue;
    binds_.push_back({variable.name, variable.type, Variant::Null()});
    bound_.push_back(i);
  }
  bindsDeclared_ = true;
}

// --- rows

int TOracleQuery::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (SameText(columns_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::string TOracleQuery::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(Format("Номер поля поза межами: %d", {index}));
  return columns_[static_cast<size_t>(index)].name;
}

TOracleVarType TOracleQuery::FieldType(int index) const {
  FieldName(index);
  switch (columns_[static_cast<size_t>(index)].kind) {
    case TColumnKind::ckNumber:
      return columns_[static_cast<size_t>(index)].scale == 0 && columns_[static_cast<size_t>(index)].precision > 0
                 ? TOracleVarType::otInteger
                 : TOracleVarType::otFloat;
    case TColumnKind::ckDate: return TOracleVarType::otDate;
    case TColumnKind::ckClob: return TOracleVarType::otCLOB;
    case TColumnKind::ckBlob: return TOracleVarType::otBLOB;
    default: return TOracleVarType::otString;
  }
}

Variant TOracleQuery::Field(int index) const {
  FieldName(index);
  if (Eof()) return Variant::Null();
  return rows_[row_][static_cast<size_t>(index)];
}

Variant TOracleQuery::Field(const std::string& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(Format("Field '%s' not found", {name}));
  return Field(index);
}

std::string TOracleQuery::RowId() const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].kind == TColumnKind::ckRowId) return Field(static_cast<int>(i)).AsText();
  }
  return {};
}
