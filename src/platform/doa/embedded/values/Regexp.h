#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

// A pattern of the regexp_ functions over UTF-8 texts. The server's dialect is POSIX
// ERE with Perl's \d \w \s, lazy quantifiers and back references; PCRE2 reads all of
// these, classes such as [[:upper:]] and \w taking every alphabet. Where the two
// differ, PCRE2's leftmost-first alternation ('a|ab' finds 'a') stands for the
// server's. The match parameter takes i, c, n, m and x; a later i or c wins over an
// earlier one. Positions and occurrences count characters from 1.
class OraRegexp {
 public:
  OraRegexp(std::string_view pattern, std::string_view matchParameter);
  ~OraRegexp();
  OraRegexp(const OraRegexp&) = delete;
  OraRegexp& operator=(const OraRegexp&) = delete;

  bool Like(std::string_view text) const;
  // The occurrence's text (or its subexpression's), none when there is none.
  std::optional<std::string> Substr(std::string_view text, int64_t position, int64_t occurrence,
                                    int64_t subexpression) const;
  // The character where the occurrence begins, or the one after it ends; 0 when none.
  int64_t Instr(std::string_view text, int64_t position, int64_t occurrence, bool afterTheEnd,
                int64_t subexpression) const;
  // Occurrence 0 replaces every match; \1 to \9 in the replacement bring a subexpression.
  std::string Replace(std::string_view text, std::string_view replacement, int64_t position, int64_t occurrence) const;
  int64_t Count(std::string_view text, int64_t position) const;

 private:
  struct Match {
    size_t begin = 0, end = 0;  // bytes
    size_t groupBegin[10] = {}, groupEnd[10] = {};
    size_t groups = 0;
  };
  // The occurrence-th match starting at byte `from`, each next one searched after the last.
  std::optional<Match> Find(std::string_view text, size_t from, int64_t occurrence) const;
  std::optional<Match> FindAt(std::string_view text, size_t from) const;
  size_t captureCount_ = 0;
  pcre2_real_code_8* code_ = nullptr;
};
