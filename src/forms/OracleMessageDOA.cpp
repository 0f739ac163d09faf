#include "forms/OracleMessageDOA.h"

#include "data/StatementDisplay.h"

#include "forms/FormGeometry.h"
#include "forms/KeyCodes.h"
#include "forms/QtText.h"
#include "forms/libMessageMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// What the windows of one program run remember of each other.
std::unique_ptr<TDebugQueryInfo> lastQueryInfo;
bool copyToClipboardChecked = false;

QToolButton* GlyphButton(const char* glyph, const char* hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(QIcon(QPixmap(QStringLiteral(":/BITMAP/") + QLatin1String(glyph))));
  button->setIconSize(QSize(22, 22));
  button->resize(26, 26);
  button->setToolTip(QString::fromUtf8(hint));
  button->setAutoRaise(true);
  return button;
}

// The text keeps its own line breaks (a carriage return between variables); the
// memo wants line feeds.
QString ForDisplay(const std::string& text) {
  return ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
}

}  // namespace

TfrmMessageDOA::TfrmMessageDOA()
    : memDetail(new QPlainTextEdit(this)),
      pnlBottom(new TAnchoredPanel(this)),
      spbSendToPLSQL(GlyphButton("SENDTOPLSQL", "Відправити до PL/SQL Developer", pnlBottom)),
      spbPreviousQuery(GlyphButton("PREVQUERY", "Показати передостаннній запит", pnlBottom)),
      cbCopyToClipboard(new QCheckBox("Копіювати в буфер обміну", pnlBottom)),
      btnOk(new TModalButton("Ok", pnlBottom, mrOk)) {
  setObjectName("frmMessageDOA");
  SetFormFont(*this);
  resize(483, 398);

  SetUpDetailMemo(*memDetail);

  pnlBottom->setFixedHeight(41);
  spbSendToPLSQL->move(8, 8);
  spbPreviousQuery->move(8 + 26 + 2, 8);
  spbPreviousQuery->setCheckable(true);
  cbCopyToClipboard->move(8 + 2 * 26 + 12, 12);
  cbCopyToClipboard->adjustSize();
  btnOk->resize(75, 25);
  btnOk->setDefault(true);
  pnlBottom->PlaceRowAtRight({btnOk}, {}, 8, 8);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(memDetail, 1);
  layout->addWidget(pnlBottom);

  connect(spbPreviousQuery, &QToolButton::toggled, this, [this] { spbPreviousQueryClick(); });
  connect(spbSendToPLSQL, &QToolButton::clicked, this, [this] { SendToPLSQLDeveloper(); });
  CentreOnScreen(*this);
}

void TfrmMessageDOA::FillFromQueryInfo(const TDebugQueryInfo* info) {
  memDetail->setPlainText(info ? ForDisplay(info->Text) : QString());
  setWindowTitle(ShownCaption(info ? info->WindowCaption : std::string()));
}

void TfrmMessageDOA::spbPreviousQueryClick() {
  if (spbPreviousQuery->isChecked()) {
    FillFromQueryInfo(PreviousInfo.get());
    cbCopyToClipboard->setEnabled(false);
    spbSendToPLSQL->setEnabled(PreviousInfo != nullptr);
  } else {
    FillFromQueryInfo(&CurrentInfo);
    cbCopyToClipboard->setEnabled(true);
    spbSendToPLSQL->setEnabled(true);
  }
}

void TfrmMessageDOA::SendToPLSQLDeveloper() {
  const TDebugQueryInfo* info = spbPreviousQuery->isChecked() ? PreviousInfo.get() : &CurrentInfo;
  if (info) HandOverToPLSQLDeveloper(*info);
}

void TfrmMessageDOA::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) && PhysicalKeyCode(*event) == 'A') {
    memDetail->selectAll();
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    btnOk->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ShowDebugQuery(const TDebugStatement* query, bool clearPrevious) {
  if (clearPrevious) lastQueryInfo.reset();
  if (!query) return;
  TfrmMessageDOA window;
  if (lastQueryInfo) window.PreviousInfo = std::make_unique<TDebugQueryInfo>(*lastQueryInfo);
  FillFromQuery(window.CurrentInfo, *query);
  if (!lastQueryInfo) lastQueryInfo = std::make_unique<TDebugQueryInfo>();
  Assign(*lastQueryInfo, &window.CurrentInfo);
  window.cbCopyToClipboard->setChecked(copyToClipboardChecked);
  window.FillFromQueryInfo(&window.CurrentInfo);
  window.exec();
  copyToClipboardChecked = window.cbCopyToClipboard->isChecked();
  if (copyToClipboardChecked) QGuiApplication::clipboard()->setText(ToQt(window.CurrentInfo.Text));
}

void InstallStatementWindow() { SetStatementDisplay(ShowDebugQuery); }
