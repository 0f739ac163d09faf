#pragma once

#include "TempDir.h"
#include "core/Variant.h"
#include "platform/doa/OracleSession.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A target made by CreateMarvaTarget on a real file, and sessions on it through
// the data-access layer.
class MarvaTargetTest : public ::testing::Test {
 protected:
  static constexpr const char* kPassword = "Secret-1";

  MarvaTargetTest();

  // A connected session of `user`.
  std::unique_ptr<TOracleSession> Connect(const std::string& user, const std::string& password = kPassword);
  // Runs one statement; the variables after execution. Each value is bound with
  // the type a data set field of its kind binds (texts and nulls as strings).
  std::map<std::string, Variant> Exec(TOracleSession& session, const std::string& text,
                                      const std::map<std::string, Variant>& values = {});
  // The rows of a select, cells joined by "|", nulls as "<null>".
  std::vector<std::string> Rows(TOracleSession& session, const std::string& text,
                                const std::map<std::string, Variant>& values = {});
  // The server's text a statement fails with ("" when it does not fail).
  std::string Error(TOracleSession& session, const std::string& text,
                    const std::map<std::string, Variant>& values = {});

  TempDir dir_;
  TMarvaTargetSettings settings_;
};
