// The joining tables: how letters join, and the glyph of every letter in every joining form.
//
// Which letters join comes from the letter table (translit/tables.h); the glyphs are the font's.
// Everything the word layout knows about letters is here as data; word_layout.cpp only reads it.
#pragma once

#include <array>
#include <cstdint>

#include "font/glyphs.h"
#include "font/painter_geometry.h"
#include "translit/codetext.h"
#include "translit/tables.h"

namespace sulam {

// Form index = joining context AND 3.
enum JoinForm : std::uint8_t {
  Isolated = 0,  // joined on neither side
  Initial = 1,   // joined to the next letter only
  Final = 2,     // joined to the previous letter only
  Medial = 3,    // joined on both sides
};

// Joining context flags, added together.
inline constexpr std::uint8_t JoinedToPrevious = 2;  // the letter before joins to this one
inline constexpr std::uint8_t JoinedToNext = 1;      // this letter joins to the one after it
inline constexpr std::uint8_t LamBeforeAlif = 4;     // this lam and the next alif make a ligature
inline constexpr std::uint8_t AlifAfterLam = 8;      // this alif is drawn inside the lam's ligature

// How a letter code joins, in the layout: its Unicode joining type (translit/tables.h), with the
// two halves of a lam-alif told apart. C joins as D: in Unicode's rules a join-causing letter does
// to its neighbours what a dual-joining one does, and both have the forms the font gives them. T
// never reaches a letter: the walk skips the transparent pairs (rule R1 below).
enum class Joining : std::uint8_t {
  U,     // joins neither neighbour
  R,     // joins the letter before it only
  D,     // joins both neighbours
  Alif,  // R, and after a lam the second half of a lam-alif
  Lam,   // D, and before an alif the first half of a lam-alif
};

inline constexpr int JoinFormRows = LetterCount;

// Letter glyph of each letter code per form.
using JoinFormRow = std::array<std::uint8_t, 4>;
inline constexpr std::array<JoinFormRow, JoinFormRows> JoinForms = {{
    //           isolated initial final medial
    // clang-format off
    /*  0  (space)  */ {  0, 255, 255, 255},
    /*  1  "`"      */ {  1,   1,   1,   1},
    /*  2  "Y`"     */ {  2,   3,   4,   3},
    /*  3  "w`"     */ {  5,   5,   5,   5},
    /*  4  "@"      */ {  6,   6,   7,   7},
    /*  5  "`@"     */ {  8,   8,   9,   9},
    /*  6  "@`"     */ { 10,  10,  11,  11},
    /*  7  "A"      */ { 12,  12,  13,  13},
    /*  8  "b"      */ { 14,  15,  14,  15},
    /*  9  "t"      */ { 16,  17,  16,  17},
    /* 10  "ts"     */ { 18,  19,  18,  19},
    /* 11  "j"      */ { 20,  21,  20,  21},
    /* 12  "h"      */ { 22,  23,  22,  23},
    /* 13  "kh"     */ { 24,  25,  24,  25},
    /* 14  "d"      */ { 26,  26,  26,  26},
    /* 15  "dz"     */ { 27,  27,  27,  27},
    /* 16  "r"      */ { 28,  28,  28,  28},
    /* 17  "z"      */ { 29,  29,  29,  29},
    /* 18  "s"      */ { 30,  31,  30,  31},
    /* 19  "sy"     */ { 32,  33,  32,  33},
    /* 20  "sh"     */ { 34,  35,  34,  35},
    /* 21  "dh"     */ { 36,  37,  36,  37},
    /* 22  "th"     */ { 38,  38,  38,  38},
    /* 23  "zh"     */ { 39,  39,  39,  39},
    /* 24  "'"      */ { 40,  41,  42,  43},
    /* 25  "gh"     */ { 44,  45,  46,  47},
    /* 26  "f"      */ { 48,  49,  48,  49},
    /* 27  "q"      */ { 50,  51,  50,  51},
    /* 28  "k"      */ { 52,  53,  52,  53},
    /* 29  "l"      */ { 54,  55,  54,  55},
    /* 30  "m"      */ { 56,  57,  56,  57},
    /* 31  "n"      */ { 58,  59,  58,  59},
    /* 32  "H"      */ { 60,  61,  60,  62},
    /* 33  "w"      */ { 63,  63,  63,  63},
    /* 34  "y"      */ { 64,  65,  66,  65},
    /* 35  "Y"      */ { 67,  68,  69,  68},
    /* 36  "T"      */ { 70, 255,  70, 255},
    /* 37  "#"      */ { 71,  71,  71,  71},
    /* 38  "^@"     */ { 72,  72,  73,  73},
    /* 39  "^w"     */ { 74,  74,  74,  74},
    /* 40  "^y"     */ { 75,  75,  75,  75},
    /* 41  "^`"     */ { 81,   3,  82,   3},  // joined forward: the tooth with hamza of "Y`"
    // clang-format on
}};

// The lam-alif ligatures: the glyph drawn for a lam followed by the alif of the row, by the lam's
// form. The alifs of these rows are the ones that make a ligature with a lam. The wasla's ligature
// is an extension glyph: a font without it draws lam and wasla apart (WaslaLigatureDrawn).
struct LamAlifRow {
  std::uint8_t alif;  // letter code
  JoinFormRow forms;
};
inline constexpr std::array<LamAlifRow, 5> LamAlifForms = {{
    //           isolated initial final medial
    // clang-format off
    {Alif,           { 83,  83,  84,  84}},  // "@"
    {AlifHamzaBelow, { 85,  85,  86,  86}},  // "`@"
    {AlifHamzaAbove, { 87,  87,  88,  88}},  // "@`"
    {AlifMadda,      { 89,  89,  90,  90}},  // "A"
    {Wasla,          {LamWaslaIsolatedGlyph, LamWaslaIsolatedGlyph,
                      LamWaslaFinalGlyph,    LamWaslaFinalGlyph}},  // "^@": the alif with the wasla's sign
    // clang-format on
}};

// The ligature glyphs of a lam before this letter, or nullptr when the letter makes none.
constexpr const JoinFormRow* LamAlifFormsOf(std::uint8_t letter_code) {
  for (const LamAlifRow& row : LamAlifForms) {
    if (row.alif == letter_code) return &row.forms;
  }
  return nullptr;
}

// The layout's joining of each letter code, from the letter's joining type and the ligatures.
inline constexpr auto LetterJoining = [] {
  std::array<Joining, LetterCount> joining{};
  for (std::size_t code = 0; code < LetterCount; ++code) {
    switch (Letters[code].Joining) {
      case JoiningType::U:
      case JoiningType::T:
        joining[code] = Joining::U;
        break;
      case JoiningType::R:
        joining[code] = Joining::R;
        break;
      case JoiningType::D:
      case JoiningType::C:
        joining[code] = Joining::D;
        break;
    }
    const auto letter = static_cast<std::uint8_t>(code);
    if (LamAlifFormsOf(letter) != nullptr) joining[code] = Joining::Alif;
    if (letter == Lam) joining[code] = Joining::Lam;
  }
  return joining;
}();

// Letter bytes above the last letter code never come from the reader; they are drawn as nothing and
// join nothing, like a sign.
constexpr Joining JoiningOf(std::uint8_t letter_code) {
  return letter_code <= LastLetterCode ? LetterJoining[letter_code] : Joining::U;
}
// Unicode's "right join-causing": a letter that the one after it joins to (D, C; here also lam).
constexpr bool JoinsForward(Joining j) { return j == Joining::D || j == Joining::Lam; }
// Unicode's "left join-causing": a letter that joins to the one before it (R, D, C).
constexpr bool TakesJoin(Joining j) { return j != Joining::U; }

// The space has no sign glyph: it is drawn with this letter glyph.
inline constexpr std::uint8_t SpaceGlyph = JoinForms[0][Isolated];

// Sign glyph of every sign code the six-bit field can hold, written out: a new sign is a new row,
// not a new rule. The space is drawn with a letter glyph, the further marks on their letter
// (FurtherMarkGlyphs); the free codes draw nothing. A font without the extension blocks leaves the
// glyphs of codes 41 to 47 and 58 empty: they then draw nothing and take no room.
// clang-format off
inline constexpr std::array<std::uint8_t, FieldMask + 1> SignGlyphMap = {{
    NoGlyph,  //  0  space: drawn with the space letter glyph
    10,       //  1  "."
    11,       //  2  ","
    12,       //  3  ":"
    13,       //  4  ";"
    14,       //  5  "!"
    15,       //  6  "?"
    16,       //  7  "+"
    17,       //  8  "-"
    18,       //  9  "x"
    19,       // 10  "/"
    20,       // 11  "="
    21,       // 12  "\""
    22,       // 13  "("
    23,       // 14  ")"
    24,       // 15  "{"
    25,       // 16  "}"
    26,       // 17  "^M"
    27,       // 18  "^L"
    28,       // 19  "^J"
    29,       // 20  "^S"
    30,       // 21  "^F"
    31,       // 22  "^P"
    32,       // 23  "^H"
    33,       // 24  "^Z"
    34,       // 25  "^K"
    35,       // 26  "^Q"
    36,       // 27  "^V"
    37,       // 28  "^X"
    38,       // 29  "^N"
    39,       // 30  "^R"
    NoGlyph,  // 31  further mark, drawn on its letter
    NoGlyph,  // 32  further mark, drawn on its letter
    NoGlyph,  // 33  further mark, drawn on its letter
    NoGlyph,  // 34  further mark, drawn on its letter
    NoGlyph,  // 35  further mark, drawn on its letter
    NoGlyph,  // 36  further mark, drawn on its letter
    NoGlyph,  // 37  further mark, drawn on its letter
    NoGlyph,  // 38  further mark, drawn on its letter
    NoGlyph,  // 39  further mark, drawn on its letter
    NoGlyph,  // 40  further mark, drawn on its letter
    LeftSquareBracketGlyph,  // 41  "^["
    RightSquareBracketGlyph,  // 42  "^]"
    PercentGlyph,  // 43  "^%"
    LeftGuillemetGlyph,  // 44  "^<"
    RightGuillemetGlyph,  // 45  "^>"
    EllipsisGlyph,  // 46  "^."
    EmDashGlyph,  // 47  "^_"
    0,        // 48  digit 0
    1,        // 49  digit 1
    2,        // 50  digit 2
    3,        // 51  digit 3
    4,        // 52  digit 4
    5,        // 53  digit 5
    6,        // 54  digit 6
    7,        // 55  digit 7
    8,        // 56  digit 8
    9,        // 57  digit 9
    EnDashGlyph,  // 58  "^="
    NoGlyph,  // 59  free
    NoGlyph,  // 60  free
    NoGlyph,  // 61  free
    NoGlyph,  // 62  free
    NoGlyph,  // 63  free
}};
// clang-format on

// The sign glyph of a sign code, or NoGlyph for the space, the further marks and the free codes.
constexpr std::uint8_t SignGlyphOf(std::uint8_t sign_code) {
  return sign_code <= FieldMask ? SignGlyphMap[sign_code] : NoGlyph;
}

// Inside a number the period and the comma are the number's own separators, drawn with glyphs
// of their own (U+066B, U+066C); elsewhere they keep the full stop and the comma.
constexpr std::uint8_t NumberSeparatorGlyphOf(std::uint8_t sign_code) {
  if (sign_code == PeriodSign) return DecimalSeparatorGlyph;
  if (sign_code == CommaSign) return ThousandsSeparatorGlyph;
  return SignGlyphOf(sign_code);
}

// How a further mark is drawn on its letter (FurtherMarkGlyphs) is in font/painter_geometry.h,
// where the ink reach is measured from it.

// The pause marks of Qur'anic text ("^M" "^L" "^J" "^S" "^F" "^H" "^Z" "^K" "^Q"): typed as a word
// of their own after the word they belong to, they are drawn above that word's end and take no
// room, as the editions print them (font/painter_geometry.h: PauseMarkRise).
constexpr bool IsPauseSign(std::uint8_t sign_code) {
  return (sign_code >= 17 && sign_code <= 21) || (sign_code >= 23 && sign_code <= 26);
}

}  // namespace sulam
