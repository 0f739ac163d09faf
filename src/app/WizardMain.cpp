// nelt3-marva: the import wizard.

#include "CoreDumps.h"
#include "TargetBackends.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "forms/ApplicationErrors.h"
#include "forms/InterruptionExit.h"
#include "forms/OracleMessageDOA.h"
#include "forms/ProgramIcon.h"
#include "forms/QtTranslations.h"
#include "forms/QtUiServices.h"
#include "forms/fMainNeltMarva.h"
#include "import/MarvaDataKinds.h"
#include "platform/doa/embedded/SqliteDb.h"
#include "platform/ui/UiServices.h"
#include "shared/RandomGenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <exception>

int main(int argc, char** argv) {
  DisableCoreDumps();
  ConfigureSqliteProcess();
  QApplication app(argc, argv);
  // From here on SIGINT, SIGTERM and SIGHUP end the message loop, and the program
  // unwinds: whatever the wizard began is undone below.
  const TInterruptionExit interruption;
  QApplication::setApplicationName("nelt3-marva");
  QApplication::setApplicationVersion(NELT3_VERSION);
  // Taskbars and docks find the desktop entry, and so the icon, by this name.
  QGuiApplication::setDesktopFileName("nelt3-marva");
  QApplication::setWindowIcon(QIcon(kProgramIcon));
  SetApplicationTitle("Импорт из NELT в АС \"Marva\"");
  LoadQtTranslations();
  // The wizard takes no options of its own: --help and --version, and Qt's.
  QCommandLineParser options;
  options.setApplicationDescription(
      "Майстер імпорту навчальних класів та учнів з каталогу NELT3 в базу даних школи АС \"Marva\".");
  // Qt's own help and version options are not all in its Ukrainian texts.
  const QCommandLineOption help({"h", "help"}, "Показати цю довідку й вийти.");
  const QCommandLineOption version({"v", "version"}, "Показати версію програми й вийти.");
  options.addOption(help);
  options.addOption(version);
  options.process(app);
  if (options.isSet(help)) options.showHelp(0);
  if (options.isSet(version)) options.showVersion();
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
