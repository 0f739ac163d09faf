#include "forms/fTemplateWizardSmall.h"

TfrmTemplateWizardSmall::TfrmTemplateWizardSmall(QWidget* parent) : TfrmTemplateWizard(parent) {
  setObjectName("frmTemplateWizardSmall");
  resize(470, 331);
  // Cancel at x = 387, Next at 288, Back at 192, all at y = 12.
  PlaceFooterButtons(45, 12);
  imgWizard->setFixedSize(140, 280);
  pcWizard->setFixedSize(324, 280);
}
