#include "forms/QtTranslations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's texts that its Ukrainian translation lacks: the type the folder choice
// shows beside each folder (Qt 6 moved these texts to a context of their own).
class TMissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    static const QHash<QByteArray, QString> fileTypes{{"Folder", QStringLiteral("Тека")},
                                                      {"Drive", QStringLiteral("Диск")},
                                                      {"Shortcut", QStringLiteral("Ярлик")},
                                                      {"Unknown", QStringLiteral("Невідомо")}};
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return fileTypes.value(sourceText);
  }
};

}  // namespace

bool LoadQtTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  // Installed after Qt's own, so asked first; it answers only what Qt's lacks.
  QCoreApplication::installTranslator(new TMissingQtTexts(QCoreApplication::instance()));
  translator = loaded;
  return true;
}
