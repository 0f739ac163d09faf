// Preloaded into the built wizard (LD_PRELOAD), this library walks it the way a
// user would, through its own widgets, up to the state a test asks for, and says
// on standard error what the wizard shows, one line at a time:
//   "modal NAME"  a modal window came up (its object name, or its class)
//   "page NAME"   the wizard shows the page of that name
//   "wait TEXT"   the wait window's count changed
//   "message TEXT" a message box shows TEXT
// What it does is set by the environment:
//   NELT3_DRIVE_LOGON     "USER|PASSWORD|CONNECT STRING" for the logon dialog
//                         (without it the dialog is left open)
//   NELT3_DRIVE_SOURCE    the folder chosen on the parameters page
//   NELT3_DRIVE_ODBC      "1": the ODBC mechanism is chosen there
//   NELT3_DRIVE_UNTIL     the page to stop at (tsAboutExport, tsStart, tsFinish),
//                         or "run": the run is started from the summary page.
// Every action is queued, so that a dialog or the run it starts runs from the
// event loop and this library keeps reporting meanwhile.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void Say(const std::string& what, const QString& text) {
  std::fprintf(stderr, "%s %s\n", what.c_str(), text.toUtf8().constData());
  std::fflush(stderr);
}

QWidget* TopLevel(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == name && widget->isVisible()) return widget;
  return nullptr;
}

QAbstractButton* ButtonWithText(QWidget& window, const QString& text) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->text() == text && button->isVisible()) return button;
  return nullptr;
}

void QueueClick(QAbstractButton* button) {
  if (button != nullptr) QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

class TWizardDriver : public QObject {
 public:
  TWizardDriver()
      : QObject(QCoreApplication::instance()), until_(QString::fromStdString(Setting("NELT3_DRIVE_UNTIL"))) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Tick(); });
    timer->start(20);
  }

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    const QString modalName = modal == nullptr                ? QString()
                              : modal->objectName().isEmpty() ? QString(modal->metaObject()->className())
                                                              : modal->objectName();
    if (modalName != modalName_ && !modalName.isEmpty()) Say("modal", modalName);
    modalName_ = modalName;
    ReportPage();
    ReportWaitCount();
    if (modal != nullptr) {
      AnswerModal(*modal);
    } else {
      ActOnPage();
    }
  }

  void ReportPage() {
    QWidget* wizard = TopLevel("frmMainNeltMarva");
    page_.clear();
    if (wizard == nullptr) return;
    for (const char* name : {"tsAboutExport", "tsStart", "tsFinish", "tsResult"}) {
      auto* page = wizard->findChild<QWidget*>(name);
      if (page != nullptr && page->isVisible()) page_ = name;
    }
    if (page_ != reportedPage_ && !page_.isEmpty()) Say("page", page_);
    reportedPage_ = page_;
  }

  void ReportWaitCount() {
    QWidget* wait = TopLevel("frmThread");
    auto* count = wait == nullptr ? nullptr : wait->findChild<QLabel*>("lbCount");
    const QString text = count == nullptr ? QString() : count->text();
    if (text != waitCount_ && !text.isEmpty()) Say("wait", text);
    waitCount_ = text;
  }

  void AnswerModal(QWidget& modal) {
    if (modal.objectName() == "frmNelt3MarvaConnect") {
      const QStringList logon = QString::fromUtf8(Setting("NELT3_DRIVE_LOGON")).split('|');
      if (logonTyped_ || logon.size() != 3) return;
      logonTyped_ = true;
      modal.findChild<QLineEdit*>("etUserName")->setText(logon[0]);
      modal.findChild<QLineEdit*>("etUserPassword")->setText(logon[1]);
      modal.findChild<QLineEdit*>("etServer")->setText(logon[2]);
      QueueClick(ButtonWithText(modal, "Підключити"));
    } else if (auto* folders = qobject_cast<QFileDialog*>(&modal)) {
      if (folderChosen_) return;
      folderChosen_ = true;
      folders->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8(Setting("NELT3_DRIVE_SOURCE")));
      QMetaObject::invokeMethod(folders, &QDialog::accept, Qt::QueuedConnection);
    } else if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
      if (box->text() != messageText_) Say("message", box->text());
      messageText_ = box->text();
    }
  }

  void ActOnPage() {
    if (page_.isEmpty() || page_ == until_ || page_ == actedOn_) return;
    QWidget* wizard = TopLevel("frmMainNeltMarva");
    if (page_ == "tsStart" && !folderAsked_) {
      folderAsked_ = true;
      if (Setting("NELT3_DRIVE_ODBC") == "1")
        for (QRadioButton* item : wizard->findChildren<QRadioButton*>())
          if (item->text().startsWith("ODBC")) item->click();
      QueueClick(wizard->findChild<QWidget*>("dbeNelt3Directory")->findChild<QToolButton*>());
      return;
    }
    if (page_ == "tsStart" && wizard->findChild<QLineEdit*>("dbeNelt3Directory")->text().isEmpty()) return;
    if (page_ == "tsResult") return;
    actedOn_ = page_;
    QueueClick(ButtonWithText(*wizard, page_ == "tsFinish" ? "Виконати" : "Далі >"));
  }

  const QString until_;
  QString modalName_;
  QString page_;
  QString reportedPage_;
  QString actedOn_;
  QString waitCount_;
  QString messageText_;
  bool logonTyped_ = false;
  bool folderAsked_ = false;
  bool folderChosen_ = false;
};

void StartDriver() { new TWizardDriver; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)
