#pragma once

#include "forms/fTemplateWizard.h"

// The wizard frame in its small fixed size: client area 470 x 331, a footer of
// 45 pixels, a picture of 140 x 280 and pages of 324 x 280.
class TfrmTemplateWizardSmall : public TfrmTemplateWizard {
  Q_OBJECT

 public:
  explicit TfrmTemplateWizardSmall(QWidget* parent = nullptr);
};
