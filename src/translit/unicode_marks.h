// Each mark code's combining characters in Unicode, and the doubling and tilde signs. A letter's
// marks are written after it in this order: shadda, then the mark code's characters, then maddah
// (shadda before the vowel, as Arabic is typed and as the picture stacks them).
#pragma once

#include <array>

namespace sulam {

// Mark codes 13 to 15 are a vowel with a small meem: two combining characters, vowel first.
struct MarkChars {
  char32_t first;   // 0: the mark code writes nothing
  char32_t second;  // 0: one character only
};

inline constexpr std::array<MarkChars, 16> MarkUnicode = {{
    {0,      0},       //  0  ""    no mark (bracket mode, tatweel, the alif of "aa")
    {0x064E, 0},       //  1  "a"   FATHA
    {0x064F, 0},       //  2  "u"   DAMMA
    {0x0650, 0},       //  3  "i"   KASRA
    {0x06DF, 0},       //  4  "*"   SMALL HIGH ROUNDED ZERO
    {0x064B, 0},       //  5  "aN"  FATHATAN
    {0x064C, 0},       //  6  "uN"  DAMMATAN
    {0x064D, 0},       //  7  "iN"  KASRATAN
    {0x0652, 0},       //  8  ""    SUKUN (the reader's default mark)
    {0x0670, 0},       //  9  "aA"  SUPERSCRIPT ALEF
    {0x0657, 0},       // 10  "uU"  INVERTED DAMMA
    {0x0656, 0},       // 11  "iI"  SUBSCRIPT ALEF
    {0x06E2, 0},       // 12  "M"   SMALL HIGH MEEM ISOLATED FORM
    {0x064E, 0x06E2},  // 13  "aM"  FATHA, SMALL HIGH MEEM ISOLATED FORM
    {0x064F, 0x06E2},  // 14  "uM"  DAMMA, SMALL HIGH MEEM ISOLATED FORM
    {0x0650, 0x06ED},  // 15  "iM"  KASRA, SMALL LOW MEEM
}};

inline constexpr char32_t ShaddaUnicode = 0x0651;  // DoubledBit, e.g. "bb"
inline constexpr char32_t MaddahUnicode = 0x0653;  // TildeBit, "~": MADDAH ABOVE

}  // namespace sulam
