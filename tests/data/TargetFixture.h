#pragma once

#include "RecordingUi.h"
#include "TempDir.h"
#include "data/OracleSessionEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The rows of a select, cells joined by "|", nulls as "<null>".
std::vector<std::string> RowsOf(TOracleSession& session, const std::string& select);

// A fresh embedded target file whose first user is MARVA (password "secret"),
// with an extended session logged on as MARVA.
class TargetTest : public ::testing::Test {
 protected:
  TargetTest();
  ~TargetTest() override;

  std::string ConnectString() const { return "embedded:" + path_; }
  // Logs `session` on to the target as `user`.
  void LogOn(TOracleSession& session, const std::string& user, const std::string& password);
  // Runs statements as MARVA and commits.
  void Run(const std::vector<std::string>& statements);
  // The rows of a select as MARVA.
  std::vector<std::string> Rows(const std::string& select) { return RowsOf(session_, select); }

  ScopedRecordingUi ui_;
  TempDir dir_;
  std::string path_;
  TOracleSessionEx session_;
};
