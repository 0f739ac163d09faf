#include "core/Secret.h"

#include <string.h>

void WipeText(std::string& text) {
  // explicit_bzero, unlike memset, is never left out as a store nobody reads.
  ::explicit_bzero(text.data(), text.capacity());
  text.clear();
}
