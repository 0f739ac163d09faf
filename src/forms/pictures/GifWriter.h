#pragma once

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

// Writes an animated GIF: a global palette of at most 256 colours, frames of the
// same size, LZW-compressed, looping for ever. Every frame pixel is mapped to the
// nearest palette colour.
bool WriteAnimatedGif(const std::string& path, const std::vector<QImage>& frames, const std::vector<QColor>& palette,
                      int delayCentiseconds);
