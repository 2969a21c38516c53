// Reading "arabfont.txt" into the glyph sets.
//
// The file is 148 glyph blocks of 17 lines (91 letter, 17 mark, 40 sign glyphs); a line ends at
// CR, CR LF or LF, a byte 0x1A ends the text, and only the first 20 characters of a line count.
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
inline constexpr int FontFileLines =
    (LetterGlyphCount + MarkGlyphCount + SignGlyphCount) * GlyphBlockLines;  // 2516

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
