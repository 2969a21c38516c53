#include "font/glyphs.h"

namespace sulam {

LetterGlyphSet LetterGlyphs{};
MarkGlyphSet MarkGlyphs{};
SignGlyphSet SignGlyphs{};

}  // namespace sulam
