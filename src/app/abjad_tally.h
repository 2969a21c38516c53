// The abjad tally: count and letter-numeral sum of the letters of a CodeText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "translit/codetext.h"

namespace sulam {

// Indexed by letter code. 0: not counted (the sign pair and the elongation stroke).
inline constexpr std::array<std::int32_t, 42> AbjadValues = {
    0,     //  0  sign pair
    1,     //  1  "`"   hamza
    1,     //  2  "Y`"
    1,     //  3  "w`"
    1,     //  4  "@"   alif
    1,     //  5  "`@"
    1,     //  6  "@`"
    1,     //  7  "A"
    2,     //  8  "b"   BEH
    400,   //  9  "t"   TEH
    500,   // 10  "ts"  THEH
    3,     // 11  "j"   JEEM
    8,     // 12  "h"   HAH
    600,   // 13  "kh"  KHAH
    4,     // 14  "d"   DAL
    700,   // 15  "dz"  THAL
    200,   // 16  "r"   REH
    7,     // 17  "z"   ZAIN
    60,    // 18  "s"   SEEN
    300,   // 19  "sy"  SHEEN
    90,    // 20  "sh"  SAD
    800,   // 21  "dh"  DAD
    9,     // 22  "th"  TAH
    900,   // 23  "zh"  ZAH
    70,    // 24  "'"   AIN
    1000,  // 25  "gh"  GHAIN
    80,    // 26  "f"   FEH
    100,   // 27  "q"   QAF
    20,    // 28  "k"   KAF
    30,    // 29  "l"   LAM
    40,    // 30  "m"   MEEM
    50,    // 31  "n"   NOON
    5,     // 32  "H"   HEH
    6,     // 33  "w"   WAW
    10,    // 34  "y"   YEH
    10,    // 35  "Y"   counts as YEH
    5,     // 36  "T"   counts as HEH
    0,     // 37  "#"   elongation stroke
    1,     // 38  "^@"  alef wasla: an alif
    0,     // 39  "^w"  small waw: a reading sign, not a written letter
    0,     // 40  "^y"  small yeh: likewise
    1,     // 41  "^`"  hamza on an elongation stroke
};

// "(" count ")" sum "=sum(" each value followed by a space ")". Count and sum are 64-bit, so a
// tally over a large file never wraps.
std::string AbjadTally(CodeView codes);

}  // namespace sulam
