#include "GifWriter.h"

#include <cstdint>
#include <fstream>
#include <unordered_map>

namespace {

class TBitWriter {
 public:
  void Write(uint32_t code, int bits) {
    buffer_ |= code << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes.push_back(static_cast<uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  void Flush() {
    if (count_ > 0) bytes.push_back(static_cast<uint8_t>(buffer_ & 0xFF));
    buffer_ = 0;
    count_ = 0;
  }
  std::vector<uint8_t> bytes;

 private:
  uint32_t buffer_ = 0;
  int count_ = 0;
};

// Variable-width LZW as GIF wants it: clear code first, the code width grows when
// the table passes a power of two, and the table starts again when it is full.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& pixels, int minCodeSize) {
  const uint32_t clearCode = 1u << minCodeSize;
  const uint32_t endCode = clearCode + 1;
  TBitWriter out;
  std::unordered_map<uint32_t, uint32_t> table;
  int codeSize = minCodeSize + 1;
  uint32_t lastCode = endCode;
  out.Write(clearCode, codeSize);
  uint32_t prefix = pixels.front();
  for (size_t i = 1; i < pixels.size(); ++i) {
    const uint32_t key = (prefix << 8) | pixels[i];
    if (const auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.Write(prefix, codeSize);
    table[key] = ++lastCode;
    if (lastCode >= (1u << codeSize)) ++codeSize;
    if (lastCode == 4095) {
      out.Write(clearCode, codeSize);
      table.clear();
      codeSize = minCodeSize + 1;
      lastCode = endCode;
    }
    prefix = pixels[i];
  }
  out.Write(prefix, codeSize);
  out.Write(endCode, codeSize);
  out.Flush();
  return out.bytes;
}

uint8_t NearestIndex(QRgb rgb, const std::vector<QColor>& palette) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int dr = qRed(rgb) - palette[i].red(), dg = qGreen(rgb) - palette[i].green(),
              db = qBlue(rgb) - palette[i].blue();
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

bool WriteAnimatedGif(const std::string& path, const std::vector<QImage>& frames, const std::vector<QColor>& palette,
                      int delayCentiseconds) {
  if (frames.empty() || palette.empty() || palette.size() > 256) return false;
  int bits = 1;
  while ((1u << bits) < palette.size()) ++bits;
  const int width = frames.front().width(), height = frames.front().height();

  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, width);
  Put16(out, height);
  out.push_back(static_cast<uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < (1 << bits); ++i) {
    const QColor color = i < static_cast<int>(palette.size()) ? palette[i] : QColor(Qt::black);
    out.insert(out.end(), {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                           static_cast<uint8_t>(color.blue())});
  }
  // Loop for ever.
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0, 0, 0};
  out.insert(out.end(), std::begin(loop), std::end(loop));

  const int minCodeSize = bits < 2 ? 2 : bits;
  for (const QImage& frame : frames) {
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x04});
    Put16(out, delayCentiseconds);
    out.insert(out.end(), {0x00, 0x00});
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(NearestIndex(rgb.pixel(x, y), palette));
    }
    out.push_back(static_cast<uint8_t>(minCodeSize));
    const std::vector<uint8_t> data = LzwEncode(pixels, minCodeSize);
    for (size_t at = 0; at < data.size(); at += 255) {
      const size_t size = std::min<size_t>(255, data.size() - at);
      out.push_back(static_cast<uint8_t>(size));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}
