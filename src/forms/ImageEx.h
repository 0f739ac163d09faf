#pragma once

#include <QLabel>
#include <QPixmap>

#include <cstdint>
#include <string>

enum TResImageType { ritJPG = 0, ritBMP = 1, ritGIF = 2 };

// A JPEG picture read from the program's "RCJPEG" resources, by number or by name,
// and decoded as it is read rather than at its first paint.
class TJPEGImageRes {
 public:
  // Both throw Exception when the resource is missing or is no JPEG.
  void LoadFromResourceID(int32_t id);
  void LoadFromResourceName(const std::string& name);
  const QPixmap& Picture() const { return picture_; }

 private:
  void LoadFrom(const QString& path);
  QPixmap picture_;
};

// A picture control that loads its picture from the program's resources once
// its form has been built: a JPEG by number or name, a bitmap or a GIF by name.
class TImageJPGRes : public QLabel {
  Q_OBJECT

 public:
  explicit TImageJPGRes(QWidget* parent = nullptr);

  int32_t ResourseID() const { return resourseID_; }
  // A number other than 0 clears the name.
  void SetResourseID(int32_t id);
  const std::string& ResourseName() const { return resourseName_; }
  // A name other than the empty one sets the number to 0.
  void SetResourseName(const std::string& name);
  TResImageType ImageType = ritJPG;

  // Called once the form that holds the control has been built.
  void Loaded();
  // Loads the picture the properties name; on failure says so in a message box and
  // keeps the picture it had.
  virtual void LoadResourcePicture();

 private:
  int32_t resourseID_ = 0;
  std::string resourseName_;
};
