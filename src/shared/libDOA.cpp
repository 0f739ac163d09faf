#include "shared/libDOA.h"

#include "core/Errors.h"
#include "platform/ui/UiServices.h"
#include "shared/DataAccessExtensions.h"
#include "shared/libDialogs.h"
#include "shared/uDB.h"

#include <limits>

namespace {

const char kSaveFailed[] = "QRT-0002. Помилка збереження в базу даних.";

void RollbackQuietly(TOracleSession* session) {
  if (session == nullptr || !session->Connected()) return;
  try {
    session->Rollback();
  } catch (const std::exception&) {
    // The failure that brought us here is the one to report.
  }
}

// The session the changes of `dataSets` are written through: the first one's.
TOracleSession* SessionOf(const std::vector<TOracleDataSet*>& dataSets) {
  return dataSets.empty() || dataSets.front() == nullptr ? nullptr : dataSets.front()->Session();
}

}  // namespace

TOracleVarType VarTypeToOracleType(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Integer: {
      const int64_t number = value.AsInteger();
      const bool fits = number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<uint32_t>::max();
      return fits ? TOracleVarType::otInteger : TOracleVarType::otString;
    }
    case Variant::Type::Float: return TOracleVarType::otFloat;
    case Variant::Type::DateTime: return TOracleVarType::otDate;
    default: return TOracleVarType::otString;
  }
}

std::unique_ptr<TOracleQuery> OpenQuery(const std::string& sql, const std::vector<std::string>& names,
                                        TOracleSession& session, const std::vector<Variant>& values) {
  auto query = std::make_unique<TOracleQuery>(&session);
  query->Scrollable = true;
  query->SQL().Add(sql);
  if (const auto* extended = dynamic_cast<const IDebugSwitch*>(&session)) query->Debug = extended->DebugStatements();
  if (!names.empty() && !names.front().empty()) {
    Assert(values.size() >= names.size(), "libDOA.OpenQuery: fewer values than variable names\r\n");
    for (size_t i = 0; i < names.size(); ++i) {
      query->DeclareVariable(names[i], VarTypeToOracleType(values[i]));
      query->SetVariable(names[i], values[i]);
    }
  }
  query->Execute();
  return query;
}

void SetOrderBy(TOracleDataSet& dataSet, const std::string& orderText) {
  if (orderText.empty() || dataSet.VariableIndex("order_by") < 0 || !dataSet.Active()) return;
  TControlsDisabled disabled(dataSet);
  dataSet.Close();
  dataSet.SetVariable("order_by",
                      orderText.find("order by") != std::string::npos ? orderText : "order by " + orderText);
  dataSet.Open();
}

void LoadDictionary(TOracleDataSet& dataSet, TStringList& target, const std::string& nameField,
                    const std::string& orderText, const std::string& keyField) {
  target.Clear();
  try {
    SetOrderBy(dataSet, orderText.empty() ? nameField : orderText);
    RefreshKeepPosition(dataSet);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
      target.AddObject(dataSet.FieldByName(nameField).AsString(), dataSet.FieldByName(keyField).AsInteger());
    dataSet.Close();
  } catch (const std::exception& error) {
    throw Exception("Помилка при ініціалізації довідника " + dataSet.Name() + "\r" + error.what());
  }
}

bool IsOraError(const std::string& text) { return text.rfind("ORA-", 0) == 0; }

void ResetModified(const std::vector<TOracleDataSet*>& dataSets, bool value) {
  for (TOracleDataSet* dataSet : dataSets) {
    auto* flag = dynamic_cast<IModifiedFlag*>(dataSet);
    if (flag != nullptr && flag->IsModified() != value) flag->SetIsModified(value);
  }
}

bool ApplyDataSets(const std::vector<TOracleDataSet*>& dataSets, bool commit, bool reset) {
  if (dataSets.empty()) return false;
  TOracleSession* session = SessionOf(dataSets);
  try {
    if (session == nullptr) throw EDatabaseError("ApplyDataSets: перший набір даних не має сеансу");
    session->ApplyUpdates(dataSets, commit);
    if (reset) ResetModified(dataSets, false);
    return true;
  } catch (const std::exception& error) {
    if (IsOraError(error.what())) RollbackQuietly(session);
    throw;
  }
}

bool SaveDataSets(const std::vector<TOracleDataSet*>& dataSets, bool commit, bool reset) {
  try {
    return ApplyDataSets(dataSets, commit, reset);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& error) {
    RollbackQuietly(SessionOf(dataSets));
    const std::string message = error.what();
    if (IsOraError(message))
      ShowErrorDialog("Помилка", kSaveFailed, message);
    else
      MessageDialog(message, mkError, mbOK);
    return false;
  }
}
