#include "core/StringList.h"

#include "core/Errors.h"
#include "core/Text.h"

#include <atomic>

TStringList::TStringList(std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) Add(line);
}

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw Exception("Номер у списку поза межами (" + std::to_string(index) + ")");
  return lines_[static_cast<size_t>(index)].text;
}

void TStringList::Set(int index, const std::string& text) {
  (void)(*this)[index];
  lines_[static_cast<size_t>(index)].text = text;
  Changed();
}

int64_t TStringList::Object(int index) const {
  (void)(*this)[index];
  return lines_[static_cast<size_t>(index)].object;
}

void TStringList::AddObject(const std::string& text, int64_t object) {
  lines_.push_back({text, object});
  Changed();
}

void TStringList::Delete(int index) {
  (void)(*this)[index];
  lines_.erase(lines_.begin() + index);
  Changed();
}

int TStringList::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(lines_[static_cast<size_t>(i)].text, text)) return i;
  return -1;
}

std::string TStringList::Name(int index) const {
  const std::string& line = (*this)[index];
  return line.substr(0, line.find('='));
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& line = (*this)[index];
  const size_t eq = line.find('=');
  return eq == std::string::npos ? "" : line.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = lines_[static_cast<size_t>(i)].text;
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name)) return i;
  }
  return -1;
}

std::string TStringList::Value(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? "" : ValueFromIndex(index);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
  } else if (index >= 0) {
    Set(index, name + "=" + value);
  } else {
    Add(name + "=" + value);
  }
}

void TStringList::Changed() {
  static std::atomic<uint64_t> lastStamp{0};
  joined_.reset();
  stamp_ = ++lastStamp;
}

const std::string& TStringList::Text() const {
  if (!joined_) {
    joined_.emplace();
    for (const Line& line : lines_) joined_->append(line.text).append("\r\n");
  }
  return *joined_;
}

void TStringList::SetText(const std::string& text) {
  // Split before anything is cleared: `text` may be this list's own Text().
  std::vector<Line> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back({std::move(line), 0});
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back({std::move(line), 0});
  lines_ = std::move(lines);
  Changed();
}

std::vector<std::string> TStringList::Lines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& line : lines_) out.push_back(line.text);
  return out;
}
