#pragma once

#include <utility>

// Sets a flag for as long as it lives, then gives the flag back its value before.
class FlagSet {
 public:
  explicit FlagSet(bool& flag, bool value = true) : flag_(flag), before_(std::exchange(flag, value)) {}
  ~FlagSet() { flag_ = before_; }
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

 private:
  bool& flag_;
  bool before_;
};
