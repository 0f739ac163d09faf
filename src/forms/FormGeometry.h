#pragma once

class QWidget;

// Places a top-level window at the centre of the primary screen:
// top = (screen height - height) / 2, left = (screen width - width) / 2.
void CentreOnScreen(QWidget& window);
// The same over another window, or over the screen without one.
void CentreOver(QWidget& window, const QWidget* over);
// The form's default font: a narrow sans serif of 11 pixels.
void SetFormFont(QWidget& window);
