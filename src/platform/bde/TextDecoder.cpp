#include "platform/bde/TextDecoder.h"

#include "core/CodePage.h"
#include "core/Errors.h"
#include "platform/bde/EngineErrors.h"

#include <iconv.h>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Language driver marks as FoxPro and dBase write them.
struct Mark {
  uint8_t mark;
  const char* name;
};

const char* const kCp866 = CodePageName(CodePage::Cp866);
const char* const kCp1251 = CodePageName(CodePage::Windows1251);

const Mark kMarks[] = {
    {0x01, "CP437"},
    {0x02, "CP850"},
    {0x03, "CP1252"},
    {0x04, "MACINTOSH"},
    {0x08, "CP865"},
    {0x09, "CP437"},
    {0x0A, "CP850"},
    {0x0B, "CP437"},
    {0x0D, "CP437"},
    {0x0E, "CP850"},
    {0x0F, "CP437"},
    {0x10, "CP850"},
    {0x11, "CP437"},
    {0x12, "CP850"},
    {0x13, "CP932"},
    {0x14, "CP850"},
    {0x15, "CP437"},
    {0x16, "CP850"},
    {0x17, "CP865"},
    {0x18, "CP437"},
    {0x19, "CP437"},
    {0x1A, "CP850"},
    {0x1B, "CP437"},
    {0x1C, "CP863"},
    {0x1D, "CP850"},
    {0x1F, "CP852"},
    {0x22, "CP852"},
    {0x23, "CP852"},
    {0x24, "CP860"},
    {0x25, "CP850"},
    {0x26, kCp866},
    {0x37, "CP850"},
    {0x40, "CP852"},
    {0x4D, "CP936"},
    {0x4E, "CP949"},
    {0x4F, "CP950"},
    {0x50, "CP874"},
    {0x57, "CP1252"},
    {0x58, "CP1252"},
    {0x59, "CP1252"},
    {0x64, "CP852"},
    {0x65, kCp866},
    {0x66, "CP865"},
    {0x67, "CP861"},
    {0x6A, "CP737"},
    {0x6B, "CP857"},
    {0x6C, "CP863"},
    {0x78, "CP950"},
    {0x79, "CP949"},
    {0x7A, "CP936"},
    {0x7B, "CP932"},
    {0x7C, "CP874"},
    {0x7D, "CP1255"},
    {0x7E, "CP1256"},
    {0x86, "CP737"},
    {0x87, "CP852"},
    {0x88, "CP857"},
    {0x96, "MAC-CYRILLIC"},
    {0x97, "MAC-CENTRALEUROPE"},
    {0x98, "MACGREEK"},
    {0xC8, "CP1250"},
    {0xC9, kCp1251},
    {0xCA, "CP1254"},
    {0xCB, "CP1253"},
    {0xCC, "CP1257"},
};

bool IsDoubleByte(const std::string& name) {
  return name == "CP932" || name == "CP936" || name == "CP949" || name == "CP950";
}

struct Converter {
  explicit Converter(iconv_t converter) : cd(converter) {}
  ~Converter() { iconv_close(cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t cd;
  std::mutex lock;
};

// Double-byte pages keep one converter each; they are rare enough that a lock
// around it costs nothing worth measuring.
Converter& ConverterFor(const std::string& name) {
  static std::mutex mapLock;
  static std::map<std::string, std::unique_ptr<Converter>> converters;
  std::lock_guard guard(mapLock);
  auto& slot = converters[name];
  if (!slot) slot = std::make_unique<Converter>(iconv_open("UTF-8", name.c_str()));
  return *slot;
}

}  // namespace

TextDecoder::TextDecoder(std::string name) : name_(std::move(name)), singleByte_(!IsDoubleByte(name_)) {
  iconv_t cd = iconv_open("UTF-8", name_.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw EDBEngineError(kErrCorruptTable, "Бібліотека C не має перетворювача для кодової сторінки " + name_);
  for (int b = 0; b < 256 && singleByte_; ++b) {
    char in = static_cast<char>(b);
    char* inPtr = &in;
    char* outPtr = utf8_[b];
    size_t inLeft = 1;
    size_t outLeft = 3;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      // A byte the code page leaves unassigned stays visible as U+FFFD.
      std::char_traits<char>::copy(utf8_[b], "\xEF\xBF\xBD", 3);
      length_[b] = 3;
    } else {
      length_[b] = static_cast<uint8_t>(3 - outLeft);
    }
  }
  iconv_close(cd);
}

const TextDecoder& TextDecoder::ForName(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TextDecoder>> decoders;
  std::lock_guard guard(lock);
  auto& slot = decoders[name];
  if (!slot) slot = std::make_unique<TextDecoder>(name);
  return *slot;
}

namespace {

bool IsAscii(std::string_view bytes) {
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

}  // namespace

size_t TextDecoder::DecodeSingleByte(std::string_view bytes, char* out) const {
  char* o = out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      *o++ = c;
    } else {
      std::memcpy(o, utf8_[b], 3);  // the table rows are padded to 4 bytes
      o += length_[b];
    }
  }
  return static_cast<size_t>(o - out);
}

void TextDecoder::Decode(std::string_view bytes, std::string& out) const {
  if (IsAscii(bytes)) {
    out.assign(bytes);
    return;
  }
  if (singleByte_) {
    // Field values are short: decode on the stack and copy once, rather than
    // zero-filling a string three times the size first.
    constexpr size_t kStackBytes = 1024;
    if (bytes.size() <= kStackBytes) {
      char buffer[kStackBytes * 3];
      out.assign(buffer, DecodeSingleByte(bytes, buffer));
    } else {
      out.resize(bytes.size() * 3);
      out.resize(DecodeSingleByte(bytes, out.data()));
    }
    return;
  }
  Converter& converter = ConverterFor(name_);
  std::lock_guard guard(converter.lock);
  iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
  std::string input(bytes);
  out.resize(bytes.size() * 4 + 4);
  char* inPtr = input.data();
  size_t inLeft = input.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter.cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    // An invalid or cut sequence: show one replacement character and go on.
    if (outLeft < 3) break;
    std::char_traits<char>::copy(outPtr, "\xEF\xBF\xBD", 3);
    outPtr += 3;
    outLeft -= 3;
    ++inPtr;
    --inLeft;
  }
  out.resize(out.size() - outLeft);
}

std::optional<std::string> CodePageOfMark(uint8_t mark) {
  for (const Mark& m : kMarks)
    if (m.mark == mark) return std::string(m.name);
  return std::nullopt;
}
