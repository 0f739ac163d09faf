#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A secret (a password) is overwritten before its memory is given back, so that no
// freed block and no core dump holds it.

// Overwrites every character `text` has room for and empties it.
void WipeText(std::string& text);

// A secret held once: wiped when it is wiped on purpose, taken over or destroyed.
class SecretText {
 public:
  SecretText() = default;
  // The parts joined in one block of their size, so that no block outgrown on the
  // way is freed holding a piece of the secret.
  explicit SecretText(std::initializer_list<std::string_view> parts);
  SecretText(SecretText&& other) noexcept { TakeOver(other); }
  SecretText& operator=(SecretText&& other) noexcept {
    Wipe();
    TakeOver(other);
    return *this;
  }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { Wipe(); }

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  void Wipe() { WipeText(text_); }

 private:
  // A short text sits inside the string itself and is copied, not handed over:
  // the other's room is wiped as well.
  void TakeOver(SecretText& other) {
    text_.swap(other.text_);
    other.Wipe();
  }

  std::string text_;
};
