#include "shared/cStringsComponent.h"

#include "core/Errors.h"
#include "core/Text.h"

namespace {

bool IsDelimiter(char32_t c) {
  static const std::u32string delimiters = U"; =-)(*/:\r\n";
  return delimiters.find(c) != std::u32string::npos;
}

// Index of the first delimiter at or after `start`, or npos.
size_t FindDelimiter(const std::u32string& text, size_t start) {
  for (size_t i = start; i < text.size(); ++i)
    if (IsDelimiter(text[i])) return i;
  return std::u32string::npos;
}

}  // namespace

TStringsComponent::NamedParam* TStringsComponent::Find(const std::string& name) {
  for (NamedParam& entry : params_)
    if (SameText(entry.name, name)) return &entry;
  return nullptr;
}

void TStringsComponent::PrepareParams() {
  params_.clear();
  // The ";" appended at the end guarantees every name a delimiter.
  const std::u32string text = DecodeUtf8(strings_.Text() + ";");
  size_t colon = text.find(U':');
  while (colon != std::u32string::npos) {
    const size_t end = FindDelimiter(text, colon + 1);
    if (end == std::u32string::npos) break;
    const std::string name = EncodeUtf8(text.substr(colon + 1, end - colon - 1));
    if (!name.empty()) {
      NamedParam* entry = Find(name);
      if (entry == nullptr) {
        params_.push_back({UpperText(name), std::make_unique<TStringsParam>()});
        entry = &params_.back();
      }
      entry->param->Positions.push_back(static_cast<int>(colon) + 1);
    }
    // A colon that ended the name begins the next one.
    colon = text.find(U':', end);
  }
}

TStringsParam& TStringsComponent::ParamByName(const std::string& name) {
  NamedParam* entry = Find(name);
  if (entry == nullptr) throw Exception("Param [" + name + "] not found.");
  return *entry->param;
}

void TStringsComponent::GetFinalText(std::string& text) const {
  std::u32string result = DecodeUtf8(strings_.Text());
  // Positions move as replacements change the length; work on copies so that the
  // parameters keep the positions of the text as written.
  std::vector<std::vector<int>> positions;
  for (const NamedParam& entry : params_) positions.push_back(entry.param->Positions);

  for (size_t p = 0; p < params_.size(); ++p) {
    const TStringsParam& param = *params_[p].param;
    if (param.Value.empty()) continue;
    const std::u32string value = DecodeUtf8(param.Value);
    const int nameLength = static_cast<int>(CharLength(params_[p].name));
    for (size_t k = 0; k < positions[p].size(); ++k) {
      const int at = positions[p][k];
      result.replace(static_cast<size_t>(at - 1), static_cast<size_t>(nameLength + 1), value);
      const int shift = static_cast<int>(value.size()) - nameLength - 1;
      for (auto& list : positions)
        for (int& position : list)
          if (position > at) position += shift;
    }
  }
  text = EncodeUtf8(result);
}
