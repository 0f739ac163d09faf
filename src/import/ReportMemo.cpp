#include "import/ReportMemo.h"

#include "core/CodePage.h"
#include "core/WholeFile.h"

std::vector<std::string> SplitMemoLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      lines.back().push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.emplace_back();
  }
  return lines;
}

void TReportMemo::Add(std::string_view text) {
  for (std::string& line : SplitMemoLines(text)) lines_.push_back(std::move(line));
}

std::string TReportMemo::FileBytes() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  return FromUtf8(text, CodePage::Windows1251);
}

void TReportMemo::SaveToFile(const std::filesystem::path& path) const { ReplaceFileWhole(path, FileBytes()); }
