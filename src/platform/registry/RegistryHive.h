#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

// The in-memory tree of one hive file and its ".reg" text form.

struct TRegValue {
  std::string name;
  TRegDataType type = TRegDataType::rdString;
  std::string text;
  uint32_t dword = 0;
};

class TRegKey {
 public:
  explicit TRegKey(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  std::vector<TRegValue>& Values() { return values_; }
  const std::vector<TRegValue>& Values() const { return values_; }
  const std::vector<std::unique_ptr<TRegKey>>& SubKeys() const { return subKeys_; }

  TRegKey* FindSubKey(std::string_view name) const;
  TRegKey& AddSubKey(const std::string& name);
  bool RemoveSubKey(std::string_view name);
  TRegValue* FindValue(std::string_view name);
  const TRegValue* FindValue(std::string_view name) const;
  // Replaces the value of that name, or appends it.
  void SetValue(TRegValue value);
  bool RemoveValue(std::string_view name);

 private:
  std::string name_;
  std::vector<TRegValue> values_;
  std::vector<std::unique_ptr<TRegKey>> subKeys_;
};

// The parts of a key path, empty parts (leading, doubled or trailing backslashes) left out.
std::vector<std::string> SplitKeyPath(std::string_view path);

// A hive as a new user has it: only the ODBC data source list key.
std::unique_ptr<TRegKey> NewHive();

// The hive in `file`, or NewHive() when the file does not exist or is empty;
// ERegistryFileError naming the file and line when the text is not a hive we can read.
std::unique_ptr<TRegKey> LoadHive(const std::filesystem::path& file);
// `bytes` as a file holds them: "Windows Registry Editor Version 5.00" in UTF-8
// (with or without its byte-order mark) or UTF-16 (little or big endian, with its
// mark), or "REGEDIT4" in the Windows ANSI code page, Windows-1251 here.
std::unique_ptr<TRegKey> ParseHive(std::string_view bytes, const std::string& fileName);

// Reads the hive, lets `change` change it and, when it says it did (returns true),
// saves it, all under an exclusive advisory lock (flock) on the companion file
// `file` + ".lock", so that processes and threads changing one hive at once never
// lose each other's changes. Readers need no lock: a save replaces the file whole.
void UpdateHive(const std::filesystem::path& file, const std::function<bool(TRegKey& root)>& change);

// Writes the hive through a temporary file in the same folder, synced and renamed
// over the old one, so the file always holds either the old or the new hive.
void SaveHive(const TRegKey& root, const std::filesystem::path& file);
std::string FormatHive(const TRegKey& root);
