#pragma once

#include "core/Errors.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The current user's registry: one hive file in the ".reg" export format (written
// as version 5.00 in UTF-8; read also as REGEDIT4 in Windows-1251 and as 5.00 in
// UTF-16 with its byte-order mark), keys with string and integer values. Every call reads the hive file afresh and
// every change writes it back at once, atomically, so several accessors in one
// process (or a crash in the middle of a write) never see a half-written hive.
//
// Key paths are written with backslashes and always start at the hive's root
// (HKEY_CURRENT_USER); a leading backslash is allowed and means the same.
// Key and value names are compared without regard to letter case.

// A registry call that cannot be done: wrong value type, no open key, a hive file
// that cannot be read or written.
class ERegistryError : public Exception {
 public:
  using Exception::Exception;
};

// A hive file whose text is not a registry export this program reads; the message
// names the file and the line, in Ukrainian. The file is left as it is.
class ERegistryFileError : public ERegistryError {
 public:
  using ERegistryError::ERegistryError;
};

// NELT3MARVA_REGISTRY when set, else $XDG_CONFIG_HOME/nelt3-marva/HKEY_CURRENT_USER.reg,
// else ~/.config/nelt3-marva/HKEY_CURRENT_USER.reg.
std::filesystem::path RegistryHivePath();

enum class TRegDataType : uint8_t { rdString, rdInteger };

class TRegistry {
 public:
  // The current user's hive at RegistryHivePath(), looked up now.
  TRegistry();
  explicit TRegistry(std::filesystem::path hiveFile);
  virtual ~TRegistry() = default;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  const std::filesystem::path& HiveFile() const { return hiveFile_; }

  // Makes `path` the current key; false when it does not exist and `canCreate` is
  // not set (the current key is then closed).
  virtual bool OpenKey(const std::string& path, bool canCreate);
  virtual void CloseKey();
  bool HasCurrentKey() const { return hasCurrentKey_; }
  // The current key's path without a leading backslash ("" for the root).
  const std::string& CurrentPath() const { return currentPath_; }

  bool KeyExists(const std::string& path) const;
  // Deletes the key with every key and value below it; false when it did not exist.
  virtual bool DeleteKey(const std::string& path);

  // Value operations on the current key; ERegistryError without one. The name ""
  // is the key's default value.
  bool ValueExists(const std::string& name) const;
  std::vector<std::string> GetValueNames() const;
  std::vector<std::string> GetKeyNames() const;
  // `defaultValue` only when the value is absent; ERegistryError when it is not a
  // string value.
  std::string ReadString(const std::string& name, const std::string& defaultValue = "") const;
  int32_t ReadInteger(const std::string& name, int32_t defaultValue = 0) const;
  virtual void WriteString(const std::string& name, const std::string& value);
  virtual void WriteInteger(const std::string& name, int32_t value);
  // False when there was no such value.
  virtual bool DeleteValue(const std::string& name);

 private:
  std::filesystem::path hiveFile_;
  std::string currentPath_;
  bool hasCurrentKey_ = false;
};
