#pragma once

#include <string>

class TdmMain;
class TdmSynonym;
class TOracleSession;

// The wizard's logon without its dialog: the remembered logon, the connection
// with the session's set-up and the synonyms, and the check that the storage
// schema is installed.

// Where the remembered logon lives in the current user's registry.
inline constexpr const char* kConnectParamsKey = "\\Software\\Ardel\\NELT3MARVA\\";
// The school system's storage schema.
inline constexpr const char* kStorageSchemaName = "MARVA";
// The wizard's caption, which the connection failure is shown under.
inline constexpr const char* kWizardCaption = "Модуль експорту \"NELT3\" - АС \"Marva\"";

struct TLogonValues {
  std::string User;
  std::string Password;
  std::string Server;  // the connect string
};

// Shown when a remembered connect string has had its password taken out.
inline constexpr const char* kPasswordNotRemembered =
    "Рядок підключення запам'ятовано без пароля (PWD): пароль програма не зберігає, його вводять при кожному вході.";

// The remembered user name, connect string and password (defaults "Admin", "XE", "").
TLogonValues RememberedLogon();

enum class TConnectOutcome {
  Connected,      // logged on, set up, synonyms made, schema present
  SchemaMissing,  // logged on, but the storage schema's user does not exist: disconnected
  Failed,         // the logon, the set-up or the synonyms failed: disconnected, the program ends
};

// Everything of the connection after the logon dialog confirmed `logon`: the
// session of `dm` disconnected and given the logon values, connected (its set-up
// runs), the synonym script run for the storage schema, the logon remembered
// when `remember` is set (never the password), and the storage schema checked.
// Every failure is shown to the user as the wizard shows it.
TConnectOutcome ConnectToDatabase(TdmMain& dm, const TdmSynonym& synonyms, const TLogonValues& logon, bool remember);

// Remembers the user and the connect string of `logon` for the next logon, never
// a password: a connect string's PWD or Password part is left out, and the user
// is told so.
void RememberLogon(const TLogonValues& logon);

// Runs the synonym script on `dm`'s session for the storage schema; a failure is
// shown ("Не можу створити синоніми"), the session disconnected and the error
// passed on.
void CreateSynonyms(TdmMain& dm, const TdmSynonym& synonyms);

// True when the storage schema's user exists; otherwise the session is
// disconnected and the user told which product is not installed.
bool CheckSchemaInstalled(TOracleSession& session);

// The product a storage schema belongs to; "" for a schema the program does not know.
std::string GetSchemaProductName(const std::string& schema);
