#include "platform/doa/embedded/values/DatabaseCharset.h"

#include "core/CodePage.h"
#include "core/Text.h"

std::string DatabaseCharacter(int64_t code) {
  const char byte = static_cast<char>(((code % 256) + 256) % 256);
  return ToUtf8(std::string_view(&byte, 1), CodePage::Windows1251);
}

std::optional<int64_t> DatabaseCode(std::string_view text) {
  const std::u32string characters = DecodeUtf8(text);
  if (characters.empty()) return std::nullopt;
  std::string first;
  AppendUtf8(first, characters[0]);
  return static_cast<unsigned char>(FromUtf8(first, CodePage::Windows1251)[0]);
}
