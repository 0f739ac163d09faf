#include "platform/registry/RegistryHive.h"

#include "core/CodePage.h"
#include "core/SystemErrorText.h"
#include "core/Text.h"
#include "core/WholeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>

namespace {

constexpr std::string_view kSignature = "Windows Registry Editor Version 5.00";
// The older export, in the ANSI code page of the Windows it came from.
constexpr std::string_view kAnsiSignature = "REGEDIT4";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
constexpr std::string_view kLineBreak = "\r\n";

bool SameName(std::string_view a, std::string_view b) { return SameText(a, b); }

// ---- writing ----

bool NeedsHexForm(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string HexByte(unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

// A string with line breaks or other control characters cannot stand between
// quotes in a ".reg" file; regedit's own form for it is hex(1), UTF-16LE with the
// terminating zero.
std::string HexStringForm(std::string_view text) {
  std::u16string units;
  for (char32_t c : DecodeUtf8(text)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (c >> 10));
      units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  units += u'\0';
  std::string out = "hex(1):";
  for (size_t i = 0; i < units.size(); ++i) {
    if (i > 0) out += ',';
    out += HexByte(units[i] & 0xFF) + ',' + HexByte(units[i] >> 8);
  }
  return out;
}

std::string FormatData(const TRegValue& value) {
  if (value.type == TRegDataType::rdInteger) {
    std::string digits;
    for (int shift = 24; shift >= 0; shift -= 8) digits += HexByte((value.dword >> shift) & 0xFF);
    return "dword:" + digits;
  }
  return NeedsHexForm(value.text) ? HexStringForm(value.text) : Quoted(value.text);
}

void FormatKey(const TRegKey& key, const std::string& fullPath, std::string& out) {
  out += kLineBreak;
  out += "[" + fullPath + "]";
  out += kLineBreak;
  for (const TRegValue& value : key.Values()) {
    out += (value.name.empty() ? std::string("@") : Quoted(value.name)) + "=" + FormatData(value);
    out += kLineBreak;
  }
  for (const auto& subKey : key.SubKeys()) FormatKey(*subKey, fullPath + "\\" + subKey->Name(), out);
}

// ---- reading ----

// UTF-16 code units to UTF-8; a lone surrogate is refused (nullopt).
std::optional<std::string> Utf16ToUtf8(const std::u16string& units) {
  std::u32string codePoints;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] >= 0xE000) return std::nullopt;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      return std::nullopt;
    }
    codePoints += unit;
  }
  return EncodeUtf8(codePoints);
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8));
  }
  return units;
}

class THiveParser {
 public:
  THiveParser(std::string_view bytes, const std::string& fileName) : fileName_(fileName) { Decode(bytes); }

  std::unique_ptr<TRegKey> Parse() {
    auto root = std::make_unique<TRegKey>(std::string(kRootName));
    TRegKey* current = nullptr;
    bool signatureSeen = false;
    std::string line;
    while (NextLine(line)) {
      std::string_view trimmed = TrimView(line);
      if (trimmed.empty() || trimmed.front() == ';') continue;
      if (!signatureSeen) {
        if (trimmed != kSignature && trimmed != kAnsiSignature) FailSignature();
        signatureSeen = true;
      } else if (trimmed.front() == '[') {
        current = &OpenHeaderKey(*root, trimmed);
      } else {
        if (current == nullptr) Fail("значення перед першим ключем");
        current->SetValue(ParseValueLine(trimmed));
      }
    }
    if (!signatureSeen) FailSignature();
    return root;
  }

 private:
  // The file's text as UTF-8, by its byte-order mark or its first line.
  void Decode(std::string_view bytes) {
    lineNumber_ = 1;  // what is wrong with the whole text is said of its first line
    const bool littleEndian = StartsWith(bytes, "\xFF\xFE"), bigEndian = StartsWith(bytes, "\xFE\xFF");
    if (littleEndian || bigEndian) {
      if (bytes.size() % 2 != 0) Fail("текст UTF-16 з непарною кількістю байтів");
      std::optional<std::string> text = Utf16ToUtf8(Utf16Units(bytes.substr(2), bigEndian));
      if (!text) Fail("текст UTF-16 з непарним сурогатом");
      text_ = std::move(*text);
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
      text_ = bytes.substr(3);
    } else if (StartsWith(bytes, kAnsiSignature)) {
      text_ = ToUtf8(bytes, CodePage::Windows1251);
    } else {
      text_ = bytes;
    }
    lineNumber_ = 0;
  }

  [[noreturn]] void FailSignature() const {
    Fail("файл не починається з \"" + std::string(kSignature) + "\" або \"" + std::string(kAnsiSignature) + "\"");
  }

  static std::string_view TrimView(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
  }

  bool NextLine(std::string& line) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    line.assign(text_.substr(position_, end - position_));
    position_ = end + 1;
    ++lineNumber_;
    return true;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw ERegistryFileError("Файл реєстру " + fileName_ + ", рядок " + std::to_string(lineNumber_) + ": " + what);
  }

  TRegKey& OpenHeaderKey(TRegKey& root, std::string_view header) {
    if (header.back() != ']') Fail("рядок ключа без закривальної \"]\"");
    std::string_view path = header.substr(1, header.size() - 2);
    if (StartsWith(path, "-")) Fail("вилучення ключів не можуть бути частиною реєстру");
    std::vector<std::string> parts = SplitKeyPath(path);
    if (parts.empty() || !SameName(parts.front(), kRootName)) Fail("ключ поза " + std::string(kRootName));
    TRegKey* key = &root;
    for (size_t i = 1; i < parts.size(); ++i) {
      TRegKey* next = key->FindSubKey(parts[i]);
      key = next != nullptr ? next : &key->AddSubKey(parts[i]);
    }
    return *key;
  }

  // Reads a quoted text from `text` at `pos`, moving `pos` past the closing quote.
  std::string ReadQuoted(std::string_view text, size_t& pos) const {
    if (pos >= text.size() || text[pos] != '"') Fail("очікувався текст у лапках");
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
      char c = text[pos];
      if (c == '"') {
        ++pos;
        return out;
      }
      if (c == '\\' && pos + 1 < text.size()) c = text[++pos];
      out += c;
    }
    Fail("текст у лапках без закривальної лапки");
  }

  TRegValue ParseValueLine(std::string_view line) {
    TRegValue value;
    size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else {
      value.name = ReadQuoted(line, pos);
    }
    if (pos >= line.size() || line[pos] != '=') Fail("після назви значення очікувався \"=\"");
    std::string_view data = TrimView(line.substr(pos + 1));
    if (StartsWith(data, "\"")) {
      size_t dataPos = 0;
      value.text = ReadQuoted(data, dataPos);
      if (dataPos != data.size()) Fail("текст після закривальної лапки");
    } else if (StartsWith(data, "dword:")) {
      value.type = TRegDataType::rdInteger;
      value.dword = ParseDword(data.substr(6));
    } else if (StartsWith(data, "hex(1):")) {
      value.text = ParseHexString(data.substr(7));
    } else {
      Fail("значення типу, якого програма не зберігає (лише рядок і dword)");
    }
    return value;
  }

  uint32_t ParseDword(std::string_view digits) const {
    if (digits.size() != 8) Fail("dword потребує 8 шістнадцяткових цифр");
    uint32_t result = 0;
    for (char c : digits) result = (result << 4) | HexDigit(c);
    return result;
  }

  uint32_t HexDigit(char c) const {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    Fail("не шістнадцяткова цифра: \"" + std::string(1, c) + "\"");
  }

  // hex(1) bytes, continued over lines ending in "\" as regedit wraps them.
  std::string ParseHexString(std::string_view first) {
    std::string bytesText(first);
    std::string line;
    while (!bytesText.empty() && bytesText.back() == '\\') {
      bytesText.pop_back();
      if (!NextLine(line)) Fail("шістнадцяткові дані продовжуються за кінцем файлу");
      bytesText += TrimView(line);
    }
    std::string bytes;
    std::stringstream stream(bytesText);
    std::string item;
    while (std::getline(stream, item, ',')) {
      std::string_view byte = TrimView(item);
      if (byte.size() != 2) Fail("шістнадцятковий байт потребує двох цифр");
      bytes.push_back(static_cast<char>((HexDigit(byte[0]) << 4) | HexDigit(byte[1])));
    }
    if (bytes.size() % 2 != 0) Fail("текст UTF-16 з непарною кількістю байтів");
    std::u16string units = Utf16Units(bytes, false);
    if (!units.empty() && units.back() == u'\0') units.pop_back();
    std::optional<std::string> text = Utf16ToUtf8(units);
    if (!text) Fail("текст UTF-16 з непарним сурогатом");
    return *text;
  }

  std::string text_;
  std::string fileName_;
  size_t position_ = 0;
  int lineNumber_ = 0;
};

[[noreturn]] void FailIo(const std::string& what, const std::filesystem::path& file) {
  throw ERegistryError("Не вдалося " + what + " файл реєстру " + file.string() + ": " + SystemErrorText(errno));
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// Holds the exclusive lock on a hive's companion lock file while it lives.
class THiveLock {
 public:
  explicit THiveLock(const std::filesystem::path& hiveFile) {
    std::filesystem::path lockFile = hiveFile;
    lockFile += ".lock";
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) FailIo("create the lock of", hiveFile);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int lockError = errno;
      ::close(fd_);
      errno = lockError;
      FailIo("lock", hiveFile);
    }
  }
  ~THiveLock() { ::close(fd_); }
  THiveLock(const THiveLock&) = delete;
  THiveLock& operator=(const THiveLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

TRegKey* TRegKey::FindSubKey(std::string_view name) const {
  for (const auto& key : subKeys_)
    if (SameName(key->Name(), name)) return key.get();
  return nullptr;
}

TRegKey& TRegKey::AddSubKey(const std::string& name) {
  if (NeedsHexForm(name) || name.find_first_of("[]") != std::string::npos)
    throw ERegistryError("Неприпустима назва ключа реєстру '" + name + "'");
  subKeys_.push_back(std::make_unique<TRegKey>(name));
  return *subKeys_.back();
}

bool TRegKey::RemoveSubKey(std::string_view name) {
  auto it =
      std::find_if(subKeys_.begin(), subKeys_.end(), [&](const auto& key) { return SameName(key->Name(), name); });
  if (it == subKeys_.end()) return false;
  subKeys_.erase(it);
  return true;
}

TRegValue* TRegKey::FindValue(std::string_view name) {
  for (TRegValue& value : values_)
    if (SameName(value.name, name)) return &value;
  return nullptr;
}

const TRegValue* TRegKey::FindValue(std::string_view name) const { return const_cast<TRegKey*>(this)->FindValue(name); }

void TRegKey::SetValue(TRegValue value) {
  if (TRegValue* existing = FindValue(value.name)) {
    *existing = std::move(value);
  } else {
    values_.push_back(std::move(value));
  }
}

bool TRegKey::RemoveValue(std::string_view name) {
  auto it = std::find_if(values_.begin(), values_.end(), [&](const TRegValue& v) { return SameName(v.name, name); });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::unique_ptr<TRegKey> NewHive() {
  auto root = std::make_unique<TRegKey>(std::string(kRootName));
  root->AddSubKey("Software").AddSubKey("ODBC").AddSubKey("ODBC.INI").AddSubKey("ODBC Data Sources");
  return root;
}

std::unique_ptr<TRegKey> LoadHive(const std::filesystem::path& file) {
  // Whether the file is missing is told by the open itself: a later look could see
  // the file another run has made meanwhile and turn "no hive yet" into an error.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return NewHive();
    FailIo("прочитати", file);
  }
  std::string bytes;
  char block[8192];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int readError = errno;
      ::close(fd);
      errno = readError;
      FailIo("прочитати", file);
    }
    if (n == 0) break;
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  // An empty file holds no keys of its own: the hive a new user has.
  if (bytes.empty()) return NewHive();
  return ParseHive(bytes, file.string());
}

std::unique_ptr<TRegKey> ParseHive(std::string_view bytes, const std::string& fileName) {
  return THiveParser(bytes, fileName).Parse();
}

std::string FormatHive(const TRegKey& root) {
  std::string out(kSignature);
  out += kLineBreak;
  FormatKey(root, std::string(kRootName), out);
  return out;
}

void UpdateHive(const std::filesystem::path& file, const std::function<bool(TRegKey& root)>& change) {
  std::error_code error;
  std::filesystem::create_directories(FolderOf(file), error);
  const THiveLock lock(file);
  std::unique_ptr<TRegKey> root = LoadHive(file);
  if (change(*root)) SaveHive(*root, file);
}

void SaveHive(const TRegKey& root, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(FolderOf(file), error);
  // The registry file is the user's alone; what a run killed while writing it left
  // beside it, the next write removes.
  try {
    ReplaceFileWhole(file, FormatHive(root), 0600);
  } catch (const Exception& failure) {
    throw ERegistryError(failure.what());
  }
}
