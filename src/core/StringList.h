#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// An ordered list of text lines, each with an integer slot (a record key in the
// name/key lists). Lines of the form name=value are read by name, compared
// without regard to letter case (Latin and Cyrillic).
class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines);
  // A copy holds the same lines under the same stamp; a list is never moved from
  // (it would keep its stamp with no lines), it is copied.
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;

  int Count() const { return static_cast<int>(lines_.size()); }
  bool IsEmpty() const { return lines_.empty(); }
  const std::string& operator[](int index) const;
  void Set(int index, const std::string& text);
  int64_t Object(int index) const;

  void Add(const std::string& text) { AddObject(text, 0); }
  void AddObject(const std::string& text, int64_t object);
  void Delete(int index);
  void Clear() {
    lines_.clear();
    Changed();
  }
  // First line equal to `text` without regard to case, or -1.
  int IndexOf(const std::string& text) const;

  // The part before the first "=" (the whole line when it has none).
  std::string Name(int index) const;
  // The part after the first "=" ("" when the line has none).
  std::string ValueFromIndex(int index) const;
  int IndexOfName(const std::string& name) const;
  // The value of the first line named `name`; "" when there is none.
  std::string Value(const std::string& name) const;
  // Replaces the value of the first line named `name` or appends a line; an empty
  // value removes the line.
  void SetValue(const std::string& name, const std::string& value);

  // Lines joined by CR LF, each line followed by one; valid until the list changes.
  const std::string& Text() const;
  // Splits at CR LF, LF or CR; a last line without a break counts.
  void SetText(const std::string& text);

  std::vector<std::string> Lines() const;

  // The lines as they are now: lists (or one list at two times) with the same stamp
  // hold the same lines, so that a long text need not be compared to be known unchanged.
  // Every change makes a stamp no list in the process had before.
  uint64_t Stamp() const { return stamp_; }

 private:
  void Changed();

  struct Line {
    std::string text;
    int64_t object = 0;
  };
  std::vector<Line> lines_;
  // Text() as last joined: a statement's text is asked for once per row written.
  mutable std::optional<std::string> joined_;
  uint64_t stamp_ = 0;  // 0: no line was ever added
};
