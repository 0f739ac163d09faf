#include "platform/doa/embedded/language/Lexer.h"

#include "core/Text.h"
#include "platform/doa/embedded/OraErrors.h"

namespace {

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
 public:
  explicit Scanner(std::string_view source) : s_(source) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipBlanksAndComments();
      Token token;
      token.line = line_;
      token.column = column_;
      token.offset = pos_;
      if (pos_ >= s_.size()) {
        tokens.push_back(token);
        return tokens;
      }
      Scan(token);
      token.length = pos_ - token.offset;
      tokens.push_back(std::move(token));
    }
  }

 private:
  char At(size_t i) const { return pos_ + i < s_.size() ? s_[pos_ + i] : '\0'; }

  // Moves one byte on; columns count characters, so continuation bytes add none.
  void Advance() {
    unsigned char c = static_cast<unsigned char>(s_[pos_++]);
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column_;
    }
  }

  void SkipBlanksAndComments() {
    while (pos_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(At(0));
      if (c <= ' ') {
        Advance();
      } else if (c == '-' && At(1) == '-') {
        while (pos_ < s_.size() && At(0) != '\n') Advance();
      } else if (c == '/' && At(1) == '*') {
        Advance();
        Advance();
        while (pos_ < s_.size() && !(At(0) == '*' && At(1) == '/')) Advance();
        if (pos_ >= s_.size()) ThrowOra(1742, "comment not properly terminated");
        Advance();
        Advance();
      } else {
        return;
      }
    }
  }

  void ScanName(Token& token) {
    size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(static_cast<unsigned char>(At(0)))) Advance();
    token.text = UpperText(s_.substr(start, pos_ - start));
  }

  void Scan(Token& token) {
    unsigned char c = static_cast<unsigned char>(At(0));
    if (IsNameStart(c)) {
      token.kind = TokenKind::Name;
      ScanName(token);
    } else if (IsDigit(static_cast<char>(c)) || (c == '.' && IsDigit(At(1)))) {
      ScanNumber(token);
    } else if (c == '\'') {
      ScanQuoted(token, '\'');
      token.kind = TokenKind::String;
    } else if (c == '"') {
      ScanQuoted(token, '"');
      token.kind = TokenKind::QuotedName;
      if (token.text.empty()) ThrowOra(1741, "illegal zero-length identifier");
    } else if (c == ':' && IsNameChar(static_cast<unsigned char>(At(1)))) {
      Advance();
      token.kind = TokenKind::Bind;
      ScanName(token);
    } else {
      ScanSymbol(token);
    }
  }

  void ScanNumber(Token& token) {
    token.kind = TokenKind::Number;
    size_t start = pos_;
    while (IsDigit(At(0))) Advance();
    // "1..5" is a range, not the number "1." followed by ".5".
    if (At(0) == '.' && At(1) != '.') {
      Advance();
      while (IsDigit(At(0))) Advance();
    }
    if ((At(0) == 'e' || At(0) == 'E') && (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
      Advance();
      if (At(0) == '+' || At(0) == '-') Advance();
      while (IsDigit(At(0))) Advance();
    }
    token.text = std::string(s_.substr(start, pos_ - start));
  }

  // The bytes up to the closing quote (a doubled quote stands for one inside).
  size_t QuotedExtent(char quote) const {
    size_t end = pos_;
    while (end < s_.size() && !(s_[end] == quote && (end + 1 >= s_.size() || s_[end + 1] != quote)))
      end += s_[end] == quote ? 2 : 1;
    return end - pos_;
  }

  void ScanQuoted(Token& token, char quote) {
    Advance();
    // Built in one block, so that no block outgrown on the way is freed holding a
    // piece of the text (a quoted password is one).
    std::string value;
    value.reserve(QuotedExtent(quote));
    for (;;) {
      if (pos_ >= s_.size()) ThrowOra(1756, "quoted string not properly terminated");
      if (At(0) == quote) {
        if (At(1) != quote) break;
        Advance();
      }
      value += At(0);
      Advance();
    }
    Advance();
    token.text = std::move(value);
  }

  void ScanSymbol(Token& token) {
    token.kind = TokenKind::Symbol;
    static const std::string_view kLong[] = {"||", ":=", "=>", "..", "<=", ">=", "<>", "!=", "^=", "**"};
    for (std::string_view symbol : kLong) {
      if (At(0) == symbol[0] && At(1) == symbol[1]) {
        token.text = std::string(symbol);
        Advance();
        Advance();
        return;
      }
    }
    if (At(0) == '(' && TryOuterJoinMark()) {
      token.text = "(+)";
      return;
    }
    static const std::string_view kSingle = "()+-*/,;.=<>%@";
    if (kSingle.find(At(0)) == std::string_view::npos) {
      ThrowOra(911, "invalid character");
    }
    token.text = std::string(1, At(0));
    Advance();
  }

  // "(+)" with blanks allowed inside it marks the outer side of a join.
  bool TryOuterJoinMark() {
    size_t i = 1;
    while (pos_ + i < s_.size() && static_cast<unsigned char>(s_[pos_ + i]) <= ' ') ++i;
    if (At(i) != '+') return false;
    ++i;
    while (pos_ + i < s_.size() && static_cast<unsigned char>(s_[pos_ + i]) <= ' ') ++i;
    if (At(i) != ')') return false;
    for (size_t k = 0; k <= i; ++k) Advance();
    return true;
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Scanner(source).Run(); }

std::vector<std::string> BindNames(std::string_view source) {
  std::vector<std::string> names;
  for (const Token& t : Tokenize(source)) {
    if (t.kind != TokenKind::Bind) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == t.text;
    if (!seen) names.push_back(t.text);
  }
  return names;
}
