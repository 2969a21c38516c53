// The Latin spelling of every letter code, mark code and sign code, and the long vowels.
//
// These four tables are the whole transliteration: the reader looks spellings up in the search
// lists built from them (search_lists.h) and the writer reads them by code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sulam {

// A spelling of at most two characters. Comparison is exact and case-sensitive.
struct TSpelling {
  std::uint8_t length = 0;
  char chars[2] = {0, 0};

  constexpr TSpelling() = default;
  template <std::size_t N>
    requires(N <= 3)
  constexpr TSpelling(const char (&literal)[N])  // NOLINT: literals are the point
      : length(static_cast<std::uint8_t>(N - 1)),
        chars{N > 1 ? literal[0] : '\0', N > 2 ? literal[1] : '\0'} {}

  constexpr std::size_t size() const { return length; }
  constexpr bool empty() const { return length == 0; }
  constexpr std::string_view view() const { return {chars, length}; }
  constexpr char first() const { return chars[0]; }
  constexpr char last() const { return chars[length == 0 ? 0 : length - 1]; }
  friend constexpr bool operator==(const TSpelling& a, std::string_view b) { return a.view() == b; }
};

// Indexed by letter code; row 0 is the sign pair, which has no spelling. The letters from 38 on
// are those of Qur'anic text; their spellings begin with "^", which alone reads as nothing.
inline constexpr std::array<TSpelling, 42> LatinLetters = {{
    "",     //  0  sign pair
    "`",    //  1  hamza
    "Y`",   //  2  hamza form
    "w`",   //  3  hamza form
    "@",    //  4  alif, also the carrier
    "`@",   //  5  alif form
    "@`",   //  6  alif form
    "A",    //  7  alif form
    "b",    //  8  BEH
    "t",    //  9  TEH
    "ts",   // 10  THEH
    "j",    // 11  JEEM
    "h",    // 12  HAH
    "kh",   // 13  KHAH
    "d",    // 14  DAL
    "dz",   // 15  THAL
    "r",    // 16  REH
    "z",    // 17  ZAIN
    "s",    // 18  SEEN
    "sy",   // 19  SHEEN
    "sh",   // 20  SAD
    "dh",   // 21  DAD
    "th",   // 22  TAH
    "zh",   // 23  ZAH
    "'",    // 24  AIN
    "gh",   // 25  GHAIN
    "f",    // 26  FEH
    "q",    // 27  QAF
    "k",    // 28  KAF
    "l",    // 29  LAM
    "m",    // 30  MEEM
    "n",    // 31  NOON
    "H",    // 32  HEH
    "w",    // 33  WAW
    "y",    // 34  YEH
    "Y",    // 35  YEH form
    "T",    // 36  HEH form
    "#",    // 37  elongation stroke
    "^@",   // 38  ALEF WASLA
    "^w",   // 39  SMALL WAW
    "^y",   // 40  SMALL YEH
    "^`",   // 41  hamza on an elongation stroke
}};

// The elongation stroke written so that it takes marks like any letter: "^#aA" is a stroke carrying
// a superscript alef. Plain "#" never takes a mark.
inline constexpr TSpelling MarkedTatweelSpelling = "^#";

// Indexed by mark code = 4 * suffix + vowel (vowel: none, a, u, i; suffix: none, N, capital, M).
inline constexpr std::array<TSpelling, 16> LatinMarks = {{
    "",     //  0  no mark
    "a",    //  1  fatha
    "u",    //  2  damma
    "i",    //  3  kasra
    "*",    //  4
    "aN",   //  5  a with nunation
    "uN",   //  6  u with nunation
    "iN",   //  7  i with nunation
    "",     //  8  sukun, the default mark
    "aA",   //  9  a with lengthening sign
    "uU",   // 10  u with lengthening sign
    "iI",   // 11  i with lengthening sign
    "M",    // 12
    "aM",   // 13
    "uM",   // 14
    "iM",   // 15
}};

// Indexed by sign code. 31..40 are the further marks of Qur'anic text: each sits on the letter before
// it, after that letter's own marks. 41..47 have no spelling and are never read.
inline constexpr std::array<TSpelling, 58> LatinSigns = {{
    " ",    //  0  space, between words
    ".",    //  1
    ",",    //  2  comma, also inside digit runs
    ":",    //  3
    ";",    //  4
    "!",    //  5
    "?",    //  6
    "+",    //  7
    "-",    //  8
    "x",    //  9
    "/",    // 10
    "=",    // 11
    "\"",   // 12
    "(",    // 13
    ")",    // 14
    "{",    // 15
    "}",    // 16
    "^M",   // 17
    "^L",   // 18
    "^J",   // 19
    "^S",   // 20
    "^F",   // 21
    "^P",   // 22
    "^H",   // 23
    "^Z",   // 24
    "^K",   // 25
    "^Q",   // 26
    "^V",   // 27
    "^X",   // 28
    "^N",   // 29
    "^R",   // 30
    "^a",   // 31  superscript alef after a vowel (the standing fatha after a fatha)
    "^-",   // 32  the tanwin before it is the open one
    "^m",   // 33  small high meem after a tanwin
    "^v",   // 34  small low meem after a tanwin
    "^*",   // 35  small high rounded zero after a vowel
    "^0",   // 36  small high upright rectangular zero
    "^~",   // 37  small high madda
    "^i",   // 38  small high yeh
    "^n",   // 39  small high noon
    "^o",   // 40  rounded high stop with filled centre
    "", "", "", "", "", "", "",  // 41..47
    "0",    // 48  digits
    "1",    // 49
    "2",    // 50
    "3",    // 51
    "4",    // 52
    "5",    // 53
    "6",    // 54
    "7",    // 55
    "8",    // 56
    "9",    // 57
}};

// A long vowel closes the pair being read with VowelMark and opens a pair (NextLetter, NextMark).
struct TLongVowel {
  TSpelling Spelling;
  std::uint8_t VowelMark;
  std::uint8_t NextLetter;
  std::uint8_t NextMark;
};

// Tried in this order.
inline constexpr std::array<TLongVowel, 5> LongVowels = {{
    //  Spelling  VowelMark  NextLetter  NextMark
    {   "aa",     1,          4,          0 },  // alif, no mark
    {   "uu",     2,         33,          8 },  // WAW, sukun
    {   "ii",     3,         34,          8 },  // YEH, sukun
    {   "au",     1,         33,          8 },
    {   "ai",     1,         34,          8 },
}};

}  // namespace sulam
