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

// The position from which variables receive values in `text`: all of a block;
// after the "into" of a "returning ... into" clause, which counts only when a
// variable stands right after its "into", so that the words inside a literal or
// a comment do not; none of a select or any other statement.
size_t OutputsFrom(const std::string& text, const std::vector<TSqlVariableRef>& refs) {
  const std::string first = FirstWord(text);
  if (first == "BEGIN" || first == "DECLARE") return 0;
  if (first == "SELECT" || first == "WITH") return std::string::npos;
  const std::string upper = UpperAscii(text);
  for (size_t returning = FindWord(upper, "RETURNING", 0); returning != std::string::npos;
       returning = FindWord(upper, "RETURNING", returning + 1)) {
    const size_t into = FindWord(upper, "INTO", returning);
    if (into == std::string::npos) break;
    size_t target = into + 4;
    while (target < text.size() && std::isspace(static_cast<unsigned char>(text[target]))) ++target;
    for (const TSqlVariableRef& ref : refs)
      if (ref.position == target) return into;
  }
  return std::string::npos;
}

// `text` without its trailing blanks and semicolons, closed by one: a statement
// of the wrapping block. The line break ends a trailing comment.
std::string AsInnerStatement(std::string text) {
  while (!text.empty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.pop_back();
  return text + "\n;\n";
}

// The local variable that stands for the source's name number `index`.
std::string LocalName(size_t index) { return "doa$" + std::to_string(index + 1); }

size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return names.size();
}

}  // namespace

TOdbcStatementSource ReadOdbcStatement(const std::string& text) {
  TOdbcStatementSource source;
  source.text = text;
  source.refs = ScanSqlVariables(text);
  const size_t outputsFrom = OutputsFrom(text, source.refs);
  source.wrapped = outputsFrom != std::string::npos && !source.refs.empty();
  std::vector<size_t> uses;
  for (const TSqlVariableRef& ref : source.refs) {
    const size_t index = IndexOf(source.names, ref.name);
    if (index == source.names.size()) {
      source.names.push_back(ref.name);
      source.handedBack.push_back(false);
      uses.push_back(0);
    }
    ++uses[index];
    if (source.wrapped && ref.position >= outputsFrom) source.handedBack[index] = true;
  }
  // In a block a name used once needs no local: its one marker takes the value in
  // and hands it back. A "returning ... into" keeps its locals, the targets of its
  // clause being variables of the wrapping block.
  const bool block = outputsFrom == 0;
  for (size_t i = 0; i < source.names.size(); ++i) source.local.push_back(source.wrapped && (!block || uses[i] > 1));
  return source;
}

TOdbcStatementText ToOdbcMarkers(const TOdbcStatementSource& source, const std::vector<std::string>& localTypes) {
  TOdbcStatementText out;
  const std::string& text = source.text;
  std::string body;
  size_t copied = 0;
  for (const TSqlVariableRef& ref : source.refs) {
    body += text.substr(copied, ref.position - copied);
    copied = ref.position + ref.length;
    const size_t index = IndexOf(source.names, ref.name);
    if (source.local[index]) {
      body += LocalName(index);
    } else {
      body += "?";
      out.markers.push_back(ref.name);
      out.directions.push_back(source.handedBack[index] ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT);
    }
  }
  body += text.substr(copied);
  if (!source.wrapped) {
    out.text = body;
    return out;
  }
  std::string declarations;
  std::string inputs;
  std::string outputs;
  // The markers of the locals' inputs stand before the body's, their outputs after.
  TOdbcStatementText head;
  for (size_t i = 0; i < source.names.size(); ++i) {
    if (!source.local[i]) continue;
    declarations += "  " + LocalName(i) + " " + localTypes.at(i) + ";\n";
    inputs += "  " + LocalName(i) + " := ?;\n";
    head.markers.push_back(source.names[i]);
    head.directions.push_back(SQL_PARAM_INPUT);
  }
  out.markers.insert(out.markers.begin(), head.markers.begin(), head.markers.end());
  out.directions.insert(out.directions.begin(), head.directions.begin(), head.directions.end());
  for (size_t i = 0; i < source.names.size(); ++i) {
    if (!source.local[i] || !source.handedBack[i]) continue;
    outputs += "  ? := " + LocalName(i) + ";\n";
    out.markers.push_back(source.names[i]);
    out.directions.push_back(SQL_PARAM_OUTPUT);
  }
  out.text = (declarations.empty() ? "" : "DECLARE\n" + declarations) + "BEGIN\n" + inputs + AsInnerStatement(body) +
             outputs + "END;";
  return out;
}
