// The joining tables: which letters join, and the glyph of every letter in every joining form.
//
// Everything the word layout knows about letters is here as data; word_layout.cpp only reads it.
#pragma once

#include <array>
#include <cstdint>

#include "font/glyphs.h"
#include "translit/codetext.h"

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

inline constexpr std::array<Joining, LastLetterCode + 1> LetterJoining = {
    Joining::None,  //  0  sign pair
    Joining::None,  //  1  "`"
    Joining::Dual,  //  2  "Y`"
    Joining::Back,  //  3  "w`"
    Joining::Alif,  //  4  "@"
    Joining::Alif,  //  5  "`@"
    Joining::Alif,  //  6  "@`"
    Joining::Alif,  //  7  "A"
    Joining::Dual,  //  8  "b"
    Joining::Dual,  //  9  "t"
    Joining::Dual,  // 10  "ts"
    Joining::Dual,  // 11  "j"
    Joining::Dual,  // 12  "h"
    Joining::Dual,  // 13  "kh"
    Joining::Back,  // 14  "d"
    Joining::Back,  // 15  "dz"
    Joining::Back,  // 16  "r"
    Joining::Back,  // 17  "z"
    Joining::Dual,  // 18  "s"
    Joining::Dual,  // 19  "sy"
    Joining::Dual,  // 20  "sh"
    Joining::Dual,  // 21  "dh"
    Joining::Dual,  // 22  "th"
    Joining::Dual,  // 23  "zh"
    Joining::Dual,  // 24  "'"
    Joining::Dual,  // 25  "gh"
    Joining::Dual,  // 26  "f"
    Joining::Dual,  // 27  "q"
    Joining::Dual,  // 28  "k"
    Joining::Lam,   // 29  "l"
    Joining::Dual,  // 30  "m"
    Joining::Dual,  // 31  "n"
    Joining::Dual,  // 32  "H"
    Joining::Back,  // 33  "w"
    Joining::Dual,  // 34  "y"
    Joining::Dual,  // 35  "Y"
    Joining::Back,  // 36  "T"   teh marbuta ends a word's joined run: it has no initial form
    Joining::Dual,  // 37  "#"
    Joining::Back,  // 38  "^@"  wasla: joins like an alif, but makes no ligature
    Joining::None,  // 39  "^w"  small waw: the letter before it ends its run
    Joining::None,  // 40  "^y"  small yeh
    Joining::Dual,  // 41  "^`"  hamza on an elongation stroke
};

// Letter bytes above the last letter code never come from the reader; they are drawn as nothing and
// join nothing, like a sign.
constexpr Joining JoiningOf(std::uint8_t letter_code) {
  return letter_code <= LastLetterCode ? LetterJoining[letter_code] : Joining::None;
}
constexpr bool JoinsForward(Joining j) { return j == Joining::Dual || j == Joining::Lam; }
constexpr bool TakesJoin(Joining j) { return j != Joining::None; }

inline constexpr int JoinFormRows = LastLetterCode + 1;

// Letter glyph of each letter code per form.
using JoinFormRow = std::array<std::uint8_t, 4>;
inline constexpr std::array<JoinFormRow, JoinFormRows> JoinForms = {{
    //      isolated initial final medial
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
    /* 41  "^`"     */ {  3,   3,   3,   3},  // the tooth with hamza of "Y`" joined on both sides
}};

// The lam-alif ligatures, drawn in place of a lam before an alif (codes 4 to 7), per form of the lam.
inline constexpr int FirstLigatureAlif = 4;
inline constexpr std::array<JoinFormRow, 4> LamAlifForms = {{
    /* lam "@"  */ { 83,  83,  84,  84},
    /* lam "`@" */ { 85,  85,  86,  86},
    /* lam "@`" */ { 87,  87,  88,  88},
    /* lam "A"  */ { 89,  89,  90,  90},
}};
constexpr std::uint8_t LamAlifGlyph(std::uint8_t alif_code, JoinForm form) {
  return LamAlifForms[alif_code - FirstLigatureAlif][form];
}

// The space has no sign glyph: it is drawn with this letter glyph.
inline constexpr std::uint8_t SpaceGlyph = JoinForms[0][Isolated];

// Sign glyph of sign codes 1..57 (index sign code - 1): punctuation and the caret signs to glyphs
// 10..39, the further marks (drawn on their letter, FurtherMarkGlyphs) and the codes without a Latin
// spelling to none, the digits to glyphs 0..9.
inline constexpr std::array<std::uint8_t, LastSignCode> SignGlyphMap = [] {
  std::array<std::uint8_t, LastSignCode> map{};
  for (int code = 1; code <= LastSignCode; ++code) {
    std::uint8_t glyph = NoGlyph;
    if (code <= 30) glyph = static_cast<std::uint8_t>(code + 9);
    if (code >= FirstDigitSign) glyph = static_cast<std::uint8_t>(code - FirstDigitSign);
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

// How a further mark (sign codes 31 to 40) is drawn on its letter: a mark glyph, or a letter glyph
// of the slots that no joining form uses, read as a mark (rows 0 to 7 above, 8 to 15 below).
struct FurtherMarkGlyph {
  enum class Set : std::uint8_t { None, Mark, Letter };
  Set set = Set::None;
  std::uint8_t glyph = NoGlyph;
  bool below = false;
};

inline constexpr std::array<FurtherMarkGlyph, LastAttachedSign - FirstAttachedSign + 1> FurtherMarkGlyphs = [] {
  using enum FurtherMarkGlyph::Set;
  return std::to_array<FurtherMarkGlyph>({
      {Mark, 8, false},     // 31  "^a"  superscript alef: the glyph of "aA"
      {None, NoGlyph, false},  // 32  "^-"  open tanwin: the tanwin is drawn as the ordinary one
      {Mark, 11, false},    // 33  "^m"  small high meem: the glyph of "M"
      {Letter, 76, true},   // 34  "^v"  small low meem
      {Mark, 3, false},     // 35  "^*"  small high rounded zero: the glyph of "*"
      {Letter, 77, false},  // 36  "^0"  small high upright rectangular zero
      {Mark, TildeMarkGlyph, false},  // 37  "^~"  small high madda: the maddah's glyph
      {Letter, 78, false},  // 38  "^i"  small high yeh
      {Letter, 79, false},  // 39  "^n"  small high noon
      {Letter, 80, false},  // 40  "^o"  rounded high stop with filled centre
  });
}();

constexpr FurtherMarkGlyph FurtherMarkGlyphOf(std::uint8_t sign_code) {
  return IsAttachedSign(sign_code) ? FurtherMarkGlyphs[sign_code - FirstAttachedSign] : FurtherMarkGlyph{};
}

// At most this many further marks are drawn above a letter and this many below; more are kept in
// the text but not drawn, so that the height a line can ink stays bounded.
inline constexpr int MaxFurtherMarksDrawn = 2;

}  // namespace sulam
