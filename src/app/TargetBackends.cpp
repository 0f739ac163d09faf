#include "TargetBackends.h"

#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/odbc/OdbcDriver.h"

void RegisterTargetBackends() {
  RegisterEmbeddedDriver();
  RegisterOdbcDriver();
}
