#include "data/dataMain.h"


#include <chrono>
#include <limits>
#include <random>

TdmMain* dmMain = nullptr;

TdmMain::TdmMain() {
  ossnMain.SetName("ossnMain");
  ossnMain.RollbackOnDisconnect = true;
  ossnMain.OptimizerGoal = TOptimizerGoal::ogChoose;
  ossnMain.MessageTable = "dict_messages";
  ossnMain.StatementCache = true;
  ossnMain.StatementCacheSize = 40;
  ossnMain.Preferences.TrimStringFields = false;
  ossnMain.Debug = false;
  ossnMain.DebugChild = false;
  ossnMain.SQLTrace = TSQLTrace::stUnchanged;
  ossnMain.AfterLogOn = [this](TOracleSession& sender) { ossnMainAfterLogOn(sender); };
  DataModuleCreate();
  dmMain = this;
}

TdmMain::~TdmMain() {
  if (dmMain == this) dmMain = nullptr;
}

void TdmMain::DataModuleCreate() {
  ossnMain.LogonUsername.clear();
  ossnMain.LogonPassword.clear();
  ossnMain.LogonDatabase.clear();
  ossnMain.Disconnect();
}

std::string TraceAndSeedBlock() {
  return "begin\r"
         "  execute immediate 'alter session set tracefile_identifier='||user||'_'||to_char(sysdate, "
         "'yyyymmddhh24mi');\r"
         "  dbms_random.initialize(:Seed);\r"
         "end;";
}

int64_t DrawLogonSeed() {
  // dbms_random.initialize takes a BINARY_INTEGER: a signed 32-bit value.
  std::mt19937 generator(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int32_t>(0, std::numeric_limits<int32_t>::max())(generator);
}

void TdmMain::ossnMainAfterLogOn(TOracleSession& /*sender*/) {
  if (!ossnMain.Connected()) return;
  ossnMain.ExecSQL("alter session set nls_sort=UKRAINIAN");
  ossnMain.ExecSQL("alter session set NLS_TERRITORY = UKRAINE");
  ossnMain.ExecSQL("alter session set nls_date_format='dd.mm.yyyy hh24:mi:ss'");
  try {
    ossnMain.ExecSQL(TraceAndSeedBlock(), {Variant(DrawLogonSeed())});
  } catch (const std::exception&) {
    // A user without the right to name its trace files still gets a working session.
  }
  if (ossnMain.SQLTrace == TSQLTrace::stTrue)
    ossnMain.ExecSQL("alter session set events '10046 trace name context forever, level 12'");
}
