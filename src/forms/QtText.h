#pragma once

#include <QString>

#include <string>

// The program's texts are UTF-8 std::string; Qt speaks QString.
inline QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }
// A window's caption as the desktop is to show it: given an empty title, Qt puts
// the program's name in the caption bar, so an empty caption is one blank.
inline QString ShownCaption(const std::string& caption) {
  return caption.empty() ? QStringLiteral(" ") : ToQt(caption);
}
// Messages break lines with CR LF; a Qt label wants LF alone.
inline QString ToQtDisplay(const std::string& text) {
  return ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
