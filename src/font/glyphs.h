// Glyph records and the three glyph sets of a font (font/font.h makes a Font of them).
//
// A glyph is a cell of 16 rows; each column is one 16-bit word, bit j = row j, and column 0 is
// the glyph's rightmost column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sulam {

inline constexpr int LetterGlyphColumns = 12;
inline constexpr int MarkGlyphColumns = 7;
inline constexpr int SignGlyphColumns = 17;
inline constexpr int GlyphRows = 16;

// The glyphs of a font file of the first 148 blocks; a file may add the 19 extension glyphs below
// after them, and a file without them leaves those glyphs empty (Width 0).
inline constexpr int BaseLetterGlyphCount = 91;
inline constexpr int BaseMarkGlyphCount = 17;
inline constexpr int BaseSignGlyphCount = 40;

inline constexpr int LetterGlyphCount = 93;
inline constexpr int MarkGlyphCount = 21;
inline constexpr int SignGlyphCount = 53;

// The extension glyphs, in the order of their blocks in the font file.
inline constexpr std::uint8_t LamWaslaIsolatedGlyph = 91;  // lam-alif with the wasla's sign
inline constexpr std::uint8_t LamWaslaFinalGlyph = 92;     // the same, joined on the right
inline constexpr std::uint8_t OpenFathatanGlyph = 17;
inline constexpr std::uint8_t OpenDammatanGlyph = 18;
inline constexpr std::uint8_t OpenKasratanGlyph = 19;
inline constexpr std::uint8_t HeadOfKhahSukunGlyph = 20;    // the sukun as a small dotless khah
inline constexpr std::uint8_t LeftSquareBracketGlyph = 40;  // drawn mirrored, as the parentheses
inline constexpr std::uint8_t RightSquareBracketGlyph = 41;
inline constexpr std::uint8_t PercentGlyph = 42;
inline constexpr std::uint8_t LeftGuillemetGlyph = 43;  // mirrored
inline constexpr std::uint8_t RightGuillemetGlyph = 44;
inline constexpr std::uint8_t EllipsisGlyph = 45;
inline constexpr std::uint8_t EmDashGlyph = 46;
inline constexpr std::uint8_t EnDashGlyph = 47;
inline constexpr std::uint8_t DecimalSeparatorGlyph = 48;    // in numbers, for the full stop
inline constexpr std::uint8_t ThousandsSeparatorGlyph = 49;  // in numbers, for the comma
inline constexpr std::uint8_t VerseRingRightGlyph = 50;      // right end of the verse-number ring
inline constexpr std::uint8_t VerseRingLeftGlyph = 51;
inline constexpr std::uint8_t VerseRingMiddleGlyph = 52;  // top and bottom strokes, under a digit

inline constexpr std::uint8_t NoGlyph = 255;

// Mark glyphs beyond those of the mark codes (glyph = mark code - 1).
inline constexpr std::uint8_t ShaddaMarkGlyph = 15;
inline constexpr std::uint8_t TildeMarkGlyph = 16;

struct TLetterGlyph {
  std::uint8_t Width = 0;   // columns, at most 12
  std::uint8_t Anchor = 0;  // 1-based header position of the first "M", 0 if none
  std::uint8_t Top = 0;     // row marked "T", 0 if none
  std::uint8_t Bottom = 0;  // 16 minus the row marked "B", 0 if none
  bool Raised = false;      // drawn with its marks 2 pixels higher
  std::array<std::uint16_t, LetterGlyphColumns> Columns{};
  friend bool operator==(const TLetterGlyph&, const TLetterGlyph&) = default;
};

struct TMarkGlyph {
  std::uint8_t Width = 0;  // columns, at most 7
  std::uint8_t Rise = 0;   // 8 minus the topmost ink row; 0 for a mark that hangs from row 8
  std::array<std::uint16_t, MarkGlyphColumns> Columns{};
  friend bool operator==(const TMarkGlyph&, const TMarkGlyph&) = default;
};

struct TSignGlyph {
  std::uint8_t Width = 0;  // columns, at most 17
  std::array<std::uint16_t, SignGlyphColumns> Columns{};
  friend bool operator==(const TSignGlyph&, const TSignGlyph&) = default;
};

using LetterGlyphSet = std::array<TLetterGlyph, LetterGlyphCount>;
using MarkGlyphSet = std::array<TMarkGlyph, MarkGlyphCount>;
using SignGlyphSet = std::array<TSignGlyph, SignGlyphCount>;

// The three glyph sets of one font, as the font file gives them.
struct GlyphFont {
  LetterGlyphSet letters{};
  MarkGlyphSet marks{};
  SignGlyphSet signs{};
  friend bool operator==(const GlyphFont&, const GlyphFont&) = default;
};

// The glyph sets of the default font (DefaultFont() in font/font.h), the one LoadArabFont loads.
const LetterGlyphSet& DefaultLetterGlyphs();
const MarkGlyphSet& DefaultMarkGlyphs();
const SignGlyphSet& DefaultSignGlyphs();

// A glyph set of the default font, read where it is used: LetterGlyphs[i] is always the glyph of
// the font loaded last. Read-only; a font of other glyphs is made as a Font of its own.
template <typename Set, const Set& (*Of)()>
struct DefaultGlyphSetView {
  using value_type = typename Set::value_type;
  const value_type& operator[](std::size_t index) const { return Of()[index]; }
  const value_type* data() const { return Of().data(); }
  auto begin() const { return Of().begin(); }
  auto end() const { return Of().end(); }
  static constexpr std::size_t size() { return std::tuple_size_v<Set>; }
  operator const Set&() const { return Of(); }  // NOLINT(google-explicit-constructor): a view
};

inline constexpr DefaultGlyphSetView<LetterGlyphSet, DefaultLetterGlyphs> LetterGlyphs{};
inline constexpr DefaultGlyphSetView<MarkGlyphSet, DefaultMarkGlyphs> MarkGlyphs{};
inline constexpr DefaultGlyphSetView<SignGlyphSet, DefaultSignGlyphs> SignGlyphs{};

}  // namespace sulam
