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
  } else if (lead >= 0xC2 && lead <= 0xDF) {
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
  SmallMeem,   // the meem of mark codes 13-15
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

inline constexpr std::array<AlsoReadAs, 22> OtherSpellings = {{
    {0x0671, {Role::Letter, Alif}},         // ALEF WASLA, the alif of the article in Qur'anic text
    {0x06E1, {Role::Vowel, DefaultMark}},   // SMALL HIGH DOTLESS HEAD OF KHAH, the Qur'anic sukun
    SignFrom(0x0009, 0),  SignFrom(0x00A0, 0),    // tab, no-break space: space
    SignFrom(0x002C, 2),  SignFrom(0x066C, 2),    // comma, ARABIC THOUSANDS SEPARATOR
    SignFrom(0x066B, 1),  SignFrom(0x06D4, 1),    // ARABIC DECIMAL SEPARATOR, ARABIC FULL STOP
    SignFrom(0x003B, 4),  SignFrom(0x003F, 6),    // semicolon, question mark
    SignFrom(0x007B, 15), SignFrom(0x007D, 16),   // plain braces
    SignFrom(0x0030, 48), SignFrom(0x0031, 49), SignFrom(0x0032, 50), SignFrom(0x0033, 51),
    SignFrom(0x0034, 52), SignFrom(0x0035, 53), SignFrom(0x0036, 54), SignFrom(0x0037, 55),
    SignFrom(0x0038, 56), SignFrom(0x0039, 57),   // European digits
}};

// The Arabic block U+0600..U+06FF, filled from the writing tables so that the two directions
// cannot disagree. Extended Arabic-Indic digits are read as digits too.
constexpr std::array<CharRole, 256> MakeArabicBlockRoles() {
  std::array<CharRole, 256> roles{};
  const auto set = [&](char32_t c, Role role, int code) {
    if (c >= 0x0600 && c <= 0x06FF) roles[c - 0x0600] = {role, static_cast<std::uint8_t>(code)};
  };
  for (int code = 1; code <= LastLetterCode; ++code) set(LetterUnicode[code], Role::Letter, code);
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (Marks[code].SecondUnicode == 0) {
      set(Marks[code].Unicode, Role::Vowel, code);
    } else {
      set(Marks[code].SecondUnicode, Role::SmallMeem, 0);
    }
  }
  set(ShaddaUnicode, Role::Shadda, 0);
  set(MaddahUnicode, Role::Maddah, 0);
  set(0x0654, Role::HamzaAbove, 0);
  set(0x0655, Role::HamzaBelow, 0);
  for (int digit = 0; digit <= 9; ++digit) set(0x06F0 + digit, Role::Sign, FirstDigitSign + digit);
  for (int code = 0; code <= LastSignCode; ++code) {
    if (SignUnicode[code] != 0) set(SignUnicode[code], Role::Sign, code);
  }
  for (const AlsoReadAs& other : OtherSpellings) set(other.character, other.role.role, other.role.code);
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
    if (c != 0 && !InArabicBlock(c)) visit(c, CharRole{Role::Sign, static_cast<std::uint8_t>(code)});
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
  const auto* it = std::lower_bound(
      PresentationForms.begin(), PresentationForms.end(), c,
      [](const PresentationForm& row, char32_t key) { return row.form < key; });
  return it != PresentationForms.end() && it->form == c ? it : nullptr;
}

// ---- Reading: one letter and the marks that follow it ----------------------------------------

using OpenLetter = UnicodePieceReader::OpenLetter;

struct Reading {
  UnicodeReading& result;
  OpenLetter& open;
};

std::uint8_t OpenMarkCode(const OpenLetter& l) {
  if (!l.meem) return l.vowel;
  return static_cast<std::uint8_t>(l.vowel == 0 ? 12 : 12 + l.vowel);
}

void CloseLetter(Reading& r) {
  if (r.open.letter == 0) return;
  const OpenLetter& l = r.open;
  const auto field = static_cast<std::uint8_t>(OpenMarkCode(l) | (l.doubled ? DoubledBit : 0) |
                                               (l.tilde ? TildeBit : 0));
  AppendPair(r.result.codes, MakePair(l.letter, field));
  r.open = {};
}

void OpenNewLetter(Reading& r, std::uint8_t letter) {
  CloseLetter(r);
  r.open.letter = letter;
}

// The elongation stroke never carries a mark, so a mark after it goes on the carrier as well.
OpenLetter& LetterForMark(Reading& r, bool fits) {
  if (r.open.letter == 0 || r.open.letter == Tatweel || !fits) OpenNewLetter(r, Alif);
  return r.open;
}

// The mark code of the open letter's vowel with another one added, if one letter can hold both: a
// short vowel and its lengthening sign ("\u064E\u0670", as Qur'anic text writes the standing
// fatha) make the lengthened vowel.
std::optional<std::uint8_t> VowelWith(const OpenLetter& l, std::uint8_t vowel) {
  std::optional<std::uint8_t> joined;
  if (l.vowel == 0) {
    joined = vowel;
  } else if (l.vowel <= 3 && vowel == l.vowel + 8) {
    joined = vowel;
  } else if (vowel <= 3 && l.vowel == vowel + 8) {
    joined = l.vowel;
  }
  if (joined && l.meem && *joined > 3) return std::nullopt;
  return joined;
}

bool MeemFits(const OpenLetter& l) { return !l.meem && l.vowel <= 3; }

// A decomposed ALEF WITH HAMZA ABOVE and the like: join the hamza with its letter.
std::optional<std::uint8_t> LetterWithHamza(std::uint8_t letter, Role hamza) {
  if (hamza == Role::HamzaBelow) return letter == Alif ? std::optional<std::uint8_t>(5) : std::nullopt;
  switch (letter) {
    case Alif: return 6;
    case 33: return 3;  // waw
    case 34: return 2;  // yeh
    case 35: return 2;  // alef maksura, as some keyboards write the yeh of hamza
    default: return std::nullopt;
  }
}

void Drop(Reading& r) {
  CloseLetter(r);
  ++r.result.dropped_characters;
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
    case Role::Vowel: {
      const std::optional<std::uint8_t> joined = VowelWith(r.open, role.code);
      OpenLetter& l = LetterForMark(r, joined.has_value());
      l.vowel = l.vowel == 0 ? role.code : *joined;  // a new carrier has no vowel yet
      break;
    }
    case Role::SmallMeem:
      LetterForMark(r, MeemFits(r.open)).meem = true;
      break;
    case Role::Shadda:
      LetterForMark(r, !r.open.doubled).doubled = true;
      break;
    case Role::Maddah:
      LetterForMark(r, !r.open.tilde).tilde = true;
      break;
    case Role::HamzaAbove:
    case Role::HamzaBelow: {
      const auto joined = r.open.hamza_joined ? std::nullopt : LetterWithHamza(r.open.letter, role.role);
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

void AppendLetterPair(std::string& out, CodePair p) {
  const std::uint8_t letter = LetterCodeOf(p);
  if (letter > LastLetterCode) return;
  AppendUtf8(out, LetterUnicode[letter]);
  const std::uint8_t field = FieldOf(p);
  if (field & DoubledBit) AppendUtf8(out, ShaddaUnicode);
  const TMark& mark = Marks[field & MarkCodeMask];
  if (mark.Unicode != 0) AppendUtf8(out, mark.Unicode);
  if (mark.SecondUnicode != 0) AppendUtf8(out, mark.SecondUnicode);
  if (field & TildeBit) AppendUtf8(out, MaddahUnicode);
}

// A period or comma between two digits is the number's own separator, which U+060C or a full
// stop would not be: "1,000" is one thousand, not a list of two numbers.
void AppendSignPair(std::string& out, CodeView typed, std::size_t i) {
  const std::uint8_t sign = FieldOf(PairAt(typed, i));
  if (IsNumberSeparatorSign(sign) && i > 0 && IsDigitPair(typed, i - 1) && IsDigitPair(typed, i + 1)) {
    AppendUtf8(out, sign == PeriodSign ? ArabicDecimalSeparator : ArabicThousandsSeparator);
  } else if (sign <= LastSignCode && SignUnicode[sign] != 0) {
    AppendUtf8(out, SignUnicode[sign]);
  }
}

}  // namespace

std::string CodesToUnicode(CodeView codes) {
  const CodeText typed = TypedDigitOrder(codes);
  std::string out;
  out.reserve(typed.size() * 2);
  for (std::size_t i = 0; i < PairCount(typed); ++i) {
    const CodePair p = PairAt(typed, i);
    if (IsSignPair(p)) {
      AppendSignPair(out, typed, i);
    } else {
      AppendLetterPair(out, p);
    }
  }
  return out;
}

namespace {

// Reads characters while more than `keep` bytes remain; returns where it stopped.
std::size_t ReadCharacters(Reading& r, std::string_view utf8, std::size_t keep) {
  std::size_t pos = 0;
  while (pos + keep < utf8.size()) {
    if (const std::optional<char32_t> c = NextUtf8(utf8, pos)) {
      ReadCharacter(r, *c);
    } else {
      ++r.result.invalid_bytes;  // noise, not a character: the open letter keeps its marks
    }
  }
  return pos;
}

}  // namespace

UnicodeReading UnicodeToCodes(std::string_view utf8) {
  UnicodeReading result;
  OpenLetter open;
  Reading r{result, open};
  r.result.codes.reserve(utf8.size());
  ReadCharacters(r, utf8, 0);
  CloseLetter(r);
  ReverseDigitRuns(r.result.codes);
  return result;
}

std::size_t UnicodePieceReader::Read(std::string_view piece) {
  Reading r{reading_, open_};
  // NextUtf8 looks at no more than four bytes, so what it reads here it reads in the whole text.
  return ReadCharacters(r, piece, 3);
}

void UnicodePieceReader::End(std::string_view piece) {
  Reading r{reading_, open_};
  ReadCharacters(r, piece, 0);
  CloseLetter(r);
  ended_ = true;
}

CodeText UnicodePieceReader::TakeSettled() {
  // A number still open at the end may go on in the next piece, and a period or comma after a
  // digit may yet stand between two: they stay until what follows shows.
  CodeText& codes = reading_.codes;
  std::size_t settled = codes.size();
  auto may_join_a_number = [&](std::size_t pair) {
    const CodePair p = PairAt(codes, pair);
    return IsSignPair(p) && (IsDigitSign(FieldOf(p)) || IsNumberSeparatorSign(FieldOf(p)));
  };
  while (!ended_ && settled >= 2 && may_join_a_number(settled / 2 - 1)) settled -= 2;
  CodeText taken = codes.substr(0, settled);
  codes.erase(0, settled);
  ReverseDigitRuns(taken);
  return taken;
}

}  // namespace sulam
