#pragma once

#include <sql.h>

#include <stdexcept>
#include <string>
#include <vector>

// One diagnostic record of a handle, as SQLGetDiagRec hands it out.
struct TDiagnostic {
  std::string sqlState;
  int nativeError = 0;
  std::string message;
};

// A failure the driver itself reports (not the engine): an SQLSTATE of ODBC's and a
// message in ODBC's form, "[NELT3][Marva ODBC]...".
class EOdbcFailure : public std::runtime_error {
 public:
  EOdbcFailure(std::string sqlState, const std::string& text);
  const std::string& SqlState() const { return sqlState_; }

 private:
  std::string sqlState_;
};

// The SQLSTATE a server's driver reports with an ORA- code.
std::string SqlStateOfOra(int code);

// The driver's message prefix for what it says itself.
std::string DriverMessage(const std::string& text);

// The diagnostic area of a handle: cleared by every call on the handle except the
// diagnostic calls themselves.
class TDiagnosticArea {
 public:
  void Clear() { records_.clear(); }
  void Add(TDiagnostic record) { records_.push_back(std::move(record)); }
  void AddWarning(const std::string& sqlState, const std::string& text) { Add({sqlState, 0, DriverMessage(text)}); }
  const std::vector<TDiagnostic>& Records() const { return records_; }
  bool Empty() const { return records_.empty(); }

 private:
  std::vector<TDiagnostic> records_;
};
