// Each letter code's Arabic letter in Unicode: the one table that the Unicode export, the font
// tools and the reference pictures share. Row 0 (the sign pair) has no letter.
#pragma once

#include <array>

namespace sulam {

inline constexpr std::array<char32_t, 42> LetterUnicode = {
    0,       //  0  sign pair
    0x0621,  //  1  "`"   HAMZA
    0x0626,  //  2  "Y`"  YEH WITH HAMZA ABOVE
    0x0624,  //  3  "w`"  WAW WITH HAMZA ABOVE
    0x0627,  //  4  "@"   ALEF
    0x0625,  //  5  "`@"  ALEF WITH HAMZA BELOW
    0x0623,  //  6  "@`"  ALEF WITH HAMZA ABOVE
    0x0622,  //  7  "A"   ALEF WITH MADDA ABOVE
    0x0628,  //  8  "b"   BEH
    0x062A,  //  9  "t"   TEH
    0x062B,  // 10  "ts"  THEH
    0x062C,  // 11  "j"   JEEM
    0x062D,  // 12  "h"   HAH
    0x062E,  // 13  "kh"  KHAH
    0x062F,  // 14  "d"   DAL
    0x0630,  // 15  "dz"  THAL
    0x0631,  // 16  "r"   REH
    0x0632,  // 17  "z"   ZAIN
    0x0633,  // 18  "s"   SEEN
    0x0634,  // 19  "sy"  SHEEN
    0x0635,  // 20  "sh"  SAD
    0x0636,  // 21  "dh"  DAD
    0x0637,  // 22  "th"  TAH
    0x0638,  // 23  "zh"  ZAH
    0x0639,  // 24  "'"   AIN
    0x063A,  // 25  "gh"  GHAIN
    0x0641,  // 26  "f"   FEH
    0x0642,  // 27  "q"   QAF
    0x0643,  // 28  "k"   KAF
    0x0644,  // 29  "l"   LAM
    0x0645,  // 30  "m"   MEEM
    0x0646,  // 31  "n"   NOON
    0x0647,  // 32  "H"   HEH
    0x0648,  // 33  "w"   WAW
    0x064A,  // 34  "y"   YEH
    0x0649,  // 35  "Y"   ALEF MAKSURA
    0x0629,  // 36  "T"   TEH MARBUTA
    0x0640,  // 37  "#"   TATWEEL
    0x0671,  // 38  "^@"  ALEF WASLA (written as ALEF in the Naskh spelling)
    0x06E5,  // 39  "^w"  SMALL WAW
    0x06E6,  // 40  "^y"  SMALL YEH
    0x0640,  // 41  "^`"  TATWEEL, followed after its marks by HAMZA ABOVE
};

// The Naskh spelling writes a wasla as a plain alif.
inline constexpr char32_t NaskhWaslaUnicode = 0x0627;
inline constexpr char32_t SeatHamzaUnicode = 0x0654;  // the hamza of letter 41, after its marks

}  // namespace sulam
