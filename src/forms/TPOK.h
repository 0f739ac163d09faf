#pragma once

#include "forms/AnchoredPanel.h"
#include "forms/ModalButton.h"
#include "forms/fTempl.h"

#include <QVBoxLayout>

#include <cstdint>
#include <string>

// A form with a footer of three buttons whose captions and results follow a mode
// number, and a caption built from a base and a sub-caption.
class TfrmTemplatePBOk : public TfrmAnyForm {
  Q_OBJECT

 public:
  explicit TfrmTemplatePBOk(QWidget* parent = nullptr);

  // Stores the mode, shows and enables the footer (all modes but 11), then sets
  // the buttons as the mode says.
  void SetButtonMode(uint8_t mode);

  // [prefix " "] base [" " sub-caption]
  virtual std::string BuildCaption() const;
  // "Перегляд." in view-only mode.
  virtual std::string GetModePrefix() const;
  virtual void SetBaseCaption(const std::string& text);

  TAnchoredPanel* pnlFooter;
  TModalButton* bbtnSave;
  TModalButton* bbtnCancel;
  TModalButton* bbtnSelectZero;

  uint8_t ButtonMode = 0;
  bool ReadOnlyMode = false;
  std::string BaseCaption;
  std::string SubCaption;

 protected:
  void FormCreate() override;

  // Everything above the footer goes here.
  QVBoxLayout* formLayout_;
};
