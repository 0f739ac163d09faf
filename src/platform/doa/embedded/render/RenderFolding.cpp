#include "platform/doa/embedded/render/RenderFolding.h"

#include "core/Text.h"
#include "platform/doa/embedded/values/DatabaseCharset.h"

#include <algorithm>
#include <string_view>

namespace {

// The code chr gives a character for the same way at run time: a whole number
// whose character is no NUL (a literal cannot hold it).
std::optional<int64_t> CharacterCode(const std::string& digits) {
  if (digits.empty() || digits.size() > 7) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const int64_t code = std::stoll(digits);
  if (code % 256 == 0) return std::nullopt;
  return code;
}

}  // namespace

std::optional<std::string> KnownConcatPiece(const Expr& piece) {
  if (piece.kind == ExprKind::Null) return std::string();
  if (piece.kind == ExprKind::String) return piece.text;
  if (piece.kind != ExprKind::Call || piece.names.size() != 1 || piece.names[0] != "CHR" || piece.args.size() != 1 ||
      piece.args[0]->kind != ExprKind::Number)
    return std::nullopt;
  const std::optional<int64_t> code = CharacterCode(piece.args[0]->text);
  if (!code) return std::nullopt;
  return DatabaseCharacter(*code);
}

bool IsRowIndependentFunction(const std::string& name) {
  static constexpr std::string_view kFunctions[] = {
      "ABS",   "ADD_MONTHS", "ASCII",          "CEIL",  "CHR",      "COALESCE", "CONCAT",  "DECODE",
      "FLOOR", "GREATEST",   "INITCAP",        "INSTR", "LAST_DAY", "LEAST",    "LENGTH",  "LOWER",
      "LPAD",  "LTRIM",      "MONTHS_BETWEEN", "MOD",   "NULLIF",   "NVL",      "NVL2",    "REPLACE",
      "ROUND", "RPAD",       "RTRIM",          "SIGN",  "SUBSTR",   "TO_CHAR",  "TO_DATE", "TO_NUMBER",
      "TRIM",  "TRUNC",      "UPPER"};
  return std::find(std::begin(kFunctions), std::end(kFunctions), name) != std::end(kFunctions);
}
