#pragma once

#include "platform/ui/UiServices.h"

#include <QPushButton>

#include <cstdint>

// A push button that, like the buttons of the form designer, carries the modal
// result it gives its dialog when clicked (mrNone leaves the dialog open) and a
// numeric tag.
class TModalButton : public QPushButton {
 public:
  TModalButton(const QString& caption, QWidget* parent, int modalResult = mrNone);

  int ModalResult;
  uint16_t Tag = 0;
};
