#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The lines a memo shows for `text`: one per line break plus the last, so a text
// that ends in a break leaves an empty line after it, and "" is one empty line.
// CR LF, LF and CR all break.
std::vector<std::string> SplitMemoLines(std::string_view text);

// The run report as the result page shows it: lines appended, never cleared, so
// the reports of repeated runs of a session stay one below the other.
class TReportMemo {
 public:
  void Add(std::string_view text);
  const std::vector<std::string>& Lines() const { return lines_; }
  // Every line followed by CR LF, in Windows-1251 (a character it lacks becomes "?").
  std::string FileBytes() const;
  // Writes FileBytes to `path` whole or not at all (ReplaceFileWhole): a link of
  // that name is replaced, never written through. Exception when it cannot.
  void SaveToFile(const std::filesystem::path& path) const;

 private:
  std::vector<std::string> lines_;
};
