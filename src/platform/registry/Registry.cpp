#include "platform/registry/Registry.h"

#include "platform/registry/RegistryHive.h"

#include <cstdlib>

namespace {

std::string JoinKeyPath(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "\\") + part;
  return path;
}

TRegKey* FindKey(TRegKey& root, const std::vector<std::string>& parts) {
  TRegKey* key = &root;
  for (const std::string& part : parts) {
    key = key->FindSubKey(part);
    if (key == nullptr) return nullptr;
  }
  return key;
}

std::string TypeLabel(TRegDataType type) { return type == TRegDataType::rdString ? "рядок" : "ціле число"; }

std::string ValueLabel(const std::string& name) { return name.empty() ? "(за замовчуванням)" : name; }

// The current key inside a freshly loaded hive; the key may have been deleted
// through another accessor since it was opened.
TRegKey& CurrentKey(TRegKey& root, bool hasCurrentKey, const std::string& currentPath) {
  if (!hasCurrentKey) throw ERegistryError("Не відкрито жодного ключа реєстру");
  TRegKey* key = FindKey(root, SplitKeyPath(currentPath));
  if (key == nullptr) throw ERegistryError("Ключа реєстру '" + currentPath + "' більше не існує");
  return *key;
}

const TRegValue* ValueOfType(const TRegKey& key, const std::string& name, TRegDataType type) {
  const TRegValue* value = key.FindValue(name);
  if (value != nullptr && value->type != type)
    throw ERegistryError("Неправильний тип даних для '" + ValueLabel(name) + "': воно містить " +
                         TypeLabel(value->type) + ", а не " + TypeLabel(type));
  return value;
}

}  // namespace

std::filesystem::path RegistryHivePath() {
  if (const char* file = std::getenv("NELT3MARVA_REGISTRY"); file != nullptr && *file != '\0') return file;
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    config = std::filesystem::path(home) / ".config";
  } else {
    throw ERegistryError("Не задано ні XDG_CONFIG_HOME, ні HOME: немає де зберігати файл реєстру");
  }
  return config / "nelt3-marva" / "HKEY_CURRENT_USER.reg";
}

TRegistry::TRegistry() : TRegistry(RegistryHivePath()) {}

TRegistry::TRegistry(std::filesystem::path hiveFile) : hiveFile_(std::move(hiveFile)) {}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  CloseKey();
  std::vector<std::string> parts = SplitKeyPath(path);
  if (FindKey(*LoadHive(hiveFile_), parts) == nullptr) {
    if (!canCreate) return false;
    UpdateHive(hiveFile_, [&](TRegKey& root) {
      TRegKey* key = &root;
      bool added = false;
      for (const std::string& part : parts) {
        TRegKey* next = key->FindSubKey(part);
        added = added || next == nullptr;
        key = next != nullptr ? next : &key->AddSubKey(part);
      }
      return added;
    });
  }
  currentPath_ = JoinKeyPath(parts);
  hasCurrentKey_ = true;
  return true;
}

void TRegistry::CloseKey() {
  currentPath_.clear();
  hasCurrentKey_ = false;
}

bool TRegistry::KeyExists(const std::string& path) const {
  std::unique_ptr<TRegKey> root = LoadHive(hiveFile_);
  return FindKey(*root, SplitKeyPath(path)) != nullptr;
}

bool TRegistry::DeleteKey(const std::string& path) {
  std::vector<std::string> parts = SplitKeyPath(path);
  if (parts.empty()) throw ERegistryError("Кореневий ключ реєстру не можна вилучити");
  std::string last = parts.back();
  parts.pop_back();
  bool deleted = false;
  UpdateHive(hiveFile_, [&](TRegKey& root) {
    TRegKey* parent = FindKey(root, parts);
    deleted = parent != nullptr && parent->RemoveSubKey(last);
    return deleted;
  });
  return deleted;
}

bool TRegistry::ValueExists(const std::string& name) const {
  std::unique_ptr<TRegKey> root = LoadHive(hiveFile_);
  return CurrentKey(*root, hasCurrentKey_, currentPath_).FindValue(name) != nullptr;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::unique_ptr<TRegKey> root = LoadHive(hiveFile_);
  std::vector<std::string> names;
  for (const TRegValue& value : CurrentKey(*root, hasCurrentKey_, currentPath_).Values()) names.push_back(value.name);
  return names;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::unique_ptr<TRegKey> root = LoadHive(hiveFile_);
  std::vector<std::string> names;
  for (const auto& key : CurrentKey(*root, hasCurrentKey_, currentPath_).SubKeys()) names.push_back(key->Name());
  return names;
}

std::string TRegistry::ReadString(const std::string& name, const std::string& defaultValue) const {
  std::unique_ptr<TRegKey> root = LoadHive(hiveFile_);
  const TRegValue* value = ValueOfType(CurrentKey(*root, hasCurrentKey_, currentPath_), name, TRegDataType::rdString);
  return value != nullptr ? value->text : defaultValue;
}

int32_t TRegistry::ReadInteger(const std::string& name, int32_t defaultValue) const {
  std::unique_ptr<TRegKey> root = LoadHive(hiveFile_);
  const TRegValue* value = ValueOfType(CurrentKey(*root, hasCurrentKey_, currentPath_), name, TRegDataType::rdInteger);
  return value != nullptr ? static_cast<int32_t>(value->dword) : defaultValue;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  UpdateHive(hiveFile_, [&](TRegKey& root) {
    CurrentKey(root, hasCurrentKey_, currentPath_).SetValue(TRegValue{name, TRegDataType::rdString, value, 0});
    return true;
  });
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  UpdateHive(hiveFile_, [&](TRegKey& root) {
    CurrentKey(root, hasCurrentKey_, currentPath_)
        .SetValue(TRegValue{name, TRegDataType::rdInteger, "", static_cast<uint32_t>(value)});
    return true;
  });
}

bool TRegistry::DeleteValue(const std::string& name) {
  bool deleted = false;
  UpdateHive(hiveFile_, [&](TRegKey& root) {
    deleted = CurrentKey(root, hasCurrentKey_, currentPath_).RemoveValue(name);
    return deleted;
  });
  return deleted;
}
