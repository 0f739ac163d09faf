#include "forms/fMainNeltMarva.h"

#include "core/Errors.h"
#include "core/Secret.h"
#include "data/dataMain.h"
#include "forms/ApplicationErrors.h"
#include "forms/ProgramIcon.h"
#include "forms/QtText.h"
#include "forms/ResponsiveRun.h"
#include "forms/TextFit.h"
#include "forms/fFormThread.h"
#include "forms/fNelt3MarvaConnect.h"
#include "import/AliasODBCWorker.h"
#include "import/TargetConnection.h"

#include <QApplication>
#include <QIcon>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kPictureWidth = 140;
constexpr int kPageWidth = 365;
constexpr int kPageHeight = 338;
constexpr int kLeft = 8;
constexpr int kControlWidth = kPageWidth - 2 * kLeft;
// Two lines of the result page's outcome.
constexpr int kRunResultHeight = 30;

QLabel* Heading(const char* text, QWidget* page) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setWordWrap(true);
  label->setGeometry(kLeft, 8, kControlWidth, 30);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* FieldLabel(const char* text, int top, QWidget* page) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->setGeometry(kLeft, top, kControlWidth, 14);
  return label;
}

QPlainTextEdit* ReadOnlyMemo(int top, QWidget* page) {
  auto* memo = new QPlainTextEdit(page);
  memo->setReadOnly(true);
  // Long lines wrap at the memo's edge, as the designed memos did.
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setGeometry(kLeft, top, kControlWidth, kPageHeight - top - 8);
  return memo;
}

QString MemoText(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << ToQt(line);
  return text.join('\n');
}

// Runs `action` when the scope ends, however it ends.
template <class TAction>
class TScopeExit {
 public:
  explicit TScopeExit(TAction action) : action_(std::move(action)) {}
  ~TScopeExit() { action_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  TAction action_;
};

}  // namespace

const std::vector<std::string>& TfrmMainNeltMarva::RequirementsText() {
  static const std::vector<std::string> lines{"Необхідні вимоги для работи майстра:",
                                              "  1. школа повинна бути зареєстрована в програмі;",
                                              "  2. в настройках школи повиннен бути визначений ",
                                              "параметр",
                                              "     \"Навчальний рік\" на закладці \"Параметри\";",
                                              "  3. при експорті навчальних класів повинен бути ",
                                              "заповнений",
                                              "     довідник \"Кабінети\"(наявність хоча б одного запису).",
                                              "",
                                              "Примітки:",
                                              "  при експорті учнів інформація про місце народження,",
                                              "  дані про батьків, пільгова категорія, рік зарахування в 1 ",
                                              "  клас,  рік зарахування в дану школу, область в котрій ",
                                              "  раніше  вчився учень,  назва району, в якому раніше ",
                                              "  вчився учень, школа, в якій раніше вчився учень, назва ",
                                              "  іншої держави, в якій   раніше вчився учень,  назва ",
                                              "  хронічного захворювання учня, код відрахування, рік",
                                              "  закінчення  школи, куди пішов після школи,  про   ",
                                              "  участь в олімпіадах,  дані про облік, дані про результат ",
                                              "  закінчення  школи переносяться в  поле \"Нотатки\" ",
                                              "  картки учня."};
  return lines;
}

TfrmMainNeltMarva::TfrmMainNeltMarva(TMarvaDataKinds kinds, const TdmSynonym& synonyms, QWidget* parent)
    : TfrmTemplateWizardSmall(parent),
      tsAboutExport(new QWidget),
      kinds_(std::move(kinds)),
      synonyms_(synonyms),
      flow_(std::make_unique<TImportFlow>()) {
  setObjectName("frmMainNeltMarva");
  setWindowTitle(kWizardCaption);
  // The program's main window: a window of its own that taskbars list, with a
  // close box (which is Cancel) and no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon(kProgramIcon));
  resize(511, 389);
  setMinimumSize(312, 200);
  setMaximumSize(783, 540);
  imgWizard->ImageType = ritBMP;
  imgWizard->SetResourseName("MAINWIZARD");
  imgWizard->setFixedSize(kPictureWidth, kPageHeight);
  pcWizard->setFixedSize(kPageWidth, kPageHeight);

  tsAboutExport->setObjectName("tsAboutExport");
  pcWizard->insertWidget(0, tsAboutExport);
  BuildAboutPage();
  BuildStartPage();
  BuildFinishPage();
  BuildResultPage();
  FitPagesToTexts();
}

TfrmMainNeltMarva::~TfrmMainNeltMarva() = default;

void TfrmMainNeltMarva::BuildAboutPage() {
  lblAboutCaption =
      Heading("Даний модуль дозволить експортувати дані з програми \"NELT3\" в АС \"Marva\"", tsAboutExport);
  lblAboutCaption->setObjectName("lblAboutCaption");
  memFirst = ReadOnlyMemo(44, tsAboutExport);
  memFirst->setObjectName("memFirst");
  memFirst->setPlainText(MemoText(RequirementsText()));
}

void TfrmMainNeltMarva::BuildStartPage() {
  lblZipDataCaption = Heading("Визначте параметри для експорту даних", tsStart);
  lblZipDataCaption->setObjectName("lblZipDataCaption");

  lbSchoolNameTo = FieldLabel("Назва школи в яку імпортуються дані:", 32, tsStart);
  dbeSchoolNameTo = new QLineEdit(tsStart);
  dbeSchoolNameTo->setObjectName("dbeSchoolNameTo");
  dbeSchoolNameTo->setReadOnly(true);
  dbeSchoolNameTo->setGeometry(kLeft, 48, kControlWidth, 21);

  lbStudyYear = FieldLabel("Навчальний рік за який експортуються дані:", 76, tsStart);
  dbcbStudyYear = new TKeyComboBox(tsStart);
  dbcbStudyYear->setObjectName("dbcbStudyYear");
  // The year comes from the school's settings: shown, never chosen.
  dbcbStudyYear->setEnabled(false);
  dbcbStudyYear->setGeometry(kLeft, 92, 120, 21);

  rgExportKind = new TRadioGroup(" Об'єкти експорту ", {"Навчальні класи та учні", "Навчальні класи", "Учні"}, tsStart);
  rgExportKind->setObjectName("rgExportKind");
  rgExportKind->setGeometry(kLeft, 120, kControlWidth, 74);
  rgExportKind->SetItemIndex(0);

  lblLogDirectory = FieldLabel("Каталог програми \"NELT3\":", 200, tsStart);
  dbeNelt3Directory = new TButtonEdit(tsStart);
  dbeNelt3Directory->setObjectName("dbeNelt3Directory");
  dbeNelt3Directory->setReadOnly(true);
  dbeNelt3Directory->setGeometry(kLeft, 216, kControlWidth, 21);
  connect(dbeNelt3Directory->EditButton, &QToolButton::clicked, this,
          [this] { RunHandler([this] { dbeNelt3DirectoryEditButtons0Click(); }); });

  rgSourceKind = new TRadioGroup(" Використовувати механізм ",
                                 {"BDE", "ODBC (при некоректному відображенні імпортованих даних)"}, tsStart);
  rgSourceKind->setObjectName("rgSourceKind");
  rgSourceKind->setGeometry(kLeft, 244, kControlWidth, 56);
  rgSourceKind->SetItemIndex(0);
  connect(rgSourceKind, &TRadioGroup::ItemIndexChanged, this, [this](int index) { flow_->SetUseOdbc(index == 1); });
}

void TfrmMainNeltMarva::BuildFinishPage() {
  lblFin = Heading("Завершення роботи майстра", tsFinish);
  lblFin->setObjectName("lblFin");
  mmResult = ReadOnlyMemo(32, tsFinish);
  mmResult->setObjectName("mmResult");
}

void TfrmMainNeltMarva::BuildResultPage() {
  Label1 = Heading("Результат роботи", tsResult);
  Label1->setObjectName("Label1");
  memResult = ReadOnlyMemo(32, tsResult);
  memResult->setObjectName("memResult");
  // Below the report: what the run stored, so that success and failure differ at a glance.
  memResult->resize(memResult->width(), memResult->height() - kRunResultHeight - 4);
  lblRunResult = new QLabel(tsResult);
  lblRunResult->setObjectName("lblRunResult");
  lblRunResult->setWordWrap(true);
  lblRunResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblRunResult->setGeometry(kLeft, kPageHeight - 8 - kRunResultHeight, kControlWidth, kRunResultHeight);
}

void TfrmMainNeltMarva::FitPagesToTexts() {
  // A text wider than its page widens every page by as much, with the controls
  // that span the page, and the window with them.
  int growth = 0;
  for (int index = 0; index < pcWizard->count(); ++index) {
    for (QWidget* control : pcWizard->widget(index)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      growth = std::max(growth, WidthNeeded(*control) - control->width());
  }
  if (growth == 0) return;
  for (int index = 0; index < pcWizard->count(); ++index) {
    for (QWidget* control : pcWizard->widget(index)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->width() == kControlWidth) control->resize(kControlWidth + growth, control->height());
    }
  }
  pcWizard->setFixedSize(kPageWidth + growth, kPageHeight);
  resize(width() + growth, height());
}

void TfrmMainNeltMarva::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  QMetaObject::invokeMethod(
      this, [this] { RunHandler([this] { ConnectToDatabase(); }); }, Qt::QueuedConnection);
  HasResultPage = true;
}

void TfrmMainNeltMarva::ConnectToDatabase() {
  // What a wizard killed outright left in the registry goes at the next start,
  // whether or not this one gets as far as a data source of its own.
  RemoveDataSourcesOfEndedRuns();
  TLogonValues logon;
  // The password is needed for the logon alone; the session wipes its own copy.
  const TScopeExit wipePassword([&logon] { WipeText(logon.Password); });
  try {
    logon = RememberedLogon();
  } catch (...) {
    // No logon dialog and no connection: the wizard offers nothing but Cancel.
    btnNext->setEnabled(false);
    throw;
  }
  bool remember = false;
  if (!ShowConnectDialog(logon.User, logon.Password, logon.Server, remember)) {
    btnNext->setEnabled(false);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TConnectOutcome outcome;
  {
    const TScopeExit restoreCursor([] { QApplication::restoreOverrideCursor(); });
    Assert(dmMain != nullptr, "TfrmMainNeltMarva.ConnectToDatabase: немає модуля даних з сесією\r\n");
    outcome = ::ConnectToDatabase(*dmMain, synonyms_, logon, remember);
  }
  if (outcome == TConnectOutcome::Failed) close();
}

bool TfrmMainNeltMarva::CanGoNext() const {
  if (pcWizard->currentWidget() == tsStart) return !dbeNelt3Directory->text().isEmpty();
  return true;
}

void TfrmMainNeltMarva::btnNextClick() {
  if (pcWizard->currentWidget() == tsResult) {
    close();
    return;
  }
  TfrmTemplateWizardSmall::btnNextClick();
  btnNext->setEnabled(CanGoNext());
}

void TfrmMainNeltMarva::btnPreviousClick() {
  TfrmTemplateWizardSmall::btnPreviousClick();
  btnNext->setEnabled(CanGoNext());
}

void TfrmMainNeltMarva::dbeNelt3DirectoryEditButtons0Click() {
  SelectNelt3Directory();
  // Every folder choice, even a cancelled one, works the source base name out anew.
  flow_->SetNelt3Directory(FromQt(dbeNelt3Directory->text()));
  dbeNelt3Directory->setFocus();
  btnNext->setEnabled(CanGoNext());
}

void TfrmMainNeltMarva::SelectNelt3Directory() {
  const QString current = dbeNelt3Directory->text();
  const bool exists = !current.isEmpty() && QFileInfo(current).isDir();
  const QString chosen = QFileDialog::getExistingDirectory(this, "Виберіть каталог", exists ? current : QString(),
                                                           QFileDialog::ShowDirsOnly);
  if (!chosen.isEmpty()) {
    dbeNelt3Directory->setText(QDir::toNativeSeparators(chosen));
  } else if (!exists) {
    dbeNelt3Directory->clear();
  }
}

int TfrmMainNeltMarva::GetNextPageIndex(int index) {
  if (pcWizard->currentWidget() == tsStart && !CollectRunParameters()) return index;
  return TfrmTemplateWizardSmall::GetNextPageIndex(index);
}

bool TfrmMainNeltMarva::CollectRunParameters() {
  TImportFlow::TStudyYearChoice years;
  years.KeyItems = dbcbStudyYear->KeyItems();
  years.ItemIndex = dbcbStudyYear->currentIndex();
  return flow_->CollectRunParameters(TImportFlow::ExportKindOfItem(rgExportKind->ItemIndex()), years);
}

void TfrmMainNeltMarva::PageShown(QWidget* page) {
  if (page == tsStart) RunHandler([this] { tsStartShow(); });
  if (page == tsFinish) RunHandler([this] { tsFinishShow(); });
}

void TfrmMainNeltMarva::tsStartShow() {
  const TImportFlow::TStudyYearChoice years = flow_->LoadStudyYears();
  dbcbStudyYear->SetItemsAndKeys(years.Items, years.KeyItems, years.ItemIndex);
  dbeSchoolNameTo->setText(ToQt(flow_->LoadSchool()));
}

void TfrmMainNeltMarva::tsFinishShow() {
  mmResult->clear();
  const std::optional<std::vector<std::string>> lines = flow_->SummaryLines();
  if (!lines) {
    close();
    return;
  }
  mmResult->setPlainText(MemoText(*lines));
}

void TfrmMainNeltMarva::Execute() {
  if (!flow_->CheckSourceFiles(flow_->SourceFiles())) return;
  ShowWaitWindow("Відбувається експорт даних");
  const TScopeExit hide([this] {
    HideWaitWindow();
    Executed = flow_->Executed();
    ShowReport();
  });
  const TResponsiveRun responsive(*this);
  flow_->Execute(kinds_);
}

void TfrmMainNeltMarva::ShowReport() {
  memResult->setPlainText(MemoText(flow_->Report().Lines()));
  lblRunResult->setText(MemoText(flow_->ResultLines()));
}
