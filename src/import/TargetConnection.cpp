#include "import/TargetConnection.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "platform/doa/TargetPasswords.h"
#include "platform/registry/Registry.h"
#include "platform/ui/UiServices.h"
#include "shared/ConnectParams.h"
#include "shared/libDOA.h"
#include "shared/libDialogs.h"

TLogonValues RememberedLogon() {
  TLogonValues logon;
  try {
    ReadConnectParams(kConnectParamsKey, logon.User, logon.Server, logon.Password);
  } catch (const ERegistryFileError& error) {
    // A hive file this program cannot read is left as it is; the logon starts afresh.
    logon = {kDefaultLogonUser, "", kDefaultLogonServer};
    MessageDialog(std::string(error.what()) + "\r\nФайл залишено без змін; вхід починається з типових значень.",
                  mkWarning, mbOK, "Попередження");
  }
  return logon;
}

void RememberLogon(const TLogonValues& logon) {
  const std::string server = WithoutPasswords(logon.Server);
  try {
    SaveConnectParams(kConnectParamsKey, logon.User, server);
  } catch (const ERegistryFileError& error) {
    MessageDialog(std::string(error.what()) + "\r\nКористувача не запам'ятовано: файл залишено без змін.", mkWarning,
                  mbOK, "Попередження");
    return;
  }
  if (server != logon.Server) MessageDialog(kPasswordNotRemembered, mkInformation, mbOK, "Інформація");
}

void CreateSynonyms(TdmMain& dm, const TdmSynonym& synonyms) {
  const std::string script = synonyms.scSynonimSQL.Strings().Text();
  try {
    dm.ossnMain.ExecSQL(script, {Variant("STORAGE_SCHEMA"), Variant(kStorageSchemaName)});
  } catch (const std::exception& error) {
    ShowErrorDialog("Помилка підключення", "Не можу створити синоніми", error.what());
    dm.ossnMain.Disconnect();
    throw;
  }
}

std::string GetSchemaProductName(const std::string& schema) {
  return schema == kStorageSchemaName ? "модуль експорту \"NELT3\" - АС \"Marva\"" : std::string();
}

bool CheckSchemaInstalled(TOracleSession& session) {
  const bool installed = !OpenQuery("select 1 from all_users au where au.username = :SCHEM", {"SCHEM"}, session,
                                    {Variant(kStorageSchemaName)})
                              ->Eof();
  if (installed) return true;
  session.Disconnect();
  MessageDialog(GetSchemaProductName(kStorageSchemaName) + " не встановлена на сервері!", mkError, mbOK, "Помилка");
  return false;
}

TConnectOutcome ConnectToDatabase(TdmMain& dm, const TdmSynonym& synonyms, const TLogonValues& logon, bool remember) {
  TOracleSessionEx& session = dm.ossnMain;
  session.Disconnect();
  session.LogonUsername = logon.User;
  session.LogonPassword = logon.Password;
  session.LogonDatabase = logon.Server;
  try {
    session.Connect();
    CreateSynonyms(dm, synonyms);
    if (remember) RememberLogon(logon);
    return CheckSchemaInstalled(session) ? TConnectOutcome::Connected : TConnectOutcome::SchemaMissing;
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& error) {
    session.Disconnect();
    ShowErrorDialog(kWizardCaption,
                    Format("QRT-0001. Помилка підключення до бази данних %s. Перевірте параметри підключення", {"DOA"}),
                    error.what());
    return TConnectOutcome::Failed;
  }
}
