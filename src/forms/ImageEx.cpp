#include "forms/ImageEx.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "forms/QtText.h"
#include "platform/ui/UiServices.h"

#include <QImageReader>
#include <QMessageBox>

namespace {

// The resource types live as folders of the Qt resources; Windows resource names
// are case-blind and kept in capitals.
QString ResourcePath(const char* type, const std::string& name) {
  return QStringLiteral(":/%1/%2").arg(QLatin1String(type), ToQt(UpperAscii(name)));
}

QPixmap ReadPicture(const QString& path, const QByteArray& format) {
  QImageReader reader(path, format);
  const QImage image = reader.read();
  if (image.isNull()) throw Exception(FromQt(reader.errorString()));
  return QPixmap::fromImage(image);
}

}  // namespace

void TJPEGImageRes::LoadFromResourceID(int32_t id) { LoadFrom(ResourcePath("RCJPEG", std::to_string(id))); }

void TJPEGImageRes::LoadFromResourceName(const std::string& name) { LoadFrom(ResourcePath("RCJPEG", name)); }

// Converting to a pixmap at once is the decoding the first paint would otherwise do.
void TJPEGImageRes::LoadFrom(const QString& path) { picture_ = ReadPicture(path, "jpeg"); }

TImageJPGRes::TImageJPGRes(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

void TImageJPGRes::SetResourseID(int32_t id) {
  resourseID_ = id;
  if (id != 0) resourseName_.clear();
}

void TImageJPGRes::SetResourseName(const std::string& name) {
  resourseName_ = name;
  if (!name.empty()) resourseID_ = 0;
}

void TImageJPGRes::Loaded() { LoadResourcePicture(); }

void TImageJPGRes::LoadResourcePicture() {
  std::string identifier;
  try {
    QPixmap loaded;
    switch (ImageType) {
      case ritJPG: {
        TJPEGImageRes jpeg;
        if (resourseID_ != 0) {
          identifier = std::to_string(resourseID_);
          jpeg.LoadFromResourceID(resourseID_);
        } else if (!resourseName_.empty()) {
          identifier = resourseName_;
          jpeg.LoadFromResourceName(resourseName_);
        } else {
          return;
        }
        loaded = jpeg.Picture();
        break;
      }
      case ritBMP:
      case ritGIF:
        if (resourseName_.empty()) return;
        identifier = resourseName_;
        loaded = ImageType == ritBMP ? ReadPicture(ResourcePath("BITMAP", resourseName_), "bmp")
                                     : ReadPicture(ResourcePath("RCDATA", resourseName_), "gif");
        break;
    }
    setPixmap(loaded);
  } catch (const std::exception&) {
    QMessageBox::critical(
        this, ToQt(ApplicationTitle()),
        ToQt("Не вдалося завантажити малюнок компонента TJPEGImageRes за вказаним ідентифікатором: " + identifier));
  }
}
