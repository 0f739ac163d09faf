#pragma once

#include "core/Variant.h"
#include "platform/doa/OracleSession.h"
#include "shared/DataAccessExtensions.h"

#include <string>
#include <vector>

// The variables of the last statement run by ExecSQL, with their values.
class TSessionParams {
 public:
  struct Entry {
    std::string Name;  // upper case, without the colon
    Variant Value;
  };

  int Count() const { return static_cast<int>(entries_.size()); }
  const Entry& operator[](int index) const { return entries_.at(static_cast<size_t>(index)); }
  // -1 when there is no entry of that name (compared without regard to case).
  int IndexOf(const std::string& name) const;
  // Null when there is no entry of that name.
  Variant ValueOf(const std::string& name) const;

  void Clear() { entries_.clear(); }
  void Add(const std::string& name) { entries_.push_back({name, Variant::Null()}); }
  void SetValue(int index, const Variant& value) { entries_.at(static_cast<size_t>(index)).Value = value; }

 private:
  std::vector<Entry> entries_;
};

// The program's one database session: runs any statement or block given as text
// with values for its variables, keeps those variables after execution, and
// shows statements under debugging in the program's own display.
class TOracleSessionEx : public TOracleSession, public IDebugSwitch {
 public:
  // Installs the program's statement display for the whole process.
  TOracleSessionEx();

  // Statements run through ExecSQL and the query helpers are shown before they run.
  bool Debug = false;
  // A stored setting; nothing depends on it.
  bool DebugChild = false;
  TSessionParams Params;

  // Runs `text` once. Every variable of the text is declared as text, null at
  // first. `values` go to the variables by position when there are exactly as
  // many as variables, otherwise they are read as name/value pairs (names that
  // are no variable of the text are passed over). `result` is the value after
  // execution of the variable RESULT, null when the text has none. Database
  // errors pass on unchanged.
  void ExecSQL(const std::string& text, const std::vector<Variant>& values, Variant& result);
  void ExecSQL(const std::string& text, const std::vector<Variant>& values = {});

  bool DebugStatements() const override { return Debug; }
};
