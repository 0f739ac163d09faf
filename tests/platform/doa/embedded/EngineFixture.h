#pragma once

#include "TempDir.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// A fresh engine file with the user MARVA (password "secret"), logged on.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();

  // Runs one statement or block; returns the variables after execution.
  std::map<std::string, Variant> Exec(const std::string& text, const std::map<std::string, Variant>& binds = {});
  // The rows of a select as text, cells joined by "|", nulls as "<null>".
  std::vector<std::string> Rows(const std::string& text, const std::map<std::string, Variant>& binds = {});
  // The "ORA-..." text a statement fails with ("" when it does not fail).
  std::string Error(const std::string& text, const std::map<std::string, Variant>& binds = {});

  TempDir dir_;
  std::string path_;
  std::unique_ptr<EmbeddedEngine> engine_;
};
