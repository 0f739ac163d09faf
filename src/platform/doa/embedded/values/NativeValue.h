#pragma once

#include "core/Variant.h"
#include "platform/doa/embedded/values/Functions.h"
#include "platform/doa/embedded/values/OraType.h"

#include <memory>
#include <string>
#include <vector>

// A PL/SQL expression whose rendered select is nothing but pure ora_* functions
// and coalesce over its parameters and whole-number or text literals (to_date(:x),
// to_date(:x) + 1, nvl(trim(v), 'x')...): its value is worked out without stepping
// SQLite, through the very bodies SQLite would call, with the values converted on
// the way in and out as SQLite converts them.
class NativeValue {
 public:
  // Null for a select of any other shape.
  static std::unique_ptr<NativeValue> FromSelect(const std::string& sql);

  // The value the select's one column gives as `type`. Throws whatever a function
  // throws, and for a result SQLite alone would read: the caller lets SQLite decide then.
  Variant Evaluate(SessionState& state, const std::vector<Variant>& params, const OraType& type) const;

  struct Node {
    enum class Kind { Param, Literal, Function, Coalesce } kind = Kind::Literal;
    size_t param = 0;
    Variant literal;
    OracleFunctionBody body = nullptr;
    std::vector<Node> args;
  };

 private:
  explicit NativeValue(Node root) : root_(std::move(root)) {}
  Node root_;
};
