#pragma once

#include "data/OracleSessionEx.h"

#include <cstdint>
#include <string>

// The data module that holds the program's one database session.
class TdmMain {
 public:
  // Sets the session up and clears it (DataModuleCreate); makes itself dmMain.
  TdmMain();
  ~TdmMain();
  TdmMain(const TdmMain&) = delete;
  TdmMain& operator=(const TdmMain&) = delete;

  TOracleSessionEx ossnMain;

  // Forgets the logon values and disconnects.
  void DataModuleCreate();
  // After each logon: language, territory and date format of the session, the
  // trace file name and the server's random seed (a failure there is passed
  // over), and the 10046 trace event when SQL trace is on.
  void ossnMainAfterLogOn(TOracleSession& sender);
};

// The data module while one exists; the data objects take their session from it.
extern TdmMain* dmMain;

// The block that names the trace files after the user and the minute of logon
// and seeds the server's random package from :Seed.
std::string TraceAndSeedBlock();
// The seed: one draw from a generator seeded by the clock, from 0 to 2147483647,
// the range the server's random package takes.
int64_t DrawLogonSeed();
