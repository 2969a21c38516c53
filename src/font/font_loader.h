// Reading "arabfont.txt" into the glyph sets.
//
// The file is 148 glyph blocks of 17 lines (91 letter, 17 mark, 40 sign glyphs); a line ends at
// CR, CR LF or LF, a byte 0x1A ends the text, and a UTF-8 byte-order mark at the start is
// skipped. A header line holds "." or "M" for each column and then a flag ("1" raised, "0" or
// "."); a row line holds "@" or "." for each column and, in a letter glyph, may add a marker
// ("T", "B" or "."). Any other line is refused, so that a block shifted by a lost or an added
// line break never loads as a wrong picture.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "font/glyphs.h"

namespace sulam {

inline constexpr std::string_view FontFileName = "arabfont.txt";
inline constexpr int GlyphBlockLines = 17;
inline constexpr int FontLineChars = 20;
// Lines longer than this are refused without being read to their end.
inline constexpr std::size_t FontLineLimit = 256;
inline constexpr int FontFileLines =
    (LetterGlyphCount + MarkGlyphCount + SignGlyphCount) * GlyphBlockLines;  // 2516
// All that the loader reads of a file: a byte-order mark and 2516 lines of FontLineLimit
// characters with CR LF.
inline constexpr std::size_t MaxFontFileBytes = 3 + FontFileLines * (FontLineLimit + 2);

// A font that cannot be found, read or parsed; what() names the file, and for a malformed file the
// line, the glyph (set and index) and what is wrong.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The three glyph sets of one font, parsed before any of them replaces the loaded ones.
struct GlyphFont {
  LetterGlyphSet letters{};
  MarkGlyphSet marks{};
  SignGlyphSet signs{};
};

// Parses the bytes of a font file into `font`, which is overwritten entirely; `file_name` only
// names the file in errors. Throws FontError; `font` may then hold part of the file.
void ParseArabFont(std::string_view bytes, std::string_view file_name, GlyphFont& font);

// Finds "arabfont.txt" (working directory, then the installed data directory, then the
// executable's directory) and fills the glyph sets. Throws FontError; on failure the sets are left
// as they were, never half-loaded.
void LoadArabFont();

// Loads the given file. Throws FontError, leaving the sets as they were.
void LoadArabFontFrom(const std::filesystem::path& file);

}  // namespace sulam
