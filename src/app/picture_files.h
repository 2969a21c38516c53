// The picture as the user takes it away: zoomed by whole pixels for the clipboard and for PNG, or
// as an SVG drawing of rectangles that prints sharp at any size.
#pragma once

#include <string>

#include <QImage>
#include <QString>

#include "font/bitmap.h"

namespace sulam {

inline constexpr int MinZoom = 1;
inline constexpr int MaxZoom = 8;

// Each pixel becomes a square of zoom x zoom pixels: nearest neighbour, still 1-bit.
Bitmap ZoomedBitmap(const Bitmap& picture, int zoom);

// A 1-bit image (white 0, black 1) that shows the bitmap's own memory, so that what is drawn on
// the bitmap shows in it. It must not outlive the bitmap.
QImage MonochromeView(const Bitmap& picture);

// The same with its own copy of the pixels.
QImage MonochromeImage(const Bitmap& picture);

// One rectangle per run of black pixels in a row, in a drawing of the picture's size times zoom.
std::string PictureSvg(const Bitmap& picture, int zoom);

// Writes the picture at the zoom as SVG when the path ends in ".svg" (any case), else as a 1-bit
// PNG. The old file stays whole until the new one is complete. Returns an empty text on success,
// else what went wrong.
QString WritePictureFile(const QString& path, const Bitmap& picture, int zoom);

}  // namespace sulam
