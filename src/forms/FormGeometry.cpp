#include "forms/FormGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

void CentreOver(QWidget& window, const QWidget* over) {
  if (!over) return CentreOnScreen(window);
  const QRect area = over->frameGeometry();
  window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

void SetFormFont(QWidget& window) {
  // The layouts were measured in a narrow sans serif; Liberation Sans keeps Arial's
  // widths, so texts fit the fixed sizes as they were drawn.
  QFont font = window.font();
  font.setFamilies(
      {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(11);
  window.setFont(font);
}
