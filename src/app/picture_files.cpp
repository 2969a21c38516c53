#include "app/picture_files.h"

#include <cstring>

#include <QBuffer>

#include "app/text_files.h"

namespace sulam {

Bitmap ZoomedBitmap(const Bitmap& picture, int zoom) {
  Bitmap zoomed(picture.Width() * zoom, picture.Height() * zoom);
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* first_row = zoomed.Row(y * zoom);
    for (int x = 0; x < picture.Width(); ++x) {
      if (!picture.IsBlack(x, y)) continue;
      // Only the first row of each square is set pixel by pixel: at zoom 4, column 3 fills columns
      // 12 to 15. The other rows are copies of it.
      for (int k = 0; k < zoom; ++k) zoomed.SetBlack(x * zoom + k, y * zoom);
    }
    for (int k = 1; k < zoom; ++k) {
      std::memcpy(zoomed.Row(y * zoom + k), first_row, static_cast<std::size_t>(zoomed.Stride()));
    }
  }
  return zoomed;
}

QImage MonochromeView(const Bitmap& picture) {
  QImage image(picture.Data(), picture.Width(), picture.Height(), picture.Stride(),
               QImage::Format_MonoLSB);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // bit 0 white, bit 1 black
  return image;
}

// The copy lets callers pass a temporary bitmap, as WritePictureFile does; a mere view would be
// left pointing at freed memory.
QImage MonochromeImage(const Bitmap& picture) { return MonochromeView(picture).copy(); }

std::string PictureSvg(const Bitmap& picture, int zoom) {
  const std::string width = std::to_string(picture.Width());
  const std::string height = std::to_string(picture.Height());
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(picture.Width() * zoom) + "\" height=\"" +
      std::to_string(picture.Height() * zoom) + "\" viewBox=\"0 0 " + width + " " + height +
      "\" shape-rendering=\"crispEdges\">\n" + "<rect width=\"" + width + "\" height=\"" + height +
      "\" fill=\"#fff\"/>\n" + "<g fill=\"#000\">\n";
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width();) {
      if (!picture.IsBlack(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < picture.Width() && picture.IsBlack(x, y)) ++x;
      svg += "<rect x=\"" + std::to_string(start) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(x - start) + "\" height=\"1\"/>\n";
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

QString WritePictureFile(const QString& path, const Bitmap& picture, int zoom) {
  QByteArray bytes;
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    const std::string svg = PictureSvg(picture, zoom);
    bytes = QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!MonochromeImage(ZoomedBitmap(picture, zoom)).save(&buffer, "PNG")) {
      return QStringLiteral("the PNG image could not be made");
    }
  }
  return WriteWholeFile(path, bytes);
}

}  // namespace sulam
