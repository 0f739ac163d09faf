#pragma once

#include "forms/AnchoredPanel.h"
#include "forms/ModalButton.h"
#include "shared/OracleMessageDOA.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

// The window that shows a statement before it runs under debugging, with the
// statement shown the time before, the clipboard box and the hand-over to
// PL/SQL Developer.
class TfrmMessageDOA : public QDialog {
 public:
  TfrmMessageDOA();

  void FillFromQueryInfo(const TDebugQueryInfo* info);
  void spbPreviousQueryClick();
  void SendToPLSQLDeveloper();

  QPlainTextEdit* memDetail;
  TAnchoredPanel* pnlBottom;
  QToolButton* spbSendToPLSQL;
  QToolButton* spbPreviousQuery;
  QCheckBox* cbCopyToClipboard;
  TModalButton* btnOk;

  TDebugQueryInfo CurrentInfo;
  std::unique_ptr<TDebugQueryInfo> PreviousInfo;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { done(mrCancel); }
};

// The display of statements under debugging: shows `query` modally before it runs.
// With `clearPrevious` the statement shown last is forgotten first.
void ShowDebugQuery(const TDebugStatement* query, bool clearPrevious);

// Makes this window the display of statements under debugging for every
// extended session of the program.
void InstallStatementWindow();
