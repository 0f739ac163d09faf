#include "platform/doa/odbc/OdbcConnectString.h"

#include "core/Errors.h"
#include "core/Format.h"

namespace {

void CheckConnectionStringValue(const std::string& value, const char* what) {
  if (value.find_first_of(";{}=") == std::string::npos) return;
  throw EDatabaseError(
      Format("%s містить \";\", \"{\", \"}\" або \"=\", а їх не можна надійно передати в рядку підключення ODBC: "
             "увійдіть через назву джерела даних ODBC (без \"=\"), з якою значення передається окремо, або виберіть "
             "інше значення",
             {what}));
}

}  // namespace

TOdbcLogon OdbcLogonFor(const std::string& target, const std::string& username, const std::string& password) {
  TOdbcLogon logon;
  if (target.find('=') == std::string::npos) {
    logon.dataSource = target;
    logon.username = username;
    logon.password = password;
    return logon;
  }
  CheckConnectionStringValue(username, "Ім'я користувача");
  CheckConnectionStringValue(password, "Пароль");
  logon.connectionString = target;
  std::string& out = logon.connectionString;
  while (!out.empty() && (out.back() == ';' || out.back() == ' ')) out.pop_back();
  if (!username.empty()) out += ";UID=" + username;
  if (!password.empty()) out += ";PWD=" + password;
  return logon;
}
