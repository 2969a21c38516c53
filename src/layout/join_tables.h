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
inline constexpr std::uint8_t JoinedToPrevious = 2;  // the previous letter joins forward
inline constexpr std::uint8_t JoinedToNext = 1;      // the next letter takes a join (code 2 up)
inline constexpr std::uint8_t LamBeforeAlif = 4;     // this lam and the next alif make a ligature
inline constexpr std::uint8_t AlifAfterLam = 8;      // this alif is drawn inside the lam's ligature

// What a letter code does when letters around it join.
enum class Joining : std::uint8_t {
  None,  // the letter before it does not join to it, and it joins nothing after it
  Back,  // the letter before it joins to it; it never joins the letter after it
  Dual,  // joins on both sides
  Alif,  // like Back, and makes a ligature with a lam before it
  Lam,   // like Dual, and makes a ligature with an alif after it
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
// form. The alifs of these rows are the ones that make a ligature with a lam.
struct LamAlifRow {
  std::uint8_t alif;  // letter code
  JoinFormRow forms;
};
inline constexpr std::array<LamAlifRow, 4> LamAlifForms = {{
    //           isolated initial final medial
    // clang-format off
    {Alif,           { 83,  83,  84,  84}},  // "@"
    {AlifHamzaBelow, { 85,  85,  86,  86}},  // "`@"
    {AlifHamzaAbove, { 87,  87,  88,  88}},  // "@`"
    {AlifMadda,      { 89,  89,  90,  90}},  // "A"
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
      case JoiningType::NonJoining:
        joining[code] = Joining::None;
        break;
      case JoiningType::RightJoining:
        joining[code] = Joining::Back;
        break;
      case JoiningType::DualJoining:
      case JoiningType::JoinCausing:
        joining[code] = Joining::Dual;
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
  return letter_code <= LastLetterCode ? LetterJoining[letter_code] : Joining::None;
}
constexpr bool JoinsForward(Joining j) { return j == Joining::Dual || j == Joining::Lam; }
constexpr bool TakesJoin(Joining j) { return j != Joining::None; }

// The space has no sign glyph: it is drawn with this letter glyph.
inline constexpr std::uint8_t SpaceGlyph = JoinForms[0][Isolated];

// Sign glyph of sign codes 1..57 (index sign code - 1): punctuation and the caret signs to glyphs
// 10..39, the digits to glyphs 0..9, every other code (no Latin spelling, past the digits, or a
// further mark, drawn on its letter: FurtherMarkGlyphs) to none until it is given a glyph here.
inline constexpr std::array<std::uint8_t, LastSignCode> SignGlyphMap = [] {
  std::array<std::uint8_t, LastSignCode> map{};
  for (int code = 1; code <= LastSignCode; ++code) {
    const auto sign = static_cast<std::uint8_t>(code);
    std::uint8_t glyph = NoGlyph;
    if (sign <= 30) glyph = static_cast<std::uint8_t>(sign + 9);
    if (IsDigitSign(sign)) glyph = static_cast<std::uint8_t>(sign - FirstDigitSign);
    map[code - 1] = glyph;
  }
  return map;
}();

// The sign glyph of a sign code, or NoGlyph for the space, the codes without a glyph and codes
// above 57.
constexpr std::uint8_t SignGlyphOf(std::uint8_t sign_code) {
  if (sign_code == SpaceSign || sign_code > LastSignCode) return NoGlyph;
  return SignGlyphMap[sign_code - 1];
}

// How a further mark is drawn on its letter (FurtherMarkGlyphs) is in font/painter_geometry.h,
// where the ink reach is measured from it.

}  // namespace sulam
