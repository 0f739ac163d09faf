// nelt3-marva: the import wizard.

#include "CoreDumps.h"
#include "TargetBackends.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "forms/ApplicationErrors.h"
#include "forms/OracleMessageDOA.h"
#include "forms/QtUiServices.h"
#include "forms/fMainNeltMarva.h"
#include "import/MarvaDataKinds.h"
#include "platform/doa/embedded/SqliteDb.h"
#include "platform/ui/UiServices.h"
#include "shared/RandomGenerator.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
  DisableCoreDumps();
  ConfigureSqliteProcess();
  QApplication app(argc, argv);
  SetApplicationTitle("Импорт из NELT в АС \"Marva\"");
  InstallQtUiServices();
  InstallStatementWindow();
  // The key generator's pool is stirred from the program's first idle moment on.
  RandomGenerator();
  RegisterTargetBackends();
  try {
    // The data modules live as long as the program; the wizard's logon, posted by
    // its creation, runs from the message loop once the window is up.
    TdmMain dataMain;
    TdmSynonym dataSynonym;
    std::unique_ptr<TfrmMainNeltMarva> wizard = CreateForm<TfrmMainNeltMarva>(DefaultMarvaDataKinds(), dataSynonym);
    wizard->show();
    return app.exec();
  } catch (...) {
    ShowApplicationException(std::current_exception());
    return 1;
  }
}
