#include "forms/SecretField.h"

#include <QByteArray>
#include <QLineEdit>
#include <QString>

#include <string.h>

#include <algorithm>

namespace {

// A buffer still shared is the field's or Qt's: overwriting it would change their text.
template <class TText>
void Wipe(TText& text, size_t unit) {
  if (text.isDetached()) ::explicit_bzero(text.data(), static_cast<size_t>(text.capacity()) * unit);
  text.clear();
}

}  // namespace

std::string TakeSecretText(QLineEdit& field) {
  QString text = field.text();
  // setText, unlike clear, forgets the undo steps; the old buffer is then `text`'s alone.
  field.setText(QString());
  QByteArray utf8 = text.toUtf8();
  Wipe(text, sizeof(QChar));
  std::string taken(utf8.constData(), static_cast<size_t>(utf8.size()));
  Wipe(utf8, 1);
  return taken;
}

bool HasNonBlankText(const QLineEdit& field) {
  const QString text = field.text();
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > u' '; });
}
