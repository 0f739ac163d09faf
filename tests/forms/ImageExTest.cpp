#include "FormsTestSupport.h"
#include "forms/ImageEx.h"

#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ImageExTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }

  // Loads the picture and returns the text of the message box it showed ("" for none).
  std::string LoadAndCatchMessage(TImageJPGRes& image) {
    std::string message;
    QTimer::singleShot(0, [&message] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text().toStdString();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
      }
    });
    image.LoadResourcePicture();
    QApplication::processEvents();
    return message;
  }
};

QColor CentreColour(const QPixmap& pixmap) {
  return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

TEST_F(ImageExTest, NumberAndNameExcludeEachOther) {
  TImageJPGRes image;
  image.SetResourseID(5);
  image.SetResourseName("SAMPLE");
  EXPECT_EQ(image.ResourseID(), 0);
  EXPECT_EQ(image.ResourseName(), "SAMPLE");
  EXPECT_EQ(LoadAndCatchMessage(image), "");
  EXPECT_EQ(image.pixmap().size(), QSize(10, 12));

  TImageJPGRes other;
  other.SetResourseName("SAMPLE");
  other.SetResourseID(5);
  EXPECT_EQ(other.ResourseID(), 5);
  EXPECT_EQ(other.ResourseName(), "");
}

TEST_F(ImageExTest, LoadsEachKind) {
  struct Case {
    TResImageType type;
    int32_t id;
    const char* name;
    QSize size;
    QColor colour;
  };
  const Case cases[] = {
      {ritJPG, 3, "", {16, 8}, QColor(0xD0, 0x20, 0x20)},
      {ritJPG, 0, "sample", {10, 12}, QColor(0x20, 0xB0, 0x20)},
      {ritBMP, 0, "SAMPLE", {12, 10}, QColor(0x30, 0x60, 0xC0)},
      {ritGIF, 0, "SAMPLE", {40, 30}, QColor()},
  };
  for (const Case& c : cases) {
    TImageJPGRes image;
    image.ImageType = c.type;
    if (c.id) image.SetResourseID(c.id);
    image.SetResourseName(c.name);
    EXPECT_EQ(LoadAndCatchMessage(image), "") << c.name;
    EXPECT_EQ(image.pixmap().size(), c.size) << c.name;
    if (c.colour.isValid()) {
      const QColor got = CentreColour(image.pixmap());
      // JPEG is lossy: near enough is the colour.
      EXPECT_NEAR(got.red(), c.colour.red(), 12) << c.name;
      EXPECT_NEAR(got.green(), c.colour.green(), 12) << c.name;
      EXPECT_NEAR(got.blue(), c.colour.blue(), 12) << c.name;
    }
  }
}

TEST_F(ImageExTest, NothingToLoadKeepsTheStoredPicture) {
  QPixmap stored(4, 4);
  stored.fill(Qt::yellow);
  for (TResImageType type : {ritBMP, ritGIF, ritJPG}) {
    TImageJPGRes image;
    image.setPixmap(stored);
    image.ImageType = type;
    // A bitmap or GIF by number alone loads nothing; a JPEG without either neither.
    if (type != ritJPG) image.SetResourseID(3);
    EXPECT_EQ(LoadAndCatchMessage(image), "");
    EXPECT_EQ(image.pixmap().size(), QSize(4, 4));
  }
}

TEST_F(ImageExTest, MissingResourceIsReportedAndThePictureStays) {
  QPixmap stored(4, 4);
  stored.fill(Qt::yellow);
  const std::string prefix = "Не вдалося завантажити малюнок компонента TJPEGImageRes за вказаним ідентифікатором: ";
  TImageJPGRes byNumber;
  byNumber.setPixmap(stored);
  byNumber.SetResourseID(7);
  EXPECT_EQ(LoadAndCatchMessage(byNumber), prefix + "7");
  EXPECT_EQ(byNumber.pixmap().size(), QSize(4, 4));

  TImageJPGRes byName;
  byName.ImageType = ritGIF;
  byName.SetResourseName("NOSUCH");
  EXPECT_EQ(LoadAndCatchMessage(byName), prefix + "NOSUCH");

  // A bitmap is no JPEG.
  TImageJPGRes wrongKind;
  wrongKind.SetResourseName("SENDTOPLSQL");
  EXPECT_EQ(LoadAndCatchMessage(wrongKind), prefix + "SENDTOPLSQL");
}

TEST_F(ImageExTest, ProgramPicturesAreThere) {
  TJPEGImageRes wizard;
  wizard.LoadFromResourceName("WIZARD");
  EXPECT_EQ(wizard.Picture().size(), QSize(140, 280));
  // The wait animation: every frame decodes, and the sheet moves between them.
  QImageReader wait(":/RCDATA/WAIT", "gif");
  ASSERT_TRUE(wait.supportsAnimation());
  EXPECT_EQ(wait.imageCount(), 16);
  std::vector<QImage> frames;
  for (QImage frame = wait.read(); !frame.isNull(); frame = wait.read()) frames.push_back(frame);
  ASSERT_EQ(frames.size(), 16u);
  for (const QImage& frame : frames) EXPECT_EQ(frame.size(), QSize(249, 61));
  EXPECT_NE(frames[0], frames[8]);
  for (const char* glyph : {"SENDTOPLSQL", "PREVQUERY"}) {
    TImageJPGRes image;
    image.ImageType = ritBMP;
    image.SetResourseName(glyph);
    EXPECT_EQ(LoadAndCatchMessage(image), "");
    EXPECT_EQ(image.pixmap().size(), QSize(26, 26)) << glyph;
  }
}

}  // namespace
