/*
 * Holds the global glyph sets and a snapshot that reveals when they change.
 */
#include "font/glyphs.h"

#include <cstring>

namespace sulam {

LetterGlyphSet LetterGlyphs{};
MarkGlyphSet MarkGlyphs{};
SignGlyphSet SignGlyphs{};

// Each call overwrites the previous snapshot, so later comparisons count from here.
void LoadedGlyphsCopy::Take() {
  std::memcpy(&letters_, &LetterGlyphs, sizeof LetterGlyphs);
  std::memcpy(&marks_, &MarkGlyphs, sizeof MarkGlyphs);
  std::memcpy(&signs_, &SignGlyphs, sizeof SignGlyphs);
}

bool LoadedGlyphsCopy::StillLoaded() const {
  // The first set that differs ends the comparison.
  return std::memcmp(&letters_, &LetterGlyphs, sizeof LetterGlyphs) == 0 &&
         std::memcmp(&marks_, &MarkGlyphs, sizeof MarkGlyphs) == 0 &&
         std::memcmp(&signs_, &SignGlyphs, sizeof SignGlyphs) == 0;
}

}  // namespace sulam
