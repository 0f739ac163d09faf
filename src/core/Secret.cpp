#include "core/Secret.h"

#include <string.h>

void WipeText(std::string& text) {
  // explicit_bzero, unlike memset, is never left out as a store nobody reads.
  ::explicit_bzero(text.data(), text.capacity());
  text.clear();
}

SecretText::SecretText(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  text_.reserve(size);
  for (std::string_view part : parts) text_.append(part);
}
