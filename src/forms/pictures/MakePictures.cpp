// Draws the program's pictures at build time, so that every picture it ships is
// one of its own: `make_pictures OUTPUT program|test` writes files named as the
// resources they become (RCJPEG/<name or number>, BITMAP/<name>, RCDATA/<name>).

#include "GifWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const QColor kFace(0xF0, 0xF0, 0xF0);
const QColor kFolder(0xE8, 0xC0, 0x40);
const QColor kFolderDark(0xA0, 0x78, 0x20);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kLine(0x60, 0x60, 0x60);
const QColor kBlue(0x30, 0x60, 0xC0);
const QColor kLight(0xC8, 0xD4, 0xE8);
const QColor kBlack(0x00, 0x00, 0x00);

bool Save(const QImage& image, const QString& path, const char* format) {
  QDir().mkpath(QFileInfo(path).path());
  if (image.save(path, format, 90)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
  return false;
}

// The wizard's side picture: a school building under an evening sky, with the
// arrow of the move from the old registry to the new one. Drawn on a 140 x 280
// grid and scaled to the size asked for.
QImage WizardPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(width / 140.0, height / 280.0);
  QLinearGradient sky(0, 0, 0, 280);
  sky.setColorAt(0, QColor(0x1E, 0x3C, 0x78));
  sky.setColorAt(1, QColor(0x6E, 0x9C, 0xD8));
  p.fillRect(QRect(0, 0, 140, 280), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF4, 0xE8, 0xC8));
  p.drawRect(20, 170, 100, 80);
  p.setBrush(QColor(0xB0, 0x40, 0x30));
  p.drawPolygon(QPolygon({QPoint(12, 172), QPoint(70, 130), QPoint(128, 172)}));
  p.setBrush(QColor(0x40, 0x60, 0x90));
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 4; ++col) p.drawRect(28 + col * 23, 182 + row * 28, 14, 16);
  }
  p.setBrush(QColor(0x60, 0x40, 0x20));
  p.drawRect(62, 226, 16, 24);
  p.setBrush(QColor(0x40, 0x80, 0x40));
  p.drawRect(0, 250, 140, 30);
  p.setPen(QPen(QColor(0xFF, 0xD0, 0x40), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(30, 70, 100, 70);
  p.setBrush(QColor(0xFF, 0xD0, 0x40));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygon({QPoint(98, 56), QPoint(118, 70), QPoint(98, 84)}));
  return image;
}

// A 26 x 26 button glyph: a sheet with an arrow to the right ("send").
QImage SendGlyph() {
  QImage image(26, 26, QImage::Format_RGB32);
  image.fill(kFace);
  QPainter p(&image);
  p.setPen(kLine);
  p.setBrush(kPaper);
  p.drawRect(3, 3, 13, 18);
  for (int y = 7; y <= 17; y += 3) p.drawLine(6, y, 13, y);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(12, 11, 7, 4);
  p.drawPolygon(QPolygon({QPoint(18, 7), QPoint(24, 13), QPoint(18, 19)}));
  return image;
}

// A 26 x 26 button glyph: an arrow back to the left ("previous").
QImage PreviousGlyph() {
  QImage image(26, 26, QImage::Format_RGB32);
  image.fill(kFace);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(11, 10, 11, 6);
  p.drawPolygon(QPolygon({QPoint(12, 4), QPoint(3, 13), QPoint(12, 22)}));
  return image;
}

void DrawFolder(QPainter& p, int x, int y) {
  p.setPen(kFolderDark);
  p.setBrush(kFolder);
  p.drawRect(x, y + 6, 44, 30);
  p.drawRect(x, y, 18, 6);
}

// The wait window's animation: a sheet flies from one folder to the other.
std::vector<QImage> CopyFrames(int width, int height, int count) {
  std::vector<QImage> frames;
  const int left = 10, right = width - 54, base = height - 40;
  for (int i = 0; i < count; ++i) {
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(kFace);
    QPainter p(&frame);
    DrawFolder(p, left, base);
    DrawFolder(p, right, base);
    const double t = static_cast<double>(i) / (count - 1);
    const int x = static_cast<int>(left + 12 + t * (right - left));
    const int y = static_cast<int>(base - 4 - std::sin(t * 3.14159265) * (base - 6));
    p.setPen(kLine);
    p.setBrush(kPaper);
    p.drawRect(x, y, 18, 22);
    p.setPen(kBlue);
    for (int line = 5; line <= 17; line += 4) p.drawLine(x + 3, y + line, x + 15, y + line);
    frames.push_back(frame);
  }
  return frames;
}

// The program's icon on a transparent ground: a folder of the old registry, an
// arrow and the school it moves into. Drawn on a 64 x 64 grid.
QImage ProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  QLinearGradient ground(0, 0, 0, 64);
  ground.setColorAt(0, QColor(0x1E, 0x3C, 0x78));
  ground.setColorAt(1, QColor(0x6E, 0x9C, 0xD8));
  p.setPen(Qt::NoPen);
  p.setBrush(ground);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  p.setPen(QPen(kFolderDark, 1));
  p.setBrush(kFolder);
  p.drawRect(QRectF(7, 12, 8, 4));
  p.drawRect(QRectF(7, 16, 20, 14));
  p.setBrush(QColor(0xF4, 0xE8, 0xC8));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(30, 38, 26, 18));
  p.setBrush(QColor(0xB0, 0x40, 0x30));
  p.drawPolygon(QPolygonF({QPointF(27, 39), QPointF(43, 27), QPointF(59, 39)}));
  p.setBrush(QColor(0x40, 0x60, 0x90));
  for (int col = 0; col < 3; ++col) p.drawRect(QRectF(33 + col * 8, 42, 4, 5));
  p.setBrush(QColor(0x60, 0x40, 0x20));
  p.drawRect(QRectF(41, 49, 5, 7));
  p.setPen(QPen(QColor(0xFF, 0xD0, 0x40), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 38), QPointF(22, 48));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xD0, 0x40));
  p.drawPolygon(QPolygonF({QPointF(18, 51), QPointF(28, 54), QPointF(26, 44)}));
  return image;
}

bool WriteProgramPictures(const QString& out) {
  bool ok = Save(WizardPicture(140, 280), out + "/RCJPEG/WIZARD", "JPEG");
  // The main wizard's own picture, a true-colour bitmap.
  ok = Save(WizardPicture(190, 380), out + "/BITMAP/MAINWIZARD", "BMP") && ok;
  ok = Save(SendGlyph(), out + "/BITMAP/SENDTOPLSQL", "BMP") && ok;
  ok = Save(PreviousGlyph(), out + "/BITMAP/PREVQUERY", "BMP") && ok;
  ok = Save(ProgramIcon(256), out + "/ICON/PROGRAM", "PNG") && ok;
  QDir().mkpath(out + "/RCDATA");
  const std::vector<QColor> palette = {kFace, kFolder, kFolderDark, kPaper, kLine, kBlue, kLight, kBlack};
  return WriteAnimatedGif((out + "/RCDATA/WAIT").toStdString(), CopyFrames(249, 61, 16), palette, 8) && ok;
}

// Small pictures of known colours for the tests of the picture control.
bool WriteTestPictures(const QString& out) {
  QImage red(16, 8, QImage::Format_RGB32);
  red.fill(QColor(0xD0, 0x20, 0x20));
  QImage green(10, 12, QImage::Format_RGB32);
  green.fill(QColor(0x20, 0xB0, 0x20));
  QImage blue(12, 10, QImage::Format_RGB32);
  blue.fill(kBlue);
  bool ok = Save(red, out + "/RCJPEG/3", "JPEG");
  ok = Save(green, out + "/RCJPEG/SAMPLE", "JPEG") && ok;
  ok = Save(blue, out + "/BITMAP/SAMPLE", "BMP") && ok;
  QDir().mkpath(out + "/RCDATA");
  return WriteAnimatedGif((out + "/RCDATA/SAMPLE").toStdString(), CopyFrames(40, 30, 3), {kFace, kFolder, kBlue, kLine},
                          10) &&
         ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pictures OUTPUT program|test\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const std::string set = argv[2];
  const bool ok = set == "program" ? WriteProgramPictures(out) : set == "test" ? WriteTestPictures(out) : false;
  return ok ? 0 : 1;
}
