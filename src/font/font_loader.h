// Reading "arabfont.txt" into a font.
//
// The file is 148 glyph blocks of 17 lines (91 letter, 17 mark, 40 sign glyphs), optionally
// followed by the 19 blocks of the extension glyphs (FontBlocks gives the order); a line ends at
// CR, CR LF or LF, a byte 0x1A ends the text, and a UTF-8 byte-order mark at the start is skipped.
// A header line holds "." or "M" for each column and then a flag ("1" raised, "0" or "."); a row
// line holds "@" or "." for each column and, in a letter glyph, may add a marker ("T", "B" or
// "."). Any other line is refused, so that a block shifted by a lost or an added line break never
// loads as a wrong picture. After the 148th block only empty lines may stand unless the extension
// follows whole; whatever follows the extension is not read.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "font/font.h"
#include "font/glyphs.h"

namespace sulam {

inline constexpr std::string_view FontFileName = "arabfont.txt";
inline constexpr int GlyphBlockLines = 17;
inline constexpr int FontLineChars = 20;
// Lines longer than this are refused without being read to their end.
inline constexpr std::size_t FontLineLimit = 256;

// Which glyph a block of the file holds.
enum class GlyphSetKind : std::uint8_t { Letter, Mark, Sign };
struct FontBlock {
  GlyphSetKind set;
  std::uint8_t index;
};

inline constexpr int BaseFontBlocks =
    BaseLetterGlyphCount + BaseMarkGlyphCount + BaseSignGlyphCount;
inline constexpr int FontBlockCount = LetterGlyphCount + MarkGlyphCount + SignGlyphCount;
inline constexpr int BaseFontFileLines = BaseFontBlocks * GlyphBlockLines;  // 2516
inline constexpr int FontFileLines = FontBlockCount * GlyphBlockLines;      // 2839

// The blocks in file order: the letter, mark and sign glyphs of the base font, each set in index
// order, then the extension glyphs in the order they were added to the file.
inline constexpr std::array<FontBlock, FontBlockCount> FontBlocks = [] {
  using enum GlyphSetKind;
  std::array<FontBlock, FontBlockCount> blocks{};
  std::size_t n = 0;
  for (int i = 0; i < BaseLetterGlyphCount; ++i)
    blocks[n++] = {Letter, static_cast<std::uint8_t>(i)};
  for (int i = 0; i < BaseMarkGlyphCount; ++i) blocks[n++] = {Mark, static_cast<std::uint8_t>(i)};
  for (int i = 0; i < BaseSignGlyphCount; ++i) blocks[n++] = {Sign, static_cast<std::uint8_t>(i)};
  for (const FontBlock block : std::to_array<FontBlock>({
           {Letter, LamWaslaIsolatedGlyph},
           {Letter, LamWaslaFinalGlyph},
           {Mark, OpenFathatanGlyph},
           {Mark, OpenDammatanGlyph},
           {Mark, OpenKasratanGlyph},
           {Mark, HeadOfKhahSukunGlyph},
           {Sign, LeftSquareBracketGlyph},
           {Sign, RightSquareBracketGlyph},
           {Sign, PercentGlyph},
           {Sign, LeftGuillemetGlyph},
           {Sign, RightGuillemetGlyph},
           {Sign, EllipsisGlyph},
           {Sign, EmDashGlyph},
           {Sign, EnDashGlyph},
           {Sign, DecimalSeparatorGlyph},
           {Sign, ThousandsSeparatorGlyph},
           {Sign, VerseRingRightGlyph},
           {Sign, VerseRingLeftGlyph},
           {Sign, VerseRingMiddleGlyph},
       }))
    blocks[n++] = block;
  return blocks;
}();

// Every glyph of the three sets has exactly one block.
static_assert([] {
  std::array<int, FontBlockCount> seen{};
  for (const FontBlock block : FontBlocks) {
    const int offset = block.set == GlyphSetKind::Letter ? 0
                       : block.set == GlyphSetKind::Mark ? LetterGlyphCount
                                                         : LetterGlyphCount + MarkGlyphCount;
    const int limit = block.set == GlyphSetKind::Letter ? LetterGlyphCount
                      : block.set == GlyphSetKind::Mark ? MarkGlyphCount
                                                        : SignGlyphCount;
    if (block.index >= limit || seen[offset + block.index]++ != 0) return false;
  }
  return true;
}());

// All that the loader reads of a file: a byte-order mark and the lines of the whole font of
// FontLineLimit characters with CR LF.
inline constexpr std::size_t MaxFontFileBytes = 3 + FontFileLines * (FontLineLimit + 2);

// A font that cannot be found, read or parsed; what() names the file, and for a malformed file the
// line, the glyph (set and index) and what is wrong.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the bytes of a font file into `font`, which is overwritten entirely (the extension glyphs
// of a file without them are empty); `file_name` only names the file in errors. Throws FontError;
// `font` may then hold part of the file.
void ParseArabFont(std::string_view bytes, std::string_view file_name, GlyphFont& font);

// Reads and parses the given file into a Font. Throws FontError.
Font LoadFont(const std::filesystem::path& file);

// Finds "arabfont.txt" (working directory, then the installed data directory, then the
// executable's directory) and loads it. Throws FontError.
Font FindAndLoadFont();

// FindAndLoadFont, made the default font (font/font.h). Throws FontError; on failure the default
// font is left as it was, never half-loaded.
void LoadArabFont();

// LoadFont of the given file, made the default font. Throws FontError, leaving it as it was.
void LoadArabFontFrom(const std::filesystem::path& file);

}  // namespace sulam
