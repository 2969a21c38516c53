// Lays arbitrary bytes out as a CodeText (they need not be a valid one) on a small canvas, and
// checks that skipping what lies below the canvas changes no pixel: the same text on a taller
// canvas must show the same first rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "layout/line_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaded = [] {
    sulam::LoadArabFont();
    return true;
  }();
  (void)loaded;
  if (size < 2) return 0;
  const int width = 1 + data[0];
  const int height = 1 + data[1] / 2;
  const sulam::CodeView text(reinterpret_cast<const char*>(data + 2), size - 2);

  sulam::Bitmap canvas(width, height);
  sulam::Bitmap tall(width, height + 64);
  sulam::DrawCodeText(canvas, width - 1, 0, text);
  sulam::DrawCodeText(tall, width - 1, 0, text);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.IsBlack(x, y) != tall.IsBlack(x, y)) std::abort();
  return 0;
}
