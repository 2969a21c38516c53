// Lays arbitrary bytes out as a CodeText (they need not be a valid one) on a small canvas and
// checks the result against the plainest layout there is: every word measured whole and drawn
// whole, nothing skipped. Skipping what cannot reach the canvas must change no pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "font/painter.h"
#include "font/painter_geometry.h"
#include "layout/join_tables.h"
#include "layout/line_layout.h"
#include "layout/word_layout.h"

namespace {

void DrawEverything(sulam::Bitmap& canvas, const sulam::Font& font, std::int64_t x, std::int64_t y,
                    sulam::CodeView text) {
  const std::int64_t space = sulam::MeasureWord(font, sulam::SpacePair);
  std::int64_t last_left = -1, last_y = 0;  // the end of the word before, for pause marks
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(sulam::SpacePair, start);
    const sulam::CodeView word =
        text.substr(start, end == sulam::CodeView::npos ? end : end - start);
    if (sulam::IsPauseMarkWord(word) && last_left >= 0) {
      // Above the end of the word before, one left of the other, taking no room.
      const sulam::GlyphPainter painter(canvas, font);
      for (std::size_t i = 0; i < sulam::PairCount(word); ++i) {
        const std::uint8_t glyph = sulam::SignGlyphOf(sulam::FieldOf(sulam::PairAt(word, i)));
        const sulam::TSignGlyph& sign = font.Signs()[glyph];
        painter.Sign(last_left + sign.Width - 1, last_y - sulam::PauseMarkRise(sign), glyph);
        last_left -= sign.Width;
      }
      last_left = -1;
    } else {
      const std::int64_t width = sulam::MeasureWord(font, word);
      if (x - width < 0) {
        x = canvas.Width() - 1;
        y += sulam::LinePitch;
      }
      sulam::DrawWord(canvas, font, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                      word);
      last_left = x - width >= 0 && sulam::CarriesPauseMarks(word) ? x - width + 1 : -1;
      last_y = y;
      x -= width + space;
    }
    if (end == sulam::CodeView::npos) return;
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sulam::Font font = sulam::FindAndLoadFont();
  if (size < 2) return 0;
  const int width = 1 + data[0];
  const int height = 1 + data[1] / 2;
  const sulam::CodeView text(reinterpret_cast<const char*>(data + 2), size - 2);

  sulam::Bitmap canvas(width, height);
  sulam::Bitmap everything(width, height);
  sulam::DrawCodeText(canvas, font, width - 1, 0, text);
  DrawEverything(everything, font, width - 1, 0, text);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.IsBlack(x, y) != everything.IsBlack(x, y)) std::abort();
  return 0;
}
