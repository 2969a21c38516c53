// A font as the painter and the layout use it, made once from its glyph sets and never changed.
#pragma once

#include <cstdint>
#include <memory>

#include "font/glyphs.h"

namespace sulam {

// How far from where it is drawn any glyph of a font can put ink, so that the line layout can skip
// what cannot reach the canvas without changing a pixel.
struct InkReach {
  // No glyph of a line inks a row above the line's top row + top. Marks stack upwards from a
  // letter's "T" row, so this is usually negative: a line can ink rows above its own top.
  std::int32_t top;
  // No glyph drawn at column c inks a column right of c + right; marks centred on an anchor that
  // lies right of a narrow glyph make this positive.
  std::int32_t right;
  // No glyph of a line inks a row below the line's top row + bottom, so that a picture can start
  // at the first line whose ink reaches it.
  std::int32_t bottom;
};

struct PreparedGlyphs;  // font/prepared_glyphs.h

// The three glyph sets, their rows in the canvas's bit order (what the painter ORs onto a canvas)
// and their ink reach, all made when the font is made. Copies share what was made, so a Font is
// cheap to copy and to keep; since nothing of it changes, threads may draw with one font at once.
class Font {
 public:
  Font();  // every glyph empty (Width 0)
  explicit Font(const GlyphFont& glyphs);

  const GlyphFont& Glyphs() const;
  const LetterGlyphSet& Letters() const { return Glyphs().letters; }
  const MarkGlyphSet& Marks() const { return Glyphs().marks; }
  const SignGlyphSet& Signs() const { return Glyphs().signs; }
  const PreparedGlyphs& Prepared() const;
  // Measured by drawing every glyph with every stack of marks the layout can put on it.
  InkReach Reach() const;

 private:
  struct Made;
  std::shared_ptr<const Made> made_;
};

// The default font, for the calls that take none (LetterGlyphs, DrawCodeText without a font): the
// one LoadArabFont loaded last, or an empty font before. A program sets it once at start, before
// it draws; code that draws takes the font it is given.
const Font& DefaultFont();
void SetDefaultFont(Font font);

}  // namespace sulam
