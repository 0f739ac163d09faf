#pragma once

#include "import/uNeltMarvaTypes.h"

#include <string>
#include <vector>

// A report sink for tests: every entry as it came, summaries marked as such.
class TReportRecorder : public IExpImpMessager {
 public:
  void AddMessage(const std::string& text) override { entries.push_back(text); }
  void AddSummary(const std::string& text) override { entries.push_back("summary: " + text); }
  std::string GetSourceBaseName() override { return baseName; }

  std::vector<std::string> entries;
  std::string baseName;
};
