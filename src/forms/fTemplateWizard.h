#pragma once

#include "forms/ImageEx.h"
#include "forms/TPOK.h"
#include "platform/db/DataSet.h"

#include <QStackedWidget>

#include <string>

// The frame of every page-by-page wizard: a picture on the left, pages without
// tabs, and Back, Next and Cancel in the footer. A concrete wizard adds its pages
// (before the finish and result pages), does its work in Execute and may refuse a
// page change in GetNextPageIndex.
class TfrmTemplateWizard : public TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmTemplateWizard(QWidget* parent = nullptr);

  bool IsFirstPage() const;
  bool IsFinishPage() const;
  bool IsLastPage() const;

  virtual int GetPrevPageIndex(int index) const;
  // Not const: a concrete wizard may collect what its page holds before it lets go.
  virtual int GetNextPageIndex(int index);
  virtual void UpdateButtons();
  virtual void Execute() = 0;
  // Ends a wizard shown modally with mrOk.
  virtual void Finish();
  // Sets the integer field `fieldName` of every record to 1 (value true) or 0.
  virtual void SetFlagForAll(TDataSet& dataSet, bool value, const std::string& fieldName);

  // The button handlers; an error of Execute passes on after the page has moved.
  virtual void btnNextClick();
  virtual void btnPreviousClick();
  void bbtnCancelClick();
  // The Cancel question; true when the user answered Yes.
  bool ConfirmCancel();

  TModalButton* btnNext;
  TModalButton* btnPrevious;
  QWidget* pnlWizard;
  TImageJPGRes* imgWizard;
  QStackedWidget* pcWizard;
  QWidget* tsStart;
  QWidget* tsFinish;
  QWidget* tsResult;

  bool HasResultPage = false;
  bool Executed = false;

 protected:
  void FormCreate() override;
  // Runs when a page becomes the active one, for the concrete wizard to fill it.
  virtual void PageShown(QWidget* /*page*/) {}
  // The window manager's close box (and Alt+F4) is Cancel: the same question, and
  // nothing where Cancel is not offered. The wizard's own closing asks nothing.
  void closeEvent(QCloseEvent* event) override;

  // Places the footer buttons `top` pixels down a footer of `footerHeight`.
  void PlaceFooterButtons(int footerHeight, int top);
};
