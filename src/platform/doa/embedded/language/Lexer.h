#pragma once

#include <string>
#include <string_view>
#include <vector>

// The tokens of the Oracle dialect: SQL and PL/SQL share one lexer.
enum class TokenKind {
  Name,        // identifier, upper-cased unless it was quoted
  QuotedName,  // "name" kept as written
  String,      // '...' with doubled quotes undone
  Number,
  Bind,    // :name, the name upper-cased
  Symbol,  // operators and punctuation, multi-character ones included
  End
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // value (names upper-cased, strings unquoted, symbols as written)
  int line = 1;      // 1-based, counted in characters as the server counts
  int column = 1;
  size_t offset = 0;  // byte offset of the first character in the source
  size_t length = 0;  // bytes of the token in the source

  bool Is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
  bool IsSymbol(std::string_view t) const { return Is(TokenKind::Symbol, t); }
  bool IsWord(std::string_view t) const { return Is(TokenKind::Name, t); }
};

// Splits a text into tokens. Comments are dropped; an unterminated quote or
// comment raises the server's error (ORA-01756 / ORA-01742).
std::vector<Token> Tokenize(std::string_view source);

// The :variables of a text in the order they first appear, each once.
std::vector<std::string> BindNames(std::string_view source);
