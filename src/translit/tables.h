// Everything the program knows about each letter code, mark code and sign code, one row per code,
// and the long vowels.
//
// Each fact is written here once: the Latin spelling that the reader and writer use, the Unicode
// character of the export, the joining type that the layout works from and the abjad value of the
// tally. The lookups by one column (LatinLetters, LetterUnicode, ...) are derived from the rows at
// compile time. A new code is one new row. The glyphs of the font are not here: they belong to the
// font file (layout/join_tables.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sulam {

// A spelling of at most two characters. Comparison is exact and case-sensitive.
struct TSpelling {
  std::uint8_t length = 0;
  char chars[2] = {0, 0};

  constexpr TSpelling() = default;
  // clang-format off
  template <std::size_t N>
    requires(N <= 3)
  constexpr TSpelling(const char (&literal)[N])  // NOLINT: literals are the point
                                                                  // clang-format on
      : length(static_cast<std::uint8_t>(N - 1)),
        chars{N > 1 ? literal[0] : '\0', N > 2 ? literal[1] : '\0'} {}

  constexpr std::size_t size() const { return length; }
  constexpr bool empty() const { return length == 0; }
  constexpr std::string_view view() const { return {chars, length}; }
  constexpr char first() const { return chars[0]; }
  constexpr char last() const { return chars[length == 0 ? 0 : length - 1]; }
  friend constexpr bool operator==(const TSpelling& a, std::string_view b) { return a.view() == b; }
};

// How a letter joins its neighbours: its Joining_Type in the Unicode character database
// (ArabicShaping.txt), by the letter Unicode gives it. "Right" is the side of the letter before it,
// which stands on its right in right-to-left text. This one vocabulary is also the layout's
// (layout/join_tables.h).
//   U  non-joining: joins neither neighbour (hamza; the sign pair)
//   R  right-joining: joins the letter before it only (the alifs, dal, reh, waw, teh marbuta)
//   D  dual-joining: joins both neighbours
//   C  join-causing: joins both neighbours and makes them join to it (the elongation stroke)
//   T  transparent: skipped when the neighbours' joining is found (the further marks, sign
//      pairs FirstAttachedSign..LastAttachedSign, which no letter row names)
enum class JoiningType : std::uint8_t { U, R, D, C, T };

struct TLetter {
  TSpelling Latin;
  char32_t Unicode;  // 0 for the sign pair
  JoiningType Joining;
  std::int32_t Abjad;     // 0: not counted
  std::string_view Name;  // the Unicode name without "ARABIC LETTER"
};

// Indexed by letter code. Row 0 is the sign pair: the pair holds a sign code, not a letter. Codes 1
// to 7 all count as alif; codes 4 to 7 are the alifs that make a ligature with a lam before them,
// and 4 is also the carrier of a vowel that follows no letter. Code 37, the elongation stroke,
// takes marks only when it is spelled "^#" (MarkedTatweelSpelling).
inline constexpr auto Letters = [] {
  using enum JoiningType;
  return std::to_array<TLetter>({
      //       Latin  Unicode  Join Abjad  Name
      // clang-format off
      /*  0 */ {"",    0x0000, U,   0,    "sign pair"},
      /*  1 */ {"`",   0x0621, U,   1,    "HAMZA"},
      /*  2 */ {"Y`",  0x0626, D,   1,    "YEH WITH HAMZA ABOVE"},
      /*  3 */ {"w`",  0x0624, R,   1,    "WAW WITH HAMZA ABOVE"},
      /*  4 */ {"@",   0x0627, R,   1,    "ALEF"},
      /*  5 */ {"`@",  0x0625, R,   1,    "ALEF WITH HAMZA BELOW"},
      /*  6 */ {"@`",  0x0623, R,   1,    "ALEF WITH HAMZA ABOVE"},
      /*  7 */ {"A",   0x0622, R,   1,    "ALEF WITH MADDA ABOVE"},
      /*  8 */ {"b",   0x0628, D,   2,    "BEH"},
      /*  9 */ {"t",   0x062A, D,   400,  "TEH"},
      /* 10 */ {"ts",  0x062B, D,   500,  "THEH"},
      /* 11 */ {"j",   0x062C, D,   3,    "JEEM"},
      /* 12 */ {"h",   0x062D, D,   8,    "HAH"},
      /* 13 */ {"kh",  0x062E, D,   600,  "KHAH"},
      /* 14 */ {"d",   0x062F, R,   4,    "DAL"},
      /* 15 */ {"dz",  0x0630, R,   700,  "THAL"},
      /* 16 */ {"r",   0x0631, R,   200,  "REH"},
      /* 17 */ {"z",   0x0632, R,   7,    "ZAIN"},
      /* 18 */ {"s",   0x0633, D,   60,   "SEEN"},
      /* 19 */ {"sy",  0x0634, D,   300,  "SHEEN"},
      /* 20 */ {"sh",  0x0635, D,   90,   "SAD"},
      /* 21 */ {"dh",  0x0636, D,   800,  "DAD"},
      /* 22 */ {"th",  0x0637, D,   9,    "TAH"},
      /* 23 */ {"zh",  0x0638, D,   900,  "ZAH"},
      /* 24 */ {"'",   0x0639, D,   70,   "AIN"},
      /* 25 */ {"gh",  0x063A, D,   1000, "GHAIN"},
      /* 26 */ {"f",   0x0641, D,   80,   "FEH"},
      /* 27 */ {"q",   0x0642, D,   100,  "QAF"},
      /* 28 */ {"k",   0x0643, D,   20,   "KAF"},
      /* 29 */ {"l",   0x0644, D,   30,   "LAM"},
      /* 30 */ {"m",   0x0645, D,   40,   "MEEM"},
      /* 31 */ {"n",   0x0646, D,   50,   "NOON"},
      /* 32 */ {"H",   0x0647, D,   5,    "HEH"},
      /* 33 */ {"w",   0x0648, R,   6,    "WAW"},
      /* 34 */ {"y",   0x064A, D,   10,   "YEH"},
      /* 35 */ {"Y",   0x0649, D,   10,   "ALEF MAKSURA"},
      /* 36 */ {"T",   0x0629, R,   5,    "TEH MARBUTA"},
      /* 37 */ {"#",   0x0640, C,   0,    "TATWEEL"},
      // The letters of Qur'anic text. Their spellings begin with "^", which alone reads as nothing.
      // Small waw and yeh are reading signs, not written letters: they do not count.
      /* 38 */ {"^@",  0x0671, R,   1,    "ALEF WASLA"},
      /* 39 */ {"^w",  0x06E5, U,   0,    "SMALL WAW"},
      /* 40 */ {"^y",  0x06E6, U,   0,    "SMALL YEH"},
      // Hamza on an elongation stroke: TATWEEL, its marks, then HAMZA ABOVE; drawn on a tooth.
      /* 41 */ {"^`",  0x0640, C,   1,    "TATWEEL WITH HAMZA ABOVE"},
      // clang-format on
  });
}();
inline constexpr std::size_t LetterCount = Letters.size();
static_assert(LetterCount <= 64, "a letter code has six bits");

// Where the picture puts a mark: on top of the letter's marks above, or hanging below it.
enum class MarkPlace : std::uint8_t { None, Above, Below };

// Mark codes 13 to 15 are a vowel with a small meem: two combining characters, vowel first.
struct TMark {
  TSpelling Latin;
  char32_t Unicode;        // 0: the mark code writes nothing
  char32_t SecondUnicode;  // 0: one character only
  MarkPlace Place;
};

// Indexed by mark code = 4 * suffix + vowel (vowel: none, a, u, i; suffix: none, N, capital, M).
inline constexpr auto Marks = [] {
  using enum MarkPlace;
  return std::to_array<TMark>({
      // Latin  Unicode  Second  Place
      // clang-format off
      {"",    0x0000, 0x0000, None },  //  0  no mark (bracket mode, the elongation stroke, the alif of "aa")
      {"a",   0x064E, 0x0000, Above},  //  1  FATHA
      {"u",   0x064F, 0x0000, Above},  //  2  DAMMA
      {"i",   0x0650, 0x0000, Below},  //  3  KASRA
      {"*",   0x06DF, 0x0000, Above},  //  4  SMALL HIGH ROUNDED ZERO
      {"aN",  0x064B, 0x0000, Above},  //  5  FATHATAN
      {"uN",  0x064C, 0x0000, Above},  //  6  DAMMATAN
      {"iN",  0x064D, 0x0000, Below},  //  7  KASRATAN
      {"",    0x0652, 0x0000, Above},  //  8  SUKUN, the reader's default mark
      {"aA",  0x0670, 0x0000, Above},  //  9  SUPERSCRIPT ALEF
      {"uU",  0x0657, 0x0000, Above},  // 10  INVERTED DAMMA
      {"iI",  0x0656, 0x0000, Below},  // 11  SUBSCRIPT ALEF
      {"M",   0x06E2, 0x0000, Above},  // 12  SMALL HIGH MEEM ISOLATED FORM
      {"aM",  0x064E, 0x06E2, Above},  // 13  FATHA, SMALL HIGH MEEM ISOLATED FORM
      {"uM",  0x064F, 0x06E2, Above},  // 14  DAMMA, SMALL HIGH MEEM ISOLATED FORM
      {"iM",  0x0650, 0x06ED, Below},  // 15  KASRA, SMALL LOW MEEM
      // clang-format on
  });
}();
inline constexpr std::size_t MarkCount = Marks.size();
static_assert(MarkCount == 16, "a mark code has four bits");

// The doubling and tilde bits in Unicode. A letter's marks are written after it in this order:
// shadda, then the mark code's characters, then maddah (shadda before the vowel, as Arabic is
// typed and as the picture stacks them).
inline constexpr char32_t ShaddaUnicode = 0x0651;  // DoubledBit, e.g. "bb"
inline constexpr char32_t MaddahUnicode = 0x0653;  // TildeBit, "~": MADDAH ABOVE

struct TSign {
  TSpelling Latin;
  char32_t Unicode;  // 0: never read, writes nothing
};

// Indexed by sign code. Text is kept in logical order, so a bracket is the character that was
// typed: "(" stays U+0028 and the renderer mirrors it in right-to-left text, as the picture does.
// The braces become the ornate parentheses, which are not mirrored: U+FD3F is the opening one (on
// the right in Arabic), U+FD3E the closing one. The "^" signs are the Qur'anic marks that the font
// draws for them; several are combining marks that sit on the letter before. Codes 31 to 40 are the
// further marks of Qur'anic text: each belongs to the letter pair before it, after that letter's
// own marks, and is written right after it. Codes 41 to 47 and 58 are the punctuation of printed
// Arabic that has no spelling of one character left; codes 59 to 63 are free.
inline constexpr auto Signs = std::to_array<TSign>({
    // Latin  Unicode
    // clang-format off
    {" ",   0x0020},  //  0  SPACE, between words
    {".",   0x002E},  //  1  FULL STOP
    {",",   0x060C},  //  2  ARABIC COMMA, also inside digit runs
    {":",   0x003A},  //  3  COLON
    {";",   0x061B},  //  4  ARABIC SEMICOLON
    {"!",   0x0021},  //  5  EXCLAMATION MARK
    {"?",   0x061F},  //  6  ARABIC QUESTION MARK
    {"+",   0x002B},  //  7  PLUS SIGN
    {"-",   0x002D},  //  8  HYPHEN-MINUS
    {"x",   0x00D7},  //  9  MULTIPLICATION SIGN
    {"/",   0x002F},  // 10  SOLIDUS
    {"=",   0x003D},  // 11  EQUALS SIGN
    {"\"",  0x0022},  // 12  QUOTATION MARK
    {"(",   0x0028},  // 13  LEFT PARENTHESIS (mirrored when shown)
    {")",   0x0029},  // 14  RIGHT PARENTHESIS (mirrored when shown)
    {"{",   0xFD3F},  // 15  ORNATE RIGHT PARENTHESIS (opens right-to-left text)
    {"}",   0xFD3E},  // 16  ORNATE LEFT PARENTHESIS (closes it)
    {"^M",  0x06D8},  // 17  SMALL HIGH MEEM INITIAL FORM (pause: stop is required)
    {"^L",  0x06D9},  // 18  SMALL HIGH LAM ALEF (pause: do not stop)
    {"^J",  0x06DA},  // 19  SMALL HIGH JEEM (pause: stop is allowed)
    {"^S",  0x06D6},  // 20  SMALL HIGH LIGATURE SAD WITH LAM WITH ALEF MAKSURA (better go on)
    {"^F",  0x0615},  // 21  SMALL HIGH TAH (pause: full stop)
    {"^P",  0x06E9},  // 22  PLACE OF SAJDAH (prostration)
    {"^H",  0x06DC},  // 23  SMALL HIGH SEEN (saktah: halt without taking breath)
    {"^Z",  0x0617},  // 24  SMALL HIGH ZAIN (pause: permitted)
    {"^K",  0x06DB},  // 25  SMALL HIGH THREE DOTS (stop at one of the two marked places)
    {"^Q",  0x06D7},  // 26  SMALL HIGH LIGATURE QAF WITH LAM WITH ALEF MAKSURA (better stop)
    {"^V",  0x060E},  // 27  POETIC VERSE SIGN
    {"^X",  0x066D},  // 28  FIVE POINTED STAR (section mark)
    {"^N",  0x06DD},  // 29  END OF AYAH
    {"^R",  0x06DE},  // 30  START OF RUB EL HIZB
    {"^a",  0x0670},  // 31  SUPERSCRIPT ALEF after a vowel (the standing fatha after a fatha)
    {"^-",  0x0000},  // 32  the tanwin before it is the open one (OpenTanwinUnicode)
    {"^m",  0x06E2},  // 33  SMALL HIGH MEEM ISOLATED FORM after a tanwin
    {"^v",  0x06ED},  // 34  SMALL LOW MEEM after a tanwin
    {"^*",  0x06DF},  // 35  SMALL HIGH ROUNDED ZERO after a vowel
    {"^0",  0x06E0},  // 36  SMALL HIGH UPRIGHT RECTANGULAR ZERO
    {"^~",  0x06E4},  // 37  SMALL HIGH MADDA
    {"^i",  0x06E7},  // 38  SMALL HIGH YEH
    {"^n",  0x06E8},  // 39  SMALL HIGH NOON
    {"^o",  0x06EC},  // 40  ROUNDED HIGH STOP WITH FILLED CENTRE
    {"^[",  0x005B},  // 41  LEFT SQUARE BRACKET (mirrored when shown; plain "[" is bracket mode)
    {"^]",  0x005D},  // 42  RIGHT SQUARE BRACKET (mirrored when shown)
    {"^%",  0x066A},  // 43  ARABIC PERCENT SIGN (plain "%" reads as it: SignsAlsoSpelled)
    {"^<",  0x00AB},  // 44  LEFT-POINTING DOUBLE ANGLE QUOTATION MARK (mirrored when shown)
    {"^>",  0x00BB},  // 45  RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK (mirrored when shown)
    {"^.",  0x2026},  // 46  HORIZONTAL ELLIPSIS (plain "..." stays three full stops)
    {"^_",  0x2014},  // 47  EM DASH (plain "--" stays two hyphens)
    {"0",   0x0660},  // 48  ARABIC-INDIC DIGIT ZERO
    {"1",   0x0661},  // 49  ARABIC-INDIC DIGIT ONE
    {"2",   0x0662},  // 50  ARABIC-INDIC DIGIT TWO
    {"3",   0x0663},  // 51  ARABIC-INDIC DIGIT THREE
    {"4",   0x0664},  // 52  ARABIC-INDIC DIGIT FOUR
    {"5",   0x0665},  // 53  ARABIC-INDIC DIGIT FIVE
    {"6",   0x0666},  // 54  ARABIC-INDIC DIGIT SIX
    {"7",   0x0667},  // 55  ARABIC-INDIC DIGIT SEVEN
    {"8",   0x0668},  // 56  ARABIC-INDIC DIGIT EIGHT
    {"9",   0x0669},  // 57  ARABIC-INDIC DIGIT NINE
    {"^=",  0x2013},  // 58  EN DASH
    // clang-format on
});
inline constexpr std::size_t SignCount = Signs.size();
static_assert(SignCount <= 64, "a sign code has six bits");

// Further Latin spellings that read as a sign; the writer writes the sign's own spelling.
struct TSignAlias {
  TSpelling Latin;
  std::uint8_t Sign;
};
inline constexpr auto SignsAlsoSpelled = std::to_array<TSignAlias>({
    {"%", 43},  // PercentSign, as it is typed
});

// Letter codes the other subsystems single out.
inline constexpr std::uint8_t SignLetter = 0;  // the pair is a sign pair
inline constexpr std::uint8_t Alif = 4;        // also the carrier of a vowel without letter
inline constexpr std::uint8_t AlifHamzaAbove = 6;
inline constexpr std::uint8_t AlifHamzaBelow = 5;
inline constexpr std::uint8_t AlifMadda = 7;
inline constexpr std::uint8_t HamzaLetter = 1;
inline constexpr std::uint8_t YehHamza = 2;
inline constexpr std::uint8_t WawHamza = 3;
inline constexpr std::uint8_t Waw = 33;
inline constexpr std::uint8_t Yeh = 34;
inline constexpr std::uint8_t AlefMaksura = 35;
inline constexpr std::uint8_t Lam = 29;
inline constexpr std::uint8_t TehMarbuta = 36;
inline constexpr std::uint8_t Tatweel = 37;  // the elongation stroke
inline constexpr std::uint8_t Wasla = 38;    // ALEF WASLA
inline constexpr std::uint8_t SmallWaw = 39;
inline constexpr std::uint8_t SmallYeh = 40;
inline constexpr std::uint8_t TatweelHamza = 41;  // hamza on an elongation stroke, drawn on a tooth

// Sign codes the other subsystems single out.
inline constexpr std::uint8_t SpaceSign = 0;
inline constexpr std::uint8_t PeriodSign = 1;
inline constexpr std::uint8_t CommaSign = 2;
inline constexpr std::uint8_t ColonSign = 3;
inline constexpr std::uint8_t SemicolonSign = 4;
inline constexpr std::uint8_t QuestionSign = 6;
inline constexpr std::uint8_t SolidusSign = 10;
inline constexpr std::uint8_t OrnateOpenSign = 15;
inline constexpr std::uint8_t OrnateCloseSign = 16;
inline constexpr std::uint8_t VerseSign = 29;  // "^N", the ornate ring at the end of a verse
inline constexpr std::uint8_t PercentSign = 43;
inline constexpr std::uint8_t FirstDigitSign = 48;
inline constexpr std::uint8_t LastDigitSign = 57;
// Sign codes 31..40 are further marks: each belongs to the letter pair before it (after any other
// such signs), takes no room and does not part the letters around it.
inline constexpr std::uint8_t FirstAttachedSign = 31;
inline constexpr std::uint8_t LastAttachedSign = 40;
inline constexpr std::uint8_t AttachedSuperscriptAlef = 31;
inline constexpr std::uint8_t OpenTanwinSign = 32;
inline constexpr std::uint8_t AttachedHighMeem = 33;
inline constexpr std::uint8_t AttachedLowMeem = 34;
inline constexpr std::uint8_t AttachedRoundedZero = 35;

// Mark codes the other subsystems single out.
inline constexpr std::uint8_t NoMark = 0;
inline constexpr std::uint8_t FathaMark = 1;
inline constexpr std::uint8_t DammaMark = 2;
inline constexpr std::uint8_t KasraMark = 3;
inline constexpr std::uint8_t RoundZeroMark = 4;  // the letter is not read
inline constexpr std::uint8_t FathatanMark = 5;   // the tanwin: 5, 6 and 7
inline constexpr std::uint8_t KasratanMark = 7;
inline constexpr std::uint8_t SukunMark = 8;
inline constexpr std::uint8_t DefaultMark = SukunMark;  // written when no vowel is
inline constexpr std::uint8_t SuperscriptAlefMark = 9;
inline constexpr std::uint8_t LengtheningOffset = 8;  // fatha, damma, kasra + 8: their long forms
inline constexpr std::uint8_t HighMeemMark = 12;      // 13 to 15: fatha, damma, kasra with meem

// The elongation stroke written so that it takes marks like any letter: "^#aA" is a stroke carrying
// a superscript alef. Plain "#" never takes a mark.
inline constexpr TSpelling MarkedTatweelSpelling = "^#";

// How Qur'anic text writes what the Naskh spelling writes otherwise.
inline constexpr char32_t NaskhWaslaUnicode = 0x0627;  // letter 38 without the Qur'anic conventions
inline constexpr char32_t HamzaAboveUnicode = 0x0654;  // the hamza of letter 41, right after U+0640
inline constexpr char32_t HamzaBelowUnicode = 0x0655;
inline constexpr char32_t SukunUnicode = 0x0652;         // also convention A's round zero
inline constexpr char32_t QuranicSukunUnicode = 0x06E1;  // SMALL HIGH DOTLESS HEAD OF KHAH
inline constexpr char32_t RoundZeroUnicode = 0x06DF;     // SMALL HIGH ROUNDED ZERO
// OPEN FATHATAN, OPEN DAMMATAN, OPEN KASRATAN, by the mark code of the ordinary tanwin less 5.
inline constexpr std::array<char32_t, 3> OpenTanwinUnicode = {0x08F0, 0x08F1, 0x08F2};
// Convention A writes the open dammatan as FATHA WITH TWO DOTS.
inline constexpr std::array<char32_t, 3> OpenTanwinUnicodeA = {0x08F0, 0x065E, 0x08F2};

// A letter with a combining hamza after it (its marks may stand between) is the hamza letter, as
// decomposed text and some keyboards write them.
struct THamzaComposition {
  std::uint8_t Letter;
  char32_t Hamza;
  std::uint8_t Composed;
};
inline constexpr auto HamzaCompositions = std::to_array<THamzaComposition>({
    // clang-format off
    {Alif,        HamzaAboveUnicode, AlifHamzaAbove},
    {Alif,        HamzaBelowUnicode, AlifHamzaBelow},
    {Waw,         HamzaAboveUnicode, WawHamza},
    {Waw,         HamzaBelowUnicode, WawHamza},
    {Yeh,         HamzaAboveUnicode, YehHamza},
    {Yeh,         HamzaBelowUnicode, YehHamza},
    {AlefMaksura, HamzaAboveUnicode, YehHamza},  // the seat of a final hamza, as some keyboards type it
    {AlefMaksura, HamzaBelowUnicode, YehHamza},
    {Tatweel,     HamzaAboveUnicode, TatweelHamza},  // the hamza on a stroke of Qur'anic text
    // clang-format on
});

// Characters that the Unicode reader reads although nothing is written as them: other spellings of
// a mark or sign, as text from other sources has them, and the invisible characters that steer
// direction or joining, which are dropped without being named one by one.
enum class AlsoReadKind : std::uint8_t { Mark, OpenTanwin, Sign, Invisible };
struct TUnicodeAlternative {
  char32_t Unicode;
  AlsoReadKind Kind;
  std::uint8_t Code;  // the mark code (of the ordinary tanwin for OpenTanwin) or sign code
};
inline constexpr auto UnicodeAlsoRead = [] {
  using enum AlsoReadKind;
  return std::to_array<TUnicodeAlternative>({
      // clang-format off
      {QuranicSukunUnicode, Mark,       SukunMark},
      {0x08F0,              OpenTanwin, FathatanMark},       // OPEN FATHATAN
      {0x08F1,              OpenTanwin, FathatanMark + 1},   // OPEN DAMMATAN
      {0x08F2,              OpenTanwin, KasratanMark},       // OPEN KASRATAN
      {0x065E,              OpenTanwin, FathatanMark + 1},   // FATHA WITH TWO DOTS: convention A's
      {0x0009,              Sign,       SpaceSign},          // tab
      {0x00A0,              Sign,       SpaceSign},          // no-break space
      {0x002C,              Sign,       CommaSign},
      {0x066C,              Sign,       CommaSign},          // ARABIC THOUSANDS SEPARATOR
      {0x066B,              Sign,       PeriodSign},         // ARABIC DECIMAL SEPARATOR
      {0x06D4,              Sign,       PeriodSign},         // ARABIC FULL STOP
      {0x003B,              Sign,       SemicolonSign},
      {0x003F,              Sign,       QuestionSign},
      {0x007B,              Sign,       OrnateOpenSign},     // plain braces
      {0x007D,              Sign,       OrnateCloseSign},
      {0x0025,              Sign,       PercentSign},        // PERCENT SIGN
      {0x200C,              Invisible,  0},                  // ZERO WIDTH NON-JOINER
      {0x200D,              Invisible,  0},                  // ZERO WIDTH JOINER
      {0x200E,              Invisible,  0},                  // LEFT-TO-RIGHT MARK
      {0x200F,              Invisible,  0},                  // RIGHT-TO-LEFT MARK
      {0x061C,              Invisible,  0},                  // ARABIC LETTER MARK
      {0x202A,              Invisible,  0},                  // the embeddings and overrides,
      {0x202B,              Invisible,  0},
      {0x202C,              Invisible,  0},
      {0x202D,              Invisible,  0},
      {0x202E,              Invisible,  0},
      {0x2066,              Invisible,  0},                  // and the isolates
      {0x2067,              Invisible,  0},
      {0x2068,              Invisible,  0},
      {0x2069,              Invisible,  0},
      // clang-format on
  });
}();

// The digits of each DigitSet (unicode_text.h), by the zero; all three read as digits.
inline constexpr std::array<char32_t, 3> DigitZeroUnicode = {0x0660, 0x0030, 0x06F0};

// A period or comma between two digits is written as the number's own separator.
inline constexpr char32_t ArabicDecimalSeparator = 0x066B;    // "3.14"
inline constexpr char32_t ArabicThousandsSeparator = 0x066C;  // "12,345"

// The lookups by one column, derived from the rows.
template <std::size_t N, typename Row, typename Column>
constexpr auto ColumnOf(const std::array<Row, N>& rows, Column Row::*column) {
  std::array<Column, N> values{};
  for (std::size_t k = 0; k < N; ++k) values[k] = rows[k].*column;
  return values;
}

inline constexpr auto LatinLetters = ColumnOf(Letters, &TLetter::Latin);
inline constexpr auto LatinMarks = ColumnOf(Marks, &TMark::Latin);
inline constexpr auto LatinSigns = ColumnOf(Signs, &TSign::Latin);
inline constexpr auto LetterUnicode = ColumnOf(Letters, &TLetter::Unicode);
inline constexpr auto SignUnicode = ColumnOf(Signs, &TSign::Unicode);
inline constexpr auto AbjadValues = ColumnOf(Letters, &TLetter::Abjad);

// The reader can tell every code from every other: no spelling stands for two codes, in one table
// or across them, and no letter begins with a character that is a sign, since signs are tried
// first.
constexpr bool SpellingsTellCodesApart() {
  std::array<TSpelling, LetterCount + MarkCount + SignCount + SignsAlsoSpelled.size()> all{};
  std::size_t n = 0;
  for (const TSpelling& s : LatinLetters) all[n++] = s;
  for (const TSpelling& s : LatinMarks) all[n++] = s;
  for (const TSpelling& s : LatinSigns) all[n++] = s;
  for (const TSignAlias& alias : SignsAlsoSpelled) all[n++] = alias.Latin;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      if (!all[a].empty() && all[a].view() == all[b].view()) return false;
    }
  }
  for (const TSpelling& letter : LatinLetters) {
    for (const TSpelling& sign : LatinSigns) {
      if (!letter.empty() && sign.size() == 1 && letter.first() == sign.first()) return false;
    }
  }
  return true;
}
static_assert(SpellingsTellCodesApart(),
              "two codes share a spelling, or a letter begins with a sign");

// A long vowel closes the pair being read with VowelMark and opens a pair (NextLetter, NextMark).
struct TLongVowel {
  TSpelling Spelling;
  std::uint8_t VowelMark;
  std::uint8_t NextLetter;
  std::uint8_t NextMark;
};

// Tried in this order.
inline constexpr std::array<TLongVowel, 5> LongVowels = {{
    //  Spelling  VowelMark   NextLetter  NextMark
    // clang-format off
    {   "aa",     FathaMark,  Alif,       NoMark    },
    {   "uu",     DammaMark,  Waw,        SukunMark },
    {   "ii",     KasraMark,  Yeh,        SukunMark },
    {   "au",     FathaMark,  Waw,        SukunMark },
    {   "ai",     FathaMark,  Yeh,        SukunMark },
    // clang-format on
}};

}  // namespace sulam
