// Each sign code's Unicode character. Text is kept in logical order, so a bracket is the character
// that was typed: "(" stays U+0028 and the renderer mirrors it in right-to-left text, as the
// picture does. The braces become the ornate parentheses, which are not mirrored: U+FD3F is the
// opening one (on the right in Arabic), U+FD3E the closing one. The "^" signs are the Qur'anic
// marks that the font draws for them; several are combining marks that sit on the letter before.
// Codes 31 to 40 are the further combining marks of Qur'anic text, written right after the letter
// they belong to; 32 writes nothing itself but makes that letter's tanwin the open one. Codes 41 to
// 47 are never read and write nothing.
#pragma once

#include <array>

namespace sulam {

inline constexpr std::array<char32_t, 58> SignUnicode = {
    0x0020,  //  0  " "   SPACE
    0x002E,  //  1  "."   FULL STOP
    0x060C,  //  2  ","   ARABIC COMMA
    0x003A,  //  3  ":"   COLON
    0x061B,  //  4  ";"   ARABIC SEMICOLON
    0x0021,  //  5  "!"   EXCLAMATION MARK
    0x061F,  //  6  "?"   ARABIC QUESTION MARK
    0x002B,  //  7  "+"   PLUS SIGN
    0x002D,  //  8  "-"   HYPHEN-MINUS
    0x00D7,  //  9  "x"   MULTIPLICATION SIGN
    0x002F,  // 10  "/"   SOLIDUS
    0x003D,  // 11  "="   EQUALS SIGN
    0x0022,  // 12  "\""  QUOTATION MARK
    0x0028,  // 13  "("   LEFT PARENTHESIS (mirrored when shown)
    0x0029,  // 14  ")"   RIGHT PARENTHESIS (mirrored when shown)
    0xFD3F,  // 15  "{"   ORNATE RIGHT PARENTHESIS (opens right-to-left text)
    0xFD3E,  // 16  "}"   ORNATE LEFT PARENTHESIS (closes it)
    0x06D8,  // 17  "^M"  SMALL HIGH MEEM INITIAL FORM (pause: stop is required)
    0x06D9,  // 18  "^L"  SMALL HIGH LAM ALEF (pause: do not stop)
    0x06DA,  // 19  "^J"  SMALL HIGH JEEM (pause: stop is allowed)
    0x06D6,  // 20  "^S"  SMALL HIGH LIGATURE SAD WITH LAM WITH ALEF MAKSURA (better go on)
    0x0615,  // 21  "^F"  SMALL HIGH TAH (pause: full stop)
    0x06E9,  // 22  "^P"  PLACE OF SAJDAH (prostration)
    0x06DC,  // 23  "^H"  SMALL HIGH SEEN (saktah: halt without taking breath)
    0x0617,  // 24  "^Z"  SMALL HIGH ZAIN (pause: permitted)
    0x06DB,  // 25  "^K"  SMALL HIGH THREE DOTS (stop at one of the two marked places)
    0x06D7,  // 26  "^Q"  SMALL HIGH LIGATURE QAF WITH LAM WITH ALEF MAKSURA (better stop)
    0x060E,  // 27  "^V"  POETIC VERSE SIGN
    0x066D,  // 28  "^X"  FIVE POINTED STAR (section mark)
    0x06DD,  // 29  "^N"  END OF AYAH
    0x06DE,  // 30  "^R"  START OF RUB EL HIZB
    0x0670,  // 31  "^a"  SUPERSCRIPT ALEF, after a vowel
    0,       // 32  "^-"  (open tanwin: OpenTanwinUnicode)
    0x06E2,  // 33  "^m"  SMALL HIGH MEEM ISOLATED FORM, after a tanwin
    0x06ED,  // 34  "^v"  SMALL LOW MEEM, after a tanwin
    0x06DF,  // 35  "^*"  SMALL HIGH ROUNDED ZERO, after a vowel
    0x06E0,  // 36  "^0"  SMALL HIGH UPRIGHT RECTANGULAR ZERO
    0x06E4,  // 37  "^~"  SMALL HIGH MADDA
    0x06E7,  // 38  "^i"  SMALL HIGH YEH
    0x06E8,  // 39  "^n"  SMALL HIGH NOON
    0x06EC,  // 40  "^o"  ROUNDED HIGH STOP WITH FILLED CENTRE
    0, 0, 0, 0, 0, 0, 0,  // 41-47  never read
    0x0660,  // 48  "0"   ARABIC-INDIC DIGIT ZERO
    0x0661,  // 49  "1"
    0x0662,  // 50  "2"
    0x0663,  // 51  "3"
    0x0664,  // 52  "4"
    0x0665,  // 53  "5"
    0x0666,  // 54  "6"
    0x0667,  // 55  "7"
    0x0668,  // 56  "8"
    0x0669,  // 57  "9"   ARABIC-INDIC DIGIT NINE
};

// The open tanwin of Qur'anic text (OPEN FATHATAN, OPEN DAMMATAN, OPEN KASRATAN), by the mark code
// of the ordinary one (5, 6, 7) less 5.
inline constexpr std::array<char32_t, 3> OpenTanwinUnicode = {0x08F0, 0x08F1, 0x08F2};

// Qur'anic text writes the sukun as SMALL HIGH DOTLESS HEAD OF KHAH.
inline constexpr char32_t QuranicSukunUnicode = 0x06E1;

}  // namespace sulam
