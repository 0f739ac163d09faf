#pragma once

#include "core/StringList.h"
#include "platform/doa/OracleDataSet.h"
#include "platform/doa/OracleQuery.h"
#include "shared/DataAccessExtensions.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class TODSOperation : uint8_t { opInsert = 1, opUpdate = 2, opDelete = 4 };

// A set of TODSOperation.
class TODSAllowOperations {
 public:
  TODSAllowOperations() = default;
  TODSAllowOperations(std::initializer_list<TODSOperation> operations) {
    for (TODSOperation operation : operations) bits_ |= static_cast<uint8_t>(operation);
  }
  bool Contains(TODSOperation operation) const { return (bits_ & static_cast<uint8_t>(operation)) != 0; }

 private:
  uint8_t bits_ = 0;
};

// A data set whose cached changes are written by statements given per kind of
// change, each kept prepared in a statement of its own; with a switch per kind
// of edit and a modified flag that raises an event when it changes.
class TOracleDataSetEx : public TOracleDataSet, public IModifiedFlag {
 public:
  explicit TOracleDataSetEx(TOracleSession* session = nullptr);
  ~TOracleDataSetEx() override;

  void SetSession(TOracleSession* session) override;
  void SetDebug(bool value) override;

  // The statement texts per action; a text of 10 characters or fewer counts as
  // absent. SQLCheck is kept and never run.
  TStringList SQLUpdate;
  TStringList SQLLock;
  TStringList SQLInsert;
  TStringList SQLDelete;
  TStringList SQLRefresh;
  TStringList SQLCheck;

  TOracleQuery& InsertQuery() { return *insertQuery_; }
  TOracleQuery& UpdateQuery() { return *updateQuery_; }
  TOracleQuery& DeleteQuery() { return *deleteQuery_; }
  TOracleQuery& LockQuery() { return *lockQuery_; }
  TOracleQuery& RefreshQuery() { return *refreshQuery_; }

  std::function<void(TOracleDataSetEx& sender)> OnIsModifiedChange;
  // After an insert or update statement, values the statement changed go back into the row.
  bool ReturnOutParamIntoField = false;
  TODSAllowOperations AllowOperations{TODSOperation::opInsert, TODSOperation::opUpdate, TODSOperation::opDelete};
  // Kept for the input controls of floating-point fields; no control is bound here.
  bool DisallowExponentSymbol = true;

  bool IsModified() const override { return isModified_; }
  // Raises OnIsModifiedChange only when the value changes.
  void SetIsModified(bool value) override;

  bool CanModify() const override;

 protected:
  bool ApplyRecord(char action, std::string& newRowId) override;

  void DoAfterOpen() override;
  void DoAfterClose() override;
  void DoBeforeInsert() override;
  void DoAfterInsert() override;
  void DoBeforeEdit() override;
  void DoAfterEdit() override;
  void DoAfterPost() override;
  void DoBeforeDelete() override;
  void DoAfterDelete() override;

 private:
  // The text and statement of an action letter; nullptr for an unknown letter.
  const TStringList* TextOf(char action) const;
  TOracleQuery* QueryOf(char action) const;
  // What is kept of each statement between the records it writes.
  struct StatementState {
    std::vector<int> fieldPositions;  // of its variables' fields, -1 for none
    // The stamps of its lines and of the lines they were set from, when last found the same text.
    std::optional<std::pair<uint64_t, uint64_t>> matchedStamps;
  };
  void PrepareStatement(TOracleQuery& query, const TStringList& text, StatementState& state);
  // The field variable `variable` of `query` takes its value from (nullptr for none):
  // found by name at a statement's first record, and at the others checked by name
  // where `positions` (of this query's variables) says it was.
  const TField* VariableField(const TOracleQuery& query, int variable, std::vector<int>& positions) const;
  void CheckAllowed(TODSOperation operation) const;

  std::unique_ptr<TOracleQuery> insertQuery_;
  std::unique_ptr<TOracleQuery> updateQuery_;
  std::unique_ptr<TOracleQuery> deleteQuery_;
  std::unique_ptr<TOracleQuery> lockQuery_;
  std::unique_ptr<TOracleQuery> refreshQuery_;
  bool isModified_ = false;
  std::map<const TOracleQuery*, StatementState> statements_;
};

// True when a statement text counts as present: longer than 10 characters.
bool StatementTextPresent(const TStringList& text);
