#include "translit/unicode_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "translit/latin_reader.h"
#include "translit/tables.h"
#include "translit/unicode_presentation_forms.h"

namespace sulam {
namespace {

// ---- UTF-8 ---------------------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The next well-formed character at pos, advancing past it; nothing (and one byte skipped) where
// the bytes are not well-formed UTF-8: overlong forms, surrogates and values above U+10FFFF are
// refused like stray continuation bytes, so that resynchronising never swallows a good character.
std::optional<char32_t> NextUtf8(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(pos);
  int length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range allowed for the second byte
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++pos;
    return std::nullopt;
  }
  if (pos + length > s.size() || byte(pos + 1) < low || byte(pos + 1) > high) {
    ++pos;
    return std::nullopt;
  }
  char32_t c = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const std::uint8_t b = byte(pos + k);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    c = (c << 6) | (b & 0x3F);
  }
  pos += length;
  return c;
}

// ---- What each character is -------------------------------------------------------------------

enum class Role : std::uint8_t {
  Unknown,
  Letter,      // code = letter code
  Sign,        // code = sign code
  Vowel,       // code = mark code 1..12 of a one-character mark
  OpenTanwin,  // code = mark code 5..7 of the ordinary tanwin
  SmallMeem,   // code = the sign code it takes after a tanwin; alone, or after a vowel, mark
               // code 12..15
  Attached,    // code = sign code of a further mark of the letter
  Shadda,
  Maddah,
  HamzaAbove,  // combining hamza: an alif, waw or yeh written in decomposed form
  HamzaBelow,
};

struct CharRole {
  Role role = Role::Unknown;
  std::uint8_t code = 0;
};

// Characters that are read although nothing is written as them: other spellings of a letter, mark
// or sign, as text from other sources has them.
struct AlsoReadAs {
  char32_t character;
  CharRole role;
};

constexpr AlsoReadAs SignFrom(char32_t c, int sign) {
  return {c, {Role::Sign, static_cast<std::uint8_t>(sign)}};
}

inline constexpr auto OtherSpellings = std::to_array<AlsoReadAs>({
    // clang-format off
    {0x06E1, {Role::Vowel, DefaultMark}},   // SMALL HIGH DOTLESS HEAD OF KHAH, the Qur'anic sukun
    {0x08F0, {Role::OpenTanwin, 5}},        // OPEN FATHATAN
    {0x08F1, {Role::OpenTanwin, 6}},        // OPEN DAMMATAN
    {0x08F2, {Role::OpenTanwin, 7}},        // OPEN KASRATAN
    {0x065E, {Role::OpenTanwin, 6}},        // FATHA WITH TWO DOTS, the open dammatan of some editions
    SignFrom(0x0009, 0),  SignFrom(0x00A0, 0),    // tab, no-break space: space
    SignFrom(0x002C, 2),  SignFrom(0x066C, 2),    // comma, ARABIC THOUSANDS SEPARATOR
    SignFrom(0x066B, 1),  SignFrom(0x06D4, 1),    // ARABIC DECIMAL SEPARATOR, ARABIC FULL STOP
    SignFrom(0x003B, 4),  SignFrom(0x003F, 6),    // semicolon, question mark
    SignFrom(0x007B, 15), SignFrom(0x007D, 16),   // plain braces
    SignFrom(0x0030, 48), SignFrom(0x0031, 49), SignFrom(0x0032, 50), SignFrom(0x0033, 51),
    SignFrom(0x0034, 52), SignFrom(0x0035, 53), SignFrom(0x0036, 54), SignFrom(0x0037, 55),
    SignFrom(0x0038, 56), SignFrom(0x0039, 57),   // European digits
    // clang-format on
});

// The Arabic block U+0600..U+06FF, filled from the writing tables so that the two directions
// cannot disagree. Extended Arabic-Indic digits are read as digits too. Where two codes write the
// same character the first one set keeps it: TATWEEL is the elongation stroke, and the further
// marks that are also marks of the mark codes are read by the rules of those marks.
constexpr std::array<CharRole, 256> MakeArabicBlockRoles() {
  std::array<CharRole, 256> roles{};
  const auto set = [&](char32_t c, Role role, int code) {
    if (c < 0x0600 || c > 0x06FF || roles[c - 0x0600].role != Role::Unknown) return;
    roles[c - 0x0600] = {role, static_cast<std::uint8_t>(code)};
  };
  for (const AlsoReadAs& other : OtherSpellings)
    set(other.character, other.role.role, other.role.code);
  for (int code = 1; code <= LastLetterCode; ++code) set(LetterUnicode[code], Role::Letter, code);
  set(SignUnicode[AttachedHighMeem], Role::SmallMeem, AttachedHighMeem);
  set(SignUnicode[AttachedLowMeem], Role::SmallMeem, AttachedLowMeem);
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (Marks[code].SecondUnicode == 0) set(Marks[code].Unicode, Role::Vowel, code);
  }
  set(ShaddaUnicode, Role::Shadda, 0);
  set(MaddahUnicode, Role::Maddah, 0);
  set(0x0654, Role::HamzaAbove, 0);
  set(0x0655, Role::HamzaBelow, 0);
  for (int digit = 0; digit <= 9; ++digit) set(0x06F0 + digit, Role::Sign, FirstDigitSign + digit);
  for (int code = 0; code <= LastSignCode; ++code) {
    const auto sign = static_cast<std::uint8_t>(code);
    if (SignUnicode[code] != 0)
      set(SignUnicode[code], IsAttachedSign(sign) ? Role::Attached : Role::Sign, code);
  }
  return roles;
}

inline constexpr std::array<CharRole, 256> ArabicBlockRoles = MakeArabicBlockRoles();

// Every other character that is read, in one table each for Latin-1 and for the rest, so that a
// text of characters that are dropped costs one lookup each, not a scan of the tables.
constexpr bool InArabicBlock(char32_t c) { return c >= 0x0600 && c <= 0x06FF; }

template <typename Visit>
constexpr void ForEachRoleOutsideTheArabicBlock(Visit visit) {
  for (int code = 0; code <= LastSignCode; ++code) {
    const char32_t c = SignUnicode[code];
    if (c != 0 && !InArabicBlock(c))
      visit(c, CharRole{Role::Sign, static_cast<std::uint8_t>(code)});
  }
  for (const AlsoReadAs& other : OtherSpellings) {
    if (!InArabicBlock(other.character)) visit(other.character, other.role);
  }
}

constexpr std::array<CharRole, 256> MakeLatin1Roles() {
  std::array<CharRole, 256> roles{};
  ForEachRoleOutsideTheArabicBlock([&](char32_t c, CharRole role) {
    if (c < 0x100 && roles[c].role == Role::Unknown) roles[c] = role;  // the first one counts
  });
  return roles;
}
inline constexpr std::array<CharRole, 256> Latin1Roles = MakeLatin1Roles();

struct FarRole {
  char32_t character = 0;
  CharRole role;
};
constexpr std::size_t CountFarRoles() {
  std::size_t n = 0;
  ForEachRoleOutsideTheArabicBlock([&](char32_t c, CharRole) { n += c >= 0x100; });
  return n;
}
constexpr std::array<FarRole, CountFarRoles()> MakeFarRoles() {
  std::array<FarRole, CountFarRoles()> roles{};
  std::size_t n = 0;
  ForEachRoleOutsideTheArabicBlock([&](char32_t c, CharRole role) {
    if (c >= 0x100) roles[n++] = {c, role};
  });
  return roles;
}
// A handful of characters (ornate parentheses): a scan of them is as quick as any search.
inline constexpr std::array<FarRole, CountFarRoles()> FarRoles = MakeFarRoles();

CharRole RoleOf(char32_t c) {
  if (c < 0x100) return Latin1Roles[c];
  if (InArabicBlock(c)) return ArabicBlockRoles[c - 0x0600];
  for (const FarRole& far : FarRoles) {
    if (far.character == c) return far.role;
  }
  return {};
}

const PresentationForm* FindPresentationForm(char32_t c) {
  const auto* it =
      std::lower_bound(PresentationForms.begin(), PresentationForms.end(), c,
                       [](const PresentationForm& row, char32_t key) { return row.form < key; });
  return it != PresentationForms.end() && it->form == c ? it : nullptr;
}

// ---- Reading: one letter and the marks that follow it ----------------------------------------

using OpenLetter = UnicodePieceReader::OpenLetter;

struct Reading {
  UnicodeReading& result;
  OpenLetter& open;
};

// Whether the small meem and the vowel make one of the mark codes 12 to 15: the high meem alone or
// after fatha or damma, the low one after kasra. Any other meem is a further mark of its own.
bool MeemJoinsVowel(const OpenLetter& l) {
  return l.meem == AttachedHighMeem ? l.vowel <= 2 : l.meem == AttachedLowMeem && l.vowel == 3;
}

std::uint8_t OpenMarkCode(const OpenLetter& l) {
  if (!MeemJoinsVowel(l)) return l.vowel;
  return static_cast<std::uint8_t>(l.vowel == 0 ? 12 : 12 + l.vowel);
}

void CloseLetter(Reading& r) {
  if (r.open.letter == 0) return;
  const OpenLetter& l = r.open;
  const auto field = static_cast<std::uint8_t>(OpenMarkCode(l) | (l.doubled ? DoubledBit : 0) |
                                               (l.tilde ? TildeBit : 0));
  AppendPair(r.result.codes, MakePair(l.letter, field));
  if (l.open_tanwin) AppendPair(r.result.codes, MakePair(SignLetter, OpenTanwinSign));
  if (l.meem != 0 && !MeemJoinsVowel(l)) AppendPair(r.result.codes, MakePair(SignLetter, l.meem));
  for (char sign : l.attached)
    AppendPair(r.result.codes, MakePair(SignLetter, static_cast<std::uint8_t>(sign)));
  r.open = {};
}

void OpenNewLetter(Reading& r, std::uint8_t letter) {
  CloseLetter(r);
  r.open.letter = letter;
}

// A mark goes on the open letter, the elongation stroke included; where there is none, or it cannot
// take the mark, on the carrier.
OpenLetter& LetterForMark(Reading& r, bool fits) {
  if (r.open.letter == 0 || !fits) OpenNewLetter(r, Alif);
  return r.open;
}

// A further mark belongs to the open letter; with none open it stands by itself, since it needs no
// carrier to be kept. Past MaxFurtherMarksOfALetter they are dropped and named like any dropped
// character, with the letter left open, so that a vowel after them still goes on it.

void Attach(Reading& r, std::uint8_t sign) {
  if (r.open.letter == 0) {
    AppendPair(r.result.codes, MakePair(SignLetter, sign));
  } else if (r.open.attached.size() < MaxFurtherMarksOfALetter) {
    r.open.attached.push_back(static_cast<char>(sign));
  } else {
    ++r.result.dropped_characters;  // named by ReadCharacters, which knows where it is
  }
}

// The mark code of the open letter's vowel with another one added, if one letter can hold both: a
// short vowel and its lengthening sign ("\u064F\u0657", "\u0650\u0656") make the lengthened vowel.
std::optional<std::uint8_t> VowelWith(const OpenLetter& l, std::uint8_t vowel) {
  std::optional<std::uint8_t> joined;
  if (l.vowel == 0 || (l.vowel <= 3 && vowel == l.vowel + 8)) {
    joined = vowel;
  } else if (vowel <= 3 && l.vowel == vowel + 8) {
    joined = l.vowel;
  }
  return joined;
}

// A superscript alef or a rounded zero after a vowel is a further mark of the same letter: the
// standing fatha of "\u0630\u064E\u0670\u0644\u0650\u0643\u064E" keeps its fatha.
std::optional<std::uint8_t> AttachedAfterVowel(std::uint8_t vowel) {
  if (vowel == 9) return AttachedSuperscriptAlef;
  if (vowel == 4) return AttachedRoundedZero;
  return std::nullopt;
}

// A decomposed ALEF WITH HAMZA ABOVE and the like: join the hamza with its letter.
std::optional<std::uint8_t> LetterWithHamza(std::uint8_t letter, Role hamza) {
  if (hamza == Role::HamzaBelow)
    return letter == Alif ? std::optional<std::uint8_t>(5) : std::nullopt;
  switch (letter) {
    case Alif:
      return 6;
    case 33:
      return 3;  // waw
    case 34:     // yeh
    case 35:     // alef maksura, as some keyboards write the yeh of hamza
      return 2;
    case Tatweel:
      return TatweelHamza;  // the hamza on a stroke of Qur'anic text
    default:
      return std::nullopt;
  }
}

void Drop(Reading& r) {
  CloseLetter(r);
  ++r.result.dropped_characters;  // named by ReadCharacters, which knows where it is
}

void ReadVowel(Reading& r, std::uint8_t vowel) {
  if (r.open.letter != 0 && r.open.vowel != 0) {
    if (const auto sign = AttachedAfterVowel(vowel)) {
      Attach(r, *sign);
      return;
    }
  }
  const std::optional<std::uint8_t> joined = VowelWith(r.open, vowel);
  OpenLetter& l = LetterForMark(r, joined.has_value());
  l.vowel = l.vowel == 0 ? vowel : *joined;  // a new carrier has no vowel yet
}

void ReadBaseCharacter(Reading& r, CharRole role) {
  switch (role.role) {
    case Role::Letter:
      OpenNewLetter(r, role.code);
      break;
    case Role::Sign:
      CloseLetter(r);
      AppendPair(r.result.codes, MakePair(SignLetter, role.code));
      break;
    case Role::Vowel:
      ReadVowel(r, role.code);
      break;
    case Role::OpenTanwin: {
      OpenLetter& l = LetterForMark(r, r.open.vowel == 0);
      l.vowel = role.code;
      l.open_tanwin = true;
      break;
    }
    case Role::SmallMeem:
      // Kept with its letter whatever the vowel, before or after it: CloseLetter makes it part of
      // the mark code where it can be, a further mark otherwise (after a tanwin: nothing is added).
      if (r.open.letter != 0 && r.open.meem != 0) {
        Attach(r, role.code);
      } else {
        LetterForMark(r, true).meem = role.code;
      }
      break;
    case Role::Attached:
      Attach(r, role.code);
      break;
    case Role::Shadda:
      LetterForMark(r, !r.open.doubled).doubled = true;
      break;
    case Role::Maddah:
      LetterForMark(r, !r.open.tilde).tilde = true;
      break;
    case Role::HamzaAbove:
    case Role::HamzaBelow: {
      const auto joined =
          r.open.hamza_joined ? std::nullopt : LetterWithHamza(r.open.letter, role.role);
      if (joined) {
        r.open.letter = *joined;
        r.open.hamza_joined = true;
      } else {
        Drop(r);
      }
      break;
    }
    case Role::Unknown:
      Drop(r);
      break;
  }
}

void ReadCharacter(Reading& r, char32_t c) {
  const CharRole role = RoleOf(c);
  if (role.role == Role::Unknown && c >= 0x0100) {
    if (const PresentationForm* form = FindPresentationForm(c)) {
      for (char16_t base : form->base) ReadBaseCharacter(r, RoleOf(base));
      return;
    }
  }
  ReadBaseCharacter(r, role);
}

// ---- Writing -----------------------------------------------------------------------------------

void ReversePairs(CodeText& codes, std::size_t first, std::size_t end) {
  for (std::size_t a = first, b = end; a + 1 < b; ++a, --b) {
    std::swap(codes[2 * a], codes[2 * (b - 1)]);
    std::swap(codes[2 * a + 1], codes[2 * (b - 1) + 1]);
  }
}

// Undoes the reader's reversal of numbers: each number, found by the same rule, is reversed whole.
CodeText TypedDigitOrder(CodeView codes) {
  CodeText typed(codes.substr(0, codes.size() & ~std::size_t{1}));
  const std::size_t count = PairCount(typed);
  for (std::size_t i = 0; i < count;) {
    if (!IsDigitPair(typed, i)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    i = DigitRunEnd(typed, i);
    ReversePairs(typed, start, i);
  }
  return typed;
}

// Whether the further marks right after pair i make its tanwin the open one.
bool HasOpenTanwin(CodeView codes, std::size_t i) {
  for (std::size_t j = i + 1; j < PairCount(codes) && IsAttachedSignPair(PairAt(codes, j)); ++j) {
    if (FieldOf(PairAt(codes, j)) == OpenTanwinSign) return true;
  }
  return false;
}

char32_t LetterCharacter(std::uint8_t letter, UnicodeStyle style) {
  if (letter == Wasla && style == UnicodeStyle::Naskh) return NaskhWaslaUnicode;
  return LetterUnicode[letter];
}

void AppendLetterPair(std::string& out, CodePair p, UnicodeStyle style, bool open_tanwin) {
  const std::uint8_t letter = LetterCodeOf(p);
  if (letter > LastLetterCode) return;
  AppendUtf8(out, LetterCharacter(letter, style));
  const std::uint8_t field = FieldOf(p);
  const std::uint8_t mark_code = field & MarkCodeMask;
  const bool quranic = style == UnicodeStyle::Quranic;
  if (field & DoubledBit) AppendUtf8(out, ShaddaUnicode);
  if (quranic && open_tanwin && mark_code >= 5 && mark_code <= 7) {
    AppendUtf8(out, OpenTanwinUnicode[mark_code - 5]);
  } else if (quranic && mark_code == DefaultMark) {
    AppendUtf8(out, QuranicSukunUnicode);
  } else {
    const TMark& mark = Marks[mark_code];
    if (mark.Unicode != 0) AppendUtf8(out, mark.Unicode);
    if (mark.SecondUnicode != 0) AppendUtf8(out, mark.SecondUnicode);
  }
  if (letter == TatweelHamza) AppendUtf8(out, SeatHamzaUnicode);
  if (field & TildeBit) AppendUtf8(out, MaddahUnicode);
}

// A period or comma between two digits is the number's own separator, which U+060C or a full
// stop would not be: "1,000" is one thousand, not a list of two numbers. A colon or solidus
// inside a number ("12:05", "1/2") is written as itself.
void AppendSignPair(std::string& out, CodeView typed, std::size_t i) {
  const std::uint8_t sign = FieldOf(PairAt(typed, i));
  if ((sign == PeriodSign || sign == CommaSign) && i > 0 && IsDigitPair(typed, i - 1) &&
      IsDigitPair(typed, i + 1)) {
    AppendUtf8(out, sign == PeriodSign ? ArabicDecimalSeparator : ArabicThousandsSeparator);
  } else if (sign <= LastSignCode && SignUnicode[sign] != 0) {
    AppendUtf8(out, SignUnicode[sign]);
  }
}

}  // namespace

std::string CodesToUnicodeAs(CodeView codes, UnicodeStyle style) {
  const CodeText typed = TypedDigitOrder(codes);
  std::string out;
  out.reserve(typed.size() * 2);
  for (std::size_t i = 0; i < PairCount(typed); ++i) {
    const CodePair p = PairAt(typed, i);
    if (IsSignPair(p)) {
      AppendSignPair(out, typed, i);
    } else {
      AppendLetterPair(out, p, style, HasOpenTanwin(typed, i));
    }
  }
  return out;
}

std::string CodesToUnicode(CodeView codes) { return CodesToUnicodeAs(codes, UnicodeStyle::Naskh); }
std::string CodesToQuranicUnicode(CodeView codes) {
  return CodesToUnicodeAs(codes, UnicodeStyle::Quranic);
}

namespace {

void NameDrop(UnicodeReading& result, DroppedCharacter drop) {
  if (result.first_drops.size() < DropsNamed) result.first_drops.push_back(drop);
}

// Reads characters while more than `keep` bytes remain; returns where it stopped. column counts
// the characters read, and each invalid byte, for naming what is dropped.
std::size_t ReadCharacters(Reading& r, std::string_view utf8, std::size_t keep,
                           std::size_t& column) {
  std::size_t pos = 0;
  std::size_t at = column;  // kept in a register: the reading loop is the hot path
  while (pos + keep < utf8.size()) {
    ++at;
    const std::size_t start = pos;
    if (const std::optional<char32_t> c = NextUtf8(utf8, pos)) {
      const std::size_t dropped = r.result.dropped_characters;
      ReadCharacter(r, *c);
      if (r.result.dropped_characters != dropped) [[unlikely]]
        NameDrop(r.result, {*c, false, at});
    } else {
      // Noise, not a character: the open letter keeps its marks.
      NameDrop(r.result, {static_cast<std::uint8_t>(utf8[start]), true, at});
      ++r.result.invalid_bytes;
    }
  }
  column = at;
  return pos;
}

}  // namespace

UnicodeReading UnicodeToCodes(std::string_view utf8) {
  UnicodeReading result;
  OpenLetter open;
  std::size_t column = 0;
  Reading r{result, open};
  r.result.codes.reserve(utf8.size());
  ReadCharacters(r, utf8, 0, column);
  CloseLetter(r);
  ReverseDigitRuns(r.result.codes);
  return result;
}

std::size_t UnicodePieceReader::Read(std::string_view piece) {
  Reading r{reading_, open_};
  // NextUtf8 looks at no more than four bytes, so what it reads here it reads in the whole text.
  return ReadCharacters(r, piece, 3, column_);
}

void UnicodePieceReader::End(std::string_view piece) {
  Reading r{reading_, open_};
  ReadCharacters(r, piece, 0, column_);
  CloseLetter(r);
  ended_ = true;
}

CodeText UnicodePieceReader::TakeSettled() {
  CodeText& codes = reading_.codes;
  const std::size_t pairs = PairCount(codes);
  std::size_t settled = pairs;
  if (!ended_) {
    // A number still open at the end may go on in the next piece, and a separator sign after a
    // digit may yet stand between two: they stay until what follows shows, or until the number
    // has as many pairs as a number may.
    auto may_join_a_number = [&](std::size_t i) {
      const CodePair p = PairAt(codes, i);
      return IsSignPair(p) && (IsDigitSign(FieldOf(p)) || IsNumberSeparatorSign(FieldOf(p)));
    };
    std::size_t open = pairs;
    while (open > 0 && may_join_a_number(open - 1)) --open;
    settled = open;
    for (std::size_t i = open; i < pairs;) {
      if (!IsDigitPair(codes, i)) {
        ++i;
        continue;
      }
      const std::size_t end = DigitRunEnd(codes, i);
      if (end - i < MaxNumberPairs && end + 1 >= pairs) break;  // may still grow
      settled = i = end;
    }
  }
  CodeText taken = codes.substr(0, 2 * settled);
  codes.erase(0, 2 * settled);
  ReverseDigitRuns(taken);
  return taken;
}

}  // namespace sulam
