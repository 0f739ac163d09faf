#include "platform/doa/odbc/OdbcConnectString.h"

std::string QuoteOdbcValue(const std::string& value) {
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

std::string OdbcConnectString(const std::string& target, const std::string& username, const std::string& password) {
  std::string out;
  if (target.find('=') != std::string::npos) {
    out = target;
    while (!out.empty() && (out.back() == ';' || out.back() == ' ')) out.pop_back();
  } else {
    // A data source name holds no ";" or braces as a rule; braces only when it
    // does, since some drivers look the name up as written, braces and all.
    out = "DSN=" + (target.find_first_of(";{}") == std::string::npos ? target : QuoteOdbcValue(target));
  }
  if (!username.empty()) out += ";UID=" + QuoteOdbcValue(username);
  if (!password.empty()) out += ";PWD=" + QuoteOdbcValue(password);
  return out;
}
