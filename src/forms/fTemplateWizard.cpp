#include "forms/fTemplateWizard.h"

#include "forms/ApplicationErrors.h"
#include "shared/libDialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>

#include <exception>

TfrmTemplateWizard::TfrmTemplateWizard(QWidget* parent)
    : TfrmTemplatePBOk(parent),
      btnNext(new TModalButton("Далі >", pnlFooter)),
      btnPrevious(new TModalButton("< Повернутися", pnlFooter)),
      pnlWizard(new QWidget(this)),
      imgWizard(new TImageJPGRes(pnlWizard)),
      pcWizard(new QStackedWidget(pnlWizard)),
      tsStart(new QWidget),
      tsFinish(new QWidget),
      tsResult(new QWidget) {
  setObjectName("frmTemplateWizard");
  setWindowTitle("frmTemplateWizard");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Sizeable = false;

  btnNext->resize(89, 25);
  btnPrevious->resize(91, 25);
  PlaceFooterButtons(41, 8);
  setTabOrder(btnNext, btnPrevious);
  setTabOrder(btnPrevious, bbtnCancel);

  bbtnCancel->setText("Відмінити");
  bbtnCancel->ModalResult = mrNone;
  for (TModalButton* unused : {bbtnSave, bbtnSelectZero}) {
    unused->setEnabled(false);
    unused->setFocusPolicy(Qt::NoFocus);
    unused->hide();
  }

  auto* body = new QHBoxLayout(pnlWizard);
  body->setContentsMargins(3, 3, 3, 3);
  body->setSpacing(0);
  imgWizard->ImageType = ritJPG;
  body->addWidget(imgWizard);
  body->addWidget(pcWizard, 1);
  pcWizard->setFocusPolicy(Qt::NoFocus);
  tsStart->setObjectName("tsStart");
  tsFinish->setObjectName("tsFinish");
  tsResult->setObjectName("tsResult");
  for (QWidget* page : {tsStart, tsFinish, tsResult}) pcWizard->addWidget(page);
  formLayout_->insertWidget(0, pnlWizard, 1);
  // The stretch that held the place above the footer is no longer needed.
  delete formLayout_->takeAt(1);

  connect(btnNext, &QPushButton::clicked, this, [this] { RunHandler([this] { btnNextClick(); }); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { RunHandler([this] { btnPreviousClick(); }); });
  connect(bbtnCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { bbtnCancelClick(); }); });
  connect(pcWizard, &QStackedWidget::currentChanged, this, [this](int index) { PageShown(pcWizard->widget(index)); });
}

void TfrmTemplateWizard::PlaceFooterButtons(int footerHeight, int top) {
  pnlFooter->setFixedHeight(footerHeight);
  pnlFooter->PlaceRowAtRight({btnPrevious, btnNext, bbtnCancel}, {5, 10}, 8, top);
}

void TfrmTemplateWizard::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  pcWizard->removeWidget(tsFinish);
  pcWizard->removeWidget(tsResult);
  pcWizard->addWidget(tsFinish);
  pcWizard->addWidget(tsResult);
  pcWizard->setCurrentIndex(0);
  SetButtonMode(10);
  bbtnCancel->show();
  bbtnSave->setEnabled(false);
  btnPrevious->setEnabled(false);
  HasResultPage = false;
  Executed = false;
}

bool TfrmTemplateWizard::IsFirstPage() const { return pcWizard->currentIndex() == 0; }

bool TfrmTemplateWizard::IsFinishPage() const { return tsFinish && pcWizard->currentWidget() == tsFinish; }

bool TfrmTemplateWizard::IsLastPage() const {
  return pcWizard->count() == pcWizard->currentIndex() + (HasResultPage ? 1 : 2);
}

int TfrmTemplateWizard::GetPrevPageIndex(int index) const { return index - 1 > 0 ? index - 1 : 0; }

int TfrmTemplateWizard::GetNextPageIndex(int index) {
  return index + 1 < pcWizard->count() ? index + 1 : pcWizard->count() - 1;
}

void TfrmTemplateWizard::UpdateButtons() {
  btnPrevious->setEnabled(!IsFirstPage());
  if (pcWizard->currentWidget() == tsResult) {
    btnPrevious->setEnabled(!Executed);
    bbtnCancel->setEnabled(!Executed);
    btnNext->setEnabled(Executed);
  }
  btnNext->setText(IsLastPage() ? "Завершити" : "Далі >");
  if (IsFinishPage()) btnNext->setText("Виконати");
}

void TfrmTemplateWizard::Finish() { done(mrOk); }

void TfrmTemplateWizard::btnNextClick() {
  std::exception_ptr failure;
  try {
    if (pcWizard->currentWidget() == tsResult) {
      Finish();
    } else if (IsFinishPage()) {
      Execute();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!IsLastPage()) {
    pcWizard->setCurrentIndex(GetNextPageIndex(pcWizard->currentIndex()));
    UpdateButtons();
  }
  if (failure) std::rethrow_exception(failure);
}

void TfrmTemplateWizard::btnPreviousClick() {
  if (IsFinishPage()) btnNext->setEnabled(true);
  pcWizard->setCurrentIndex(GetPrevPageIndex(pcWizard->currentIndex()));
  UpdateButtons();
}

void TfrmTemplateWizard::bbtnCancelClick() {
  if (ConfirmCancel()) close();
}

bool TfrmTemplateWizard::ConfirmCancel() {
  return MessageDialog("Ви впевнені, що хочете перервати роботу майстра?", mkWarning, mbYesNo) == mrYes;
}

void TfrmTemplateWizard::closeEvent(QCloseEvent* event) {
  if (event->spontaneous() && !(bbtnCancel->isVisible() && bbtnCancel->isEnabled() && ConfirmCancel())) {
    event->ignore();
    return;
  }
  TfrmTemplatePBOk::closeEvent(event);
}

void TfrmTemplateWizard::SetFlagForAll(TDataSet& dataSet, bool value, const std::string& fieldName) {
  if (!dataSet.Active() || dataSet.IsEmpty()) return;
  const int flag = value ? 1 : 0;
  dataSet.DisableControls();
  TBookmark remembered = dataSet.GetBookmark();
  try {
    dataSet.First();
    while (!dataSet.Eof()) {
      if (dataSet.FieldByName(fieldName).AsInteger() != flag) {
        dataSet.Edit();
        dataSet.FieldByName(fieldName).SetAsInteger(flag);
      }
      dataSet.Next();
    }
    if (dataSet.BookmarkValid(remembered)) dataSet.GotoBookmark(remembered);
  } catch (...) {
    dataSet.FreeBookmark(remembered);
    dataSet.EnableControls();
    throw;
  }
  dataSet.FreeBookmark(remembered);
  dataSet.EnableControls();
}
