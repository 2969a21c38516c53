// Feeds arbitrary bytes to the font parser; a font it accepts must hold only records the painter
// can draw, and drawing every glyph of it with every kind of mark must stay inside the canvas.
//
//   ./fuzz_font_loader -max_len=32768 corpus/ ../data/arabfont.txt
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "font/bitmap.h"
#include "font/font.h"
#include "font/font_loader.h"
#include "font/painter.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckRecords(const sulam::GlyphFont& font) {
  for (const auto& g : font.letters) {
    Check(g.Width <= sulam::LetterGlyphColumns && g.Top < 16 && g.Bottom <= 16);
    Check(g.Anchor <= sulam::FontLineChars);
    for (int i = g.Width; i < sulam::LetterGlyphColumns; ++i) Check(g.Columns[i] == 0);
  }
  for (const auto& g : font.marks) {
    Check(g.Width <= sulam::MarkGlyphColumns && g.Rise <= 8);
    for (int i = g.Width; i < sulam::MarkGlyphColumns; ++i) Check(g.Columns[i] == 0);
  }
  for (const auto& g : font.signs) {
    Check(g.Width <= sulam::SignGlyphColumns);
    for (int i = g.Width; i < sulam::SignGlyphColumns; ++i) Check(g.Columns[i] == 0);
  }
}

void DrawEverything(const sulam::Font& font) {
  static sulam::Bitmap canvas(37, 29);
  const sulam::GlyphPainter painter(canvas, font);
  for (const std::int32_t x : {-3, 5, 36}) {
    for (const std::int32_t y : {-20, 0, 12}) {
      for (int glyph = 0; glyph < sulam::LetterGlyphCount; ++glyph) {
        for (const std::uint8_t marks : {0x00, 0x31, 0x33, 0x3E, 0x2F}) {
          painter.Letter(x, y, static_cast<std::uint8_t>(glyph), marks);
        }
      }
      for (int glyph = 0; glyph < sulam::SignGlyphCount; ++glyph) painter.Sign(x, y, glyph);
    }
  }
  canvas.FillWhite();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sulam::GlyphFont font;
  try {
    sulam::ParseArabFont(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", font);
  } catch (const sulam::FontError&) {
    return 0;
  }
  CheckRecords(font);
  DrawEverything(sulam::Font(font));
  return 0;
}
