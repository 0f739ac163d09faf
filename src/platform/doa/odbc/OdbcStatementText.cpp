#include "platform/doa/odbc/OdbcStatementText.h"

#include "core/Text.h"
#include "platform/doa/SqlVariables.h"

#include <sqlext.h>

#include <cctype>

namespace {

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

// The first word of `text` after blanks and comments, upper-cased.
std::string FirstWord(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      const size_t end = text.find('\n', i);
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  size_t end = i;
  while (end < text.size() && IsWordByte(text[end])) ++end;
  return UpperAscii(text.substr(i, end - i));
}

// Where the whole word `word` (upper case) first stands in `upper` from `from` on.
size_t FindWord(const std::string& upper, const std::string& word, size_t from) {
  for (size_t at = upper.find(word, from); at != std::string::npos; at = upper.find(word, at + 1)) {
    const bool startsWord = at == 0 || !IsWordByte(upper[at - 1]);
    const bool endsWord = at + word.size() >= upper.size() || !IsWordByte(upper[at + word.size()]);
    if (startsWord && endsWord) return at;
  }
  return std::string::npos;
}

struct TOutputs {
  size_t from = std::string::npos;  // the position from which variables receive values
  bool wrapInBlock = false;
};

// A "returning ... into" clause counts when a variable stands right after its
// "into", so that the words inside a literal or a comment do not.
TOutputs OutputsOf(const std::string& text, const std::vector<TSqlVariableRef>& refs) {
  const std::string first = FirstWord(text);
  if (first == "BEGIN" || first == "DECLARE") return {0, false};
  if (first == "SELECT" || first == "WITH") return {};
  const std::string upper = UpperAscii(text);
  for (size_t returning = FindWord(upper, "RETURNING", 0); returning != std::string::npos;
       returning = FindWord(upper, "RETURNING", returning + 1)) {
    const size_t into = FindWord(upper, "INTO", returning);
    if (into == std::string::npos) break;
    size_t target = into + 4;
    while (target < text.size() && std::isspace(static_cast<unsigned char>(text[target]))) ++target;
    for (const TSqlVariableRef& ref : refs)
      if (ref.position == target) return {into, true};
  }
  return {};
}

// `text` as the body of a PL/SQL block; the line break ends a trailing comment.
std::string InBlock(std::string text) {
  while (!text.empty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.pop_back();
  return "BEGIN " + text + "\n; END;";
}

}  // namespace

TOdbcStatementText ToOdbcMarkers(const std::string& text) {
  TOdbcStatementText out;
  const std::vector<TSqlVariableRef> refs = ScanSqlVariables(text);
  const TOutputs outputs = OutputsOf(text, refs);
  size_t copied = 0;
  for (const TSqlVariableRef& ref : refs) {
    out.text += text.substr(copied, ref.position - copied) + "?";
    copied = ref.position + ref.length;
    out.markers.push_back(ref.name);
    out.directions.push_back(outputs.from != std::string::npos && ref.position >= outputs.from ? SQL_PARAM_INPUT_OUTPUT
                                                                                               : SQL_PARAM_INPUT);
  }
  out.text += text.substr(copied);
  if (outputs.wrapInBlock) out.text = InBlock(out.text);
  return out;
}
