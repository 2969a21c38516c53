// Unicode Arabic read into letter codes: what each character is, and one letter with the marks
// that follow it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "translit/latin_reader.h"
#include "translit/tables.h"
#include "translit/unicode_combining_classes.h"
#include "translit/unicode_presentation_forms.h"
#include "translit/unicode_text.h"
#include "translit/utf8_codec.h"

namespace sulam {
namespace {

// ---- What each character is -------------------------------------------------------------------

enum class Role : std::uint8_t {
  Unknown,
  Letter,      // code = letter code
  Sign,        // code = sign code
  Vowel,       // code = mark code 1..12 of a one-character mark
  Sukun,       // U+0652: by the convention, a sukun or the round zero
  OpenTanwin,  // code = mark code 5..7 of the ordinary tanwin
  SmallMeem,   // code = the sign code it takes after a tanwin; alone, or after a vowel, mark
               // code 12..15
  Attached,    // code = sign code of a further mark of the letter
  Shadda,
  Maddah,
  Hamza,      // a combining hamza: a letter written in decomposed form (HamzaCompositions)
  Invisible,  // a direction mark or joiner: dropped, counted, not named
};

struct CharRole {
  Role role = Role::Unknown;
  std::uint8_t code = 0;
  std::uint8_t combining_class = 0;  // in the tables of the Arabic block and Latin-1 only
};

constexpr CharRole RoleFor(AlsoReadKind kind, std::uint8_t code) {
  switch (kind) {
    case AlsoReadKind::Mark:
      return {Role::Vowel, code};
    case AlsoReadKind::OpenTanwin:
      return {Role::OpenTanwin, code};
    case AlsoReadKind::Sign:
      return {Role::Sign, code};
    case AlsoReadKind::Invisible:
      return {Role::Invisible, 0};
  }
  return {};
}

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
  for (const TUnicodeAlternative& other : UnicodeAlsoRead) {
    const CharRole role = RoleFor(other.Kind, other.Code);
    set(other.Unicode, role.role, role.code);
  }
  set(SukunUnicode, Role::Sukun, SukunMark);
  for (int code = 1; code <= LastLetterCode; ++code) set(LetterUnicode[code], Role::Letter, code);
  set(SignUnicode[AttachedHighMeem], Role::SmallMeem, AttachedHighMeem);
  set(SignUnicode[AttachedLowMeem], Role::SmallMeem, AttachedLowMeem);
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (Marks[code].SecondUnicode == 0) set(Marks[code].Unicode, Role::Vowel, code);
  }
  set(ShaddaUnicode, Role::Shadda, 0);
  set(MaddahUnicode, Role::Maddah, 0);
  set(HamzaAboveUnicode, Role::Hamza, 0);
  set(HamzaBelowUnicode, Role::Hamza, 0);
  for (const char32_t zero : DigitZeroUnicode) {
    for (int digit = 0; digit <= 9; ++digit) set(zero + digit, Role::Sign, FirstDigitSign + digit);
  }
  for (int code = 0; code <= LastSignCode; ++code) {
    const auto sign = static_cast<std::uint8_t>(code);
    if (SignUnicode[code] != 0)
      set(SignUnicode[code], IsAttachedSign(sign) ? Role::Attached : Role::Sign, code);
  }
  for (char32_t c = 0x0600; c <= 0x06FF; ++c)
    roles[c - 0x0600].combining_class = CanonicalCombiningClass(c);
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
  for (const TUnicodeAlternative& other : UnicodeAlsoRead) {
    if (!InArabicBlock(other.Unicode)) visit(other.Unicode, RoleFor(other.Kind, other.Code));
  }
  for (const char32_t zero : DigitZeroUnicode) {
    for (int digit = 0; digit <= 9; ++digit) {
      if (!InArabicBlock(zero))
        visit(zero + digit,
              CharRole{Role::Sign, static_cast<std::uint8_t>(FirstDigitSign + digit)});
    }
  }
}

constexpr std::array<CharRole, 256> MakeLatin1Roles() {
  std::array<CharRole, 256> roles{};
  ForEachRoleOutsideTheArabicBlock([&](char32_t c, CharRole role) {
    if (c < 0x100 && roles[c].role == Role::Unknown) roles[c] = role;  // the first one counts
  });
  return roles;  // Latin-1 has no combining marks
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
  std::sort(roles.begin(), roles.end(),
            [](const FarRole& a, const FarRole& b) { return a.character < b.character; });
  return roles;
}
// Two dozen characters (ornate parentheses, dashes, invisible marks), searched by halves.
inline constexpr std::array<FarRole, CountFarRoles()> FarRoles = MakeFarRoles();

// Outside Latin-1 and the Arabic block: a search of the few characters read there, and the
// combining class of any other.
CharRole FarRoleOf(char32_t c) {
  CharRole role;
  const auto* it =
      std::lower_bound(FarRoles.begin(), FarRoles.end(), c,
                       [](const FarRole& far, char32_t key) { return far.character < key; });
  if (it != FarRoles.end() && it->character == c) role = it->role;
  role.combining_class = CanonicalCombiningClass(c);
  return role;
}

inline CharRole RoleOf(char32_t c) {
  if (c < 0x100) return Latin1Roles[c];
  if (InArabicBlock(c)) return ArabicBlockRoles[c - 0x0600];
  return FarRoleOf(c);
}

const PresentationForm* FindPresentationForm(char32_t c) {
  const auto* it =
      std::lower_bound(PresentationForms.begin(), PresentationForms.end(), c,
                       [](const PresentationForm& row, char32_t key) { return row.form < key; });
  return it != PresentationForms.end() && it->form == c ? it : nullptr;
}

constexpr std::uint32_t PackedRole(CharRole role) {
  return static_cast<std::uint32_t>(role.role) | static_cast<std::uint32_t>(role.code) << 8;
}
constexpr CharRole UnpackedRole(std::uint32_t packed) {
  return {static_cast<Role>(packed & 0xFF), static_cast<std::uint8_t>(packed >> 8)};
}

// ---- Reading: one letter and the marks that follow it ----------------------------------------

using OpenLetter = UnicodePieceReader::OpenLetter;
using PendingMark = UnicodePieceReader::PendingMark;
using LineState = UnicodePieceReader::LineState;

struct Reading {
  UnicodeReading& result;
  OpenLetter& open;
  std::array<PendingMark, MarksHeldAtHand>& pending;
  std::size_t& pending_count;
  std::vector<PendingMark>& spill;
  LineState& line;
  QuranicConvention convention;
};

void NameDrop(UnicodeReading& result, DroppedCharacter drop) {
  if (result.first_drops.size() < DropsNamed) result.first_drops.push_back(drop);
}

// Whether the small meem and the vowel make one of the mark codes 12 to 15: the high meem alone or
// after fatha or damma, the low one after kasra. Any other meem is a further mark of its own.
bool MeemJoinsVowel(const OpenLetter& l) {
  return l.meem == AttachedHighMeem ? l.vowel <= DammaMark
                                    : l.meem == AttachedLowMeem && l.vowel == KasraMark;
}

std::uint8_t OpenMarkCode(const OpenLetter& l) {
  if (!MeemJoinsVowel(l)) return l.vowel;
  return static_cast<std::uint8_t>(HighMeemMark + l.vowel);
}

// The combining class of what the writer writes for each further mark (U+06DF for the round zero
// after a vowel, whichever character it was read from).
inline constexpr auto AttachedClasses = [] {
  std::array<std::uint8_t, SignCount> classes{};
  for (std::size_t sign = 0; sign < SignCount; ++sign)
    classes[sign] = CanonicalCombiningClass(SignUnicode[sign]);
  return classes;
}();

// The further marks of a letter are kept in the canonical order of what the writer writes for
// them, so that what it writes reads back into the same codes.
void InsertInWrittenOrder(std::string& attached, std::uint8_t sign) {
  auto at = attached.end();
  while (at != attached.begin() &&
         AttachedClasses[static_cast<std::uint8_t>(*(at - 1))] > AttachedClasses[sign])
    --at;
  attached.insert(at, static_cast<char>(sign));
}

// A meem that is not part of the mark code stands among the further marks where it was read, in
// the canonical order of what the writer writes.
void InsertMeem(OpenLetter& l) {
  const std::uint8_t meem_class = AttachedClasses[l.meem];
  const auto class_at = [&](std::size_t k) {
    return AttachedClasses[static_cast<std::uint8_t>(l.attached[k])];
  };
  std::size_t at = std::min(l.meem_at, l.attached.size());
  while (at < l.attached.size() && class_at(at) < meem_class) ++at;
  while (at > 0 && class_at(at - 1) > meem_class) --at;
  l.attached.insert(at, 1, static_cast<char>(l.meem));
}

inline void CloseLetter(Reading& r) {
  if (r.open.letter == 0) return;
  const OpenLetter& l = r.open;
  const auto field = static_cast<std::uint8_t>(OpenMarkCode(l) | (l.doubled ? DoubledBit : 0) |
                                               (l.tilde ? TildeBit : 0));
  AppendPair(r.result.codes, MakePair(l.letter, field));
  if (l.open_tanwin) AppendPair(r.result.codes, MakePair(SignLetter, OpenTanwinSign));
  if (l.meem != 0 && !MeemJoinsVowel(l)) [[unlikely]]
    InsertMeem(r.open);
  if (!l.attached.empty()) [[unlikely]] {
    for (char sign : l.attached)
      AppendPair(r.result.codes, MakePair(SignLetter, static_cast<std::uint8_t>(sign)));
  }
  r.open.letter = 0;
  r.open.vowel = 0;
  r.open.meem = 0;
  r.open.doubled = r.open.tilde = r.open.hamza_joined = r.open.open_tanwin = false;
  r.open.attached.clear();
  r.open.meem_at = 0;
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

// A dropped character leaves the open letter open: marks after it are still the letter's.
inline void Drop(Reading& r, char32_t c, std::size_t column) {
  ++r.result.dropped_characters;
  if (r.result.first_drops.size() < DropsNamed) [[unlikely]]
    NameDrop(r.result, {c, false, column});
}

// A further mark belongs to the open letter; with none open it stands by itself, since it needs no
// carrier to be kept. Past MaxFurtherMarksOfALetter they are dropped and named like any dropped
// character, with the letter left open, so that a vowel after them still goes on it.
void Attach(Reading& r, std::uint8_t sign, char32_t c, std::size_t column) {
  if (r.open.letter == 0) {
    AppendPair(r.result.codes, MakePair(SignLetter, sign));
  } else if (r.open.attached.size() < MaxFurtherMarksOfALetter) {
    InsertInWrittenOrder(r.open.attached, sign);
  } else {
    Drop(r, c, column);
  }
}

// The mark code of the open letter's vowel with another one added, if one letter can hold both: a
// short vowel and its lengthening sign ("\u064F\u0657", "\u0650\u0656") make the lengthened vowel.
std::optional<std::uint8_t> VowelWith(const OpenLetter& l, std::uint8_t vowel) {
  std::optional<std::uint8_t> joined;
  if (l.vowel == 0 || (l.vowel <= KasraMark && vowel == l.vowel + LengtheningOffset)) {
    joined = vowel;
  } else if (vowel <= KasraMark && l.vowel == vowel + LengtheningOffset) {
    joined = l.vowel;
  }
  return joined;
}

// A superscript alef or a rounded zero after a vowel is a further mark of the same letter: the
// standing fatha of "\u0630\u064E\u0670\u0644\u0650\u0643\u064E" keeps its fatha.
std::optional<std::uint8_t> AttachedAfterVowel(std::uint8_t vowel) {
  if (vowel == SuperscriptAlefMark) return AttachedSuperscriptAlef;
  if (vowel == RoundZeroMark) return AttachedRoundedZero;
  return std::nullopt;
}

// A decomposed ALEF WITH HAMZA ABOVE and the like: the letter that the hamza makes of the letter.
std::optional<std::uint8_t> LetterWithHamza(std::uint8_t letter, char32_t hamza) {
  for (const THamzaComposition& row : HamzaCompositions) {
    if (row.Letter == letter && row.Hamza == hamza) return row.Composed;
  }
  return std::nullopt;
}

void ReadVowel(Reading& r, std::uint8_t vowel, char32_t c, std::size_t column) {
  if (r.open.letter != 0 && r.open.vowel != 0) {
    if (const auto sign = AttachedAfterVowel(vowel)) {
      Attach(r, *sign, c, column);
      return;
    }
  }
  const std::optional<std::uint8_t> joined = VowelWith(r.open, vowel);
  if (!joined && r.open.letter != 0 && AttachedAfterVowel(r.open.vowel) &&
      r.open.attached.size() < MaxFurtherMarksOfALetter) {
    // A superscript alef or a round zero of a lower class came first, as canonical order puts it
    // before an inverted damma or a subscript alef: it becomes a further mark after this vowel.
    InsertInWrittenOrder(r.open.attached, *AttachedAfterVowel(r.open.vowel));
    r.open.vowel = vowel;
    return;
  }
  OpenLetter& l = LetterForMark(r, joined.has_value());
  l.vowel = l.vowel == 0 ? vowel : *joined;  // a new carrier has no vowel yet
}

// U+0652 by the convention in force: the round zero under A, the sukun under B; left to the line,
// the round zero in a line that uses U+06E1 and on an alif (a sukun never stands on one: an
// edition of convention A writes a line without a sukun too).
std::uint8_t SukunOrRoundZero(const Reading& r) {
  switch (r.convention) {
    case QuranicConvention::A:
      return RoundZeroMark;
    case QuranicConvention::B:
      return SukunMark;
    case QuranicConvention::None:
      break;
  }
  return r.line.convention_a || r.open.letter == Alif ? RoundZeroMark : SukunMark;
}

void ReadRole(Reading& r, CharRole role, char32_t c, std::size_t column) {
  switch (role.role) {
    case Role::Letter:
      OpenNewLetter(r, role.code);
      break;
    case Role::Sign:
      CloseLetter(r);
      AppendPair(r.result.codes, MakePair(SignLetter, role.code));
      break;
    case Role::Vowel:
      ReadVowel(r, role.code, c, column);
      break;
    case Role::Sukun:
      ReadVowel(r, SukunOrRoundZero(r), c, column);
      break;
    case Role::OpenTanwin: {
      OpenLetter& l = LetterForMark(r, r.open.vowel == 0);
      l.vowel = role.code;
      l.open_tanwin = true;
      break;
    }
    case Role::SmallMeem: {
      // Kept with its letter whatever the vowel, before or after it: CloseLetter makes it part of
      // the mark code where it can be, a further mark otherwise (after a tanwin: nothing is added).
      if (r.open.letter != 0 && r.open.meem != 0) {
        Attach(r, role.code, c, column);
      } else {
        OpenLetter& l = LetterForMark(r, true);
        l.meem = role.code;
        l.meem_at = l.attached.size();  // in the order read, if it stays a further mark
      }
      break;
    }
    case Role::Attached:
      Attach(r, role.code, c, column);
      break;
    case Role::Shadda:
      LetterForMark(r, !r.open.doubled).doubled = true;
      break;
    case Role::Maddah:
      LetterForMark(r, !r.open.tilde).tilde = true;
      break;
    case Role::Hamza: {
      const auto joined = r.open.hamza_joined ? std::nullopt : LetterWithHamza(r.open.letter, c);
      if (joined) {
        r.open.letter = *joined;
        r.open.hamza_joined = true;
      } else {
        Drop(r, c, column);
      }
      break;
    }
    case Role::Invisible:
      ++r.result.invisible_marks;
      break;
    case Role::Unknown:
      Drop(r, c, column);
      break;
  }
}

// The marks held since the last character of class 0, read in canonical order: stably by class.
// The commonest marks on an open letter read here at once; the others by ReadRole.
inline void ReadMark(Reading& r, CharRole role, char32_t c, std::size_t column) {
  if (r.open.letter != 0) {
    if (role.role == Role::Vowel && r.open.vowel == 0) {
      r.open.vowel = role.code;  // what ReadVowel does with a letter that has no vowel yet
      return;
    }
    if (role.role == Role::Shadda && !r.open.doubled) {
      r.open.doubled = true;
      return;
    }
  }
  ReadRole(r, role, c, column);
}

// Reads the marks from begin to end in canonical order: insertion by class, stable, in place (a
// letter has a few marks, most often in order already; a long run of them is rare).
void ReadOrdered(Reading& r, PendingMark* begin, PendingMark* end) {
  for (PendingMark* k = begin + 1; k < end; ++k) {
    const PendingMark mark = *k;
    PendingMark* j = k;
    for (; j > begin && (j - 1)->combining_class > mark.combining_class; --j) *j = *(j - 1);
    *j = mark;
  }
  for (PendingMark* k = begin; k < end; ++k) ReadMark(r, UnpackedRole(k->role), k->mark, k->column);
}

// A letter's marks beyond those held at hand: held in the spill, up to MarksOrderedTogether.
void ReadSpilledMarks(Reading& r) {
  ReadOrdered(r, r.spill.data(), r.spill.data() + r.spill.size());
  r.spill.clear();
}

inline void ReadPendingMarks(Reading& r) {
  const std::size_t n = r.pending_count;
  if (n == 0) return;
  r.pending_count = 0;
  if (!r.spill.empty()) [[unlikely]] {
    ReadSpilledMarks(r);
    return;
  }
  PendingMark* begin = r.pending.data();
  if (n == 1) {  // the most common case: nothing to order
    ReadMark(r, UnpackedRole(begin->role), begin->mark, begin->column);
    return;
  }
  ReadOrdered(r, begin, begin + n);
}

// A mark past those held at hand goes to the spill, which takes them over.
void SpillMark(Reading& r, const PendingMark& mark) {
  if (r.spill.size() >= MarksOrderedTogether) {  // beyond any real text: a group of its own
    ReadPendingMarks(r);
    r.pending[r.pending_count++] = mark;
    return;
  }
  if (r.spill.empty()) r.spill.assign(r.pending.begin(), r.pending.begin() + r.pending_count);
  r.spill.push_back(mark);
  ++r.pending_count;
}

void EndLetter(Reading& r) {
  ReadPendingMarks(r);
  CloseLetter(r);
}

// A mark waits for the rest of its letter's marks; a character of class 0 first reads them. What
// is dropped or invisible is dropped where it stands, and the marks around it stay together.
inline void ReadOne(Reading& r, CharRole role, char32_t c, std::size_t column) {
  if (role.combining_class != 0) {
    const PendingMark mark{c, PackedRole(role), column, role.combining_class};
    if (r.pending_count >= r.pending.size()) [[unlikely]] {
      SpillMark(r, mark);
    } else {
      r.pending[r.pending_count++] = mark;
    }
    return;
  }
  switch (role.role) {
    case Role::Unknown:
      Drop(r, c, column);
      return;
    case Role::Invisible:
      ++r.result.invisible_marks;
      return;
    case Role::Letter:  // the commonest: read here at once, as ReadRole reads it
      if (r.pending_count != 0) ReadPendingMarks(r);
      OpenNewLetter(r, role.code);
      return;
    default:
      if (r.pending_count != 0) ReadPendingMarks(r);
      ReadRole(r, role, c, column);
  }
}

inline void ReadCharacter(Reading& r, char32_t c, std::size_t column) {
  const CharRole role = RoleOf(c);
  if (role.role == Role::Unknown && c >= 0x0100) [[unlikely]] {
    if (const PresentationForm* form = FindPresentationForm(c)) {
      for (char16_t base : form->base) ReadOne(r, RoleOf(base), base, column);
      return;
    }
  }
  ReadOne(r, role, c, column);
}

// ---- The quick step: plain letters and signs ---------------------------------------------------

// Most pasted text is letters of the Arabic block, each with at most one vowel or sukun, a shadda,
// a maddah and a superscript alef after them, and the signs between words. What the rules above
// make of such a letter depends neither on the order of its marks nor on what came before, once
// the character after them is a letter or sign, which closes it: the quick step writes those at
// once, from the bytes of each character, and leaves anything else to the rules.
//
// Each character it reads has one word of what it does. Bits 0..15 are the pair it writes: the
// letter byte and the mark byte of a letter or sign; for a mark, what it adds to the mark byte.
namespace quick {

inline constexpr std::uint32_t PairBits = 0xFFFF;
inline constexpr std::uint32_t HasVowel = 1u << 16;  // a vowel or sukun: one to a letter
inline constexpr std::uint32_t HasAlefAbove = 1u << 17;
inline constexpr std::uint32_t HasShadda = 1u << 18;
inline constexpr std::uint32_t HasMaddah = 1u << 19;
inline constexpr std::uint32_t OnceEach = HasVowel | HasAlefAbove | HasShadda | HasMaddah;
inline constexpr std::uint32_t IsSukun = 1u << 20;  // its mark code is the convention's
inline constexpr std::uint32_t IsMark = 1u << 21;
inline constexpr std::uint32_t IsLetter = 1u << 22;
inline constexpr std::uint32_t IsSign = 1u << 23;
inline constexpr std::uint32_t IsBase = IsLetter | IsSign;
inline constexpr std::uint32_t IsDigit = 1u << 24;  // a sign of a digit, in a number to reverse

inline constexpr std::uint8_t SuperscriptAlefClass =
    CanonicalCombiningClass(Marks[SuperscriptAlefMark].Unicode);
static_assert(CanonicalCombiningClass(SukunUnicode) < SuperscriptAlefClass,
              "a sukun is read before a superscript alef, which then follows it as a further mark");

constexpr std::uint32_t Pair(std::uint8_t letter_code, std::uint8_t field) {
  const CodePair pair = MakePair(letter_code, field);
  return pair.letter_byte | static_cast<std::uint32_t>(pair.mark_byte) << 8;
}
constexpr std::uint32_t MarkAdding(std::uint32_t has, std::uint8_t field) {
  return IsMark | has | static_cast<std::uint32_t>(field) << 8;
}

// What the quick step does with a character of the given role; 0: it leaves it to the rules. A
// vowel of a class above the superscript alef's would be read after it, by other rules.
constexpr std::uint32_t WordFor(CharRole role) {
  const bool base = role.combining_class == 0;
  switch (role.role) {
    case Role::Letter:
      return base ? IsLetter | Pair(role.code, 0) : 0;
    case Role::Sign:
      if (!base) return 0;
      return IsSign | (IsDigitSign(role.code) ? IsDigit : 0) | Pair(SignLetter, role.code);
    case Role::Vowel:
      if (role.code == SuperscriptAlefMark && role.combining_class == SuperscriptAlefClass)
        return MarkAdding(HasAlefAbove, 0);
      return !base && role.combining_class < SuperscriptAlefClass ? MarkAdding(HasVowel, role.code)
                                                                  : 0;
    case Role::Sukun:
      return base ? 0 : MarkAdding(HasVowel | IsSukun, 0);
    case Role::Shadda:
      return base ? 0 : MarkAdding(HasShadda, DoubledBit);
    case Role::Maddah:
      return base ? 0 : MarkAdding(HasMaddah, TildeBit);
    default:
      return 0;
  }
}

// By the lead byte 0xD8..0xDB of U+0600..U+06FF (its low two bits) and the byte after it, whatever
// that is: a byte that does not continue the character makes no word, so no test is needed.
inline constexpr auto ArabicWords = [] {
  std::array<std::uint32_t, std::size_t{4} << 8> words{};
  for (std::size_t lead = 0; lead < 4; ++lead) {
    for (std::size_t next = 0x80; next <= 0xBF; ++next) {
      words[lead << 8 | next] = WordFor(ArabicBlockRoles[lead << 6 | (next & 0x3F)]);
    }
  }
  return words;
}();

// ASCII: the signs.
inline constexpr auto AsciiWords = [] {
  std::array<std::uint32_t, 128> words{};
  for (std::size_t c = 0; c < words.size(); ++c) words[c] = WordFor(Latin1Roles[c]);
  return words;
}();
static_assert(AsciiWords['\n'] == 0,
              "a line end is left to the rules, which look at the next line");
static_assert(
    ArabicWords[(QuranicSukunUnicode >> 6 & 3) << 8 | (0x80 | (QuranicSukunUnicode & 0x3F))] == 0,
    "U+06E1 is left to the rules: a line read by the quick step alone has none");

// How far past the start of a letter the quick step may look: the letter, one mark of each kind,
// the mark after them, which it leaves if it is a second of a kind, or the character after them.
// Where that much of the text is left it need not test for the end at each character.
inline constexpr std::ptrdiff_t Reach = 12;
static_assert(2 + 2 * std::popcount(OnceEach) + 2 <= Reach);

// The word of the character at p; 0 for a character the quick step leaves, and, when Checked, at
// the end of the text. A character of the Arabic block is a lead byte 0xD8..0xDB and a
// continuation byte, always well-formed.
template <bool Checked>
inline std::uint32_t WordAt(const unsigned char* p, const unsigned char* end) {
  if (Checked && p == end) return 0;
  const unsigned lead = p[0];
  if (lead < 0x80) return AsciiWords[lead];
  if (lead - 0xD8u > 3u || (Checked && end - p < 2)) return 0;
  return ArabicWords[(lead & 3u) << 8 | p[1]];
}

// The mark byte's bits that U+0652 adds, by the convention (see SukunOrRoundZero).
struct Sukun {
  std::uint32_t on_alif;
  std::uint32_t elsewhere;
};

Sukun SukunOf(const Reading& r) {
  constexpr auto bits = [](std::uint8_t mark) { return static_cast<std::uint32_t>(mark) << 8; };
  switch (r.convention) {
    case QuranicConvention::A:
      return {bits(RoundZeroMark), bits(RoundZeroMark)};
    case QuranicConvention::B:
      return {bits(SukunMark), bits(SukunMark)};
    case QuranicConvention::None:
      break;
  }
  return {bits(RoundZeroMark), bits(r.line.convention_a ? RoundZeroMark : SukunMark)};
}

// Pairs written by the quick step, gathered here and handed to the codes a few hundred bytes at a
// time. The letter the rules left open is closed first: the letter or sign that the quick step
// reads closes it. The reading loop keeps where it writes in a variable of its own, since a store
// of a byte could change any member, which would then be read again after each pair.
class Output {
 public:
  explicit Output(Reading& r) : r_(r) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(at_); }

  char* At() const { return at_; }
  void Keep(char* at) { at_ = at; }
  // Past it no letter and further mark can be written before a flush.
  char* Limit() { return buffer_.end() - 4; }
  char* Flush(char* at) {
    if (at != buffer_.data()) {
      CloseLetter(r_);
      r_.result.codes.append(buffer_.data(), at);
    }
    at_ = buffer_.data();
    return at_;
  }

 private:
  Reading& r_;
  std::array<char, 512> buffer_;
  char* at_ = buffer_.data();
};

inline char* WritePair(char* at, std::uint32_t pair) {
  at[0] = static_cast<char>(pair);
  at[1] = static_cast<char>(pair >> 8);
  return at + 2;
}

// A letter's pair, with a superscript alef as its vowel or, after a vowel, as a further mark; or
// a sign's, which has no marks. Returns where the next pair goes.
inline char* WriteLetter(char* at, std::uint32_t letter, std::uint32_t marks, Sukun sukun) {
  std::uint32_t pair = (letter | marks) & PairBits;
  const std::uint32_t sukun_bits =
      (letter & 0xFF) == (LetterByteBase | Alif) ? sukun.on_alif : sukun.elsewhere;
  pair |= (marks & IsSukun) != 0 ? sukun_bits : 0;
  if ((marks & HasAlefAbove) == 0) [[likely]]
    return WritePair(at, pair);
  if ((marks & HasVowel) == 0)
    return WritePair(at, pair | static_cast<std::uint32_t>(SuperscriptAlefMark) << 8);
  return WritePair(WritePair(at, pair), Pair(SignLetter, AttachedSuperscriptAlef));
}

// Pairs written by the quick step reading a whole text by itself, gathered as by Output.
class TextOutput {
 public:
  explicit TextOutput(CodeText& codes) : codes_(codes) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  char* At() const { return at_; }
  void Keep(char* at) { at_ = at; }
  char* Limit() { return buffer_.end() - 4; }
  void Finish() { Flush(at_); }
  char* Flush(char* at) {
    codes_.append(buffer_.data(), at);
    at_ = buffer_.data();
    return at_;
  }

 private:
  CodeText& codes_;
  std::array<char, 512> buffer_;
  char* at_ = buffer_.data();
};

// Reads letters and signs from `from`, the one whose word is `word`, while they begin before
// stop; moves from and word to where it stopped, and returns false where the rules must read what
// is there. Unless Checked, every one must begin Reach bytes before the end. The words of the
// letters and signs read are added to `bases`.
template <bool Checked, typename Out>
bool ReadPlain(const unsigned char*& from, const unsigned char* stop, const unsigned char* end,
               std::uint32_t& word, Out& out, const Sukun& sukun_bits, std::uint32_t& bases) {
  // All in variables of this loop's own (see Output).
  const unsigned char* p = from;
  std::uint32_t base = word;
  std::uint32_t read = bases;
  const Sukun sukun = sukun_bits;
  char* at = out.At();
  char* const limit = out.Limit();
  bool plain = true;
  while (p < stop) {
    // The length from the lead byte, not from the word: the next letter's bytes are then read
    // without waiting for this one's word to be looked up.
    const unsigned char* q = p + 1 + (p[0] >> 7);
    std::uint32_t next = WordAt<Checked>(q, end);
    // A sign takes no marks; it is written as a letter with none, since the words of signs have
    // none of the bits that marks add, so that letters and signs need no branch apart.
    const std::uint32_t takes = (base & IsLetter) != 0 ? IsMark : 0;
    std::uint32_t marks = 0;
    for (; (next & takes) != 0; next = WordAt<Checked>(q, end)) {
      if ((marks & next & OnceEach) != 0) break;
      marks |= next;
      q += 2;
    }
    // Anything else after the letter or sign (a mark of another kind or after a sign, a dropped
    // or an invisible character) might still belong to it.
    if ((next & IsBase) == 0 && (!Checked || q != end)) {
      plain = false;
      break;
    }
    if (at > limit) [[unlikely]]
      at = out.Flush(at);
    at = WriteLetter(at, base, marks, sukun);
    read |= base;
    p = q;
    base = next;
    if (Checked && q == end) break;
  }
  from = p;
  word = base;
  bases = read;
  out.Keep(at);
  return plain;
}

// Reads the whole text from p, the one whose word is `word`, to its end; returns false where it
// stopped before, at p, leaving the rest to the rules.
template <typename Out>
bool ReadPlainToEnd(const unsigned char*& p, const unsigned char* end, std::uint32_t word, Out& out,
                    const Sukun& sukun, std::uint32_t& bases) {
  if (end - p > Reach && !ReadPlain<false>(p, end - Reach, end, word, out, sukun, bases))
    return false;
  return ReadPlain<true>(p, end, end, word, out, sukun, bases);
}

constexpr Sukun SukunOutsideConventionA(QuranicConvention convention) {
  constexpr auto bits = [](std::uint8_t mark) { return static_cast<std::uint32_t>(mark) << 8; };
  return convention == QuranicConvention::A   ? Sukun{bits(RoundZeroMark), bits(RoundZeroMark)}
         : convention == QuranicConvention::B ? Sukun{bits(SukunMark), bits(SukunMark)}
                                              : Sukun{bits(RoundZeroMark), bits(SukunMark)};
}

}  // namespace quick

// Reads letters and signs from pos on for as long as the quick step can; returns where it
// stopped: at the end of the text, or at the first letter or sign that it leaves to the rules.
// at counts the characters read, as ReadCharacters counts them.
std::size_t ReadQuickly(Reading& r, std::string_view utf8, std::size_t pos, std::size_t& at) {
  using namespace quick;
  const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = begin + utf8.size();
  const unsigned char* const from = begin + pos;
  std::uint32_t word = WordAt<true>(from, end);
  if ((word & IsBase) == 0) return pos;
  const Sukun sukun = SukunOf(r);
  const unsigned char* p = from;
  {
    Output out(r);
    std::uint32_t bases = 0;
    ReadPlainToEnd(p, end, word, out, sukun, bases);
  }
  // Every character read is whole: those that begin with a byte that does not continue one.
  at += static_cast<std::size_t>(
      std::count_if(from, p, [](unsigned char b) { return (b & 0xC0) != 0x80; }));
  return static_cast<std::size_t>(p - begin);
}

// Appends the codes of the whole text if the quick step reads all of it, a line without U+06E1
// (see the static_assert above), as ReadWhole would; else leaves codes as they were and returns
// false. It needs none of the rules' state, which costs more than the reading of a short line.
bool ReadAllQuickly(std::string_view utf8, QuranicConvention convention, CodeText& codes) {
  using namespace quick;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  if (p == end) return true;
  const std::uint32_t word = WordAt<true>(p, end);
  if ((word & IsBase) == 0) return false;
  const std::size_t from = codes.size();
  TextOutput out(codes);
  std::uint32_t bases = 0;
  if (!ReadPlainToEnd(p, end, word, out, SukunOutsideConventionA(convention), bases)) {
    codes.resize(from);
    return false;
  }
  out.Finish();
  if ((bases & IsDigit) != 0) ReverseDigitRuns(codes, from);
  return true;
}

// Whether the line that begins at pos uses U+06E1 before its end or the end of the text.
bool LineHasQuranicSukun(std::string_view utf8, std::size_t pos) {
  const std::size_t end = std::min(utf8.find('\n', pos), utf8.size());
  return utf8.substr(pos, end - pos).find("\xDB\xA1") != std::string_view::npos;
}

// Reads characters while more than `keep` bytes remain; returns where it stopped. column counts
// the characters read, and each invalid byte, for naming what is dropped.
// With `quick`, the quick step reads what it can wherever no marks wait; it needs the whole text
// (keep 0), since it looks past a letter's marks.
std::size_t ReadCharacters(Reading& r, std::string_view utf8, std::size_t keep, std::size_t& column,
                           bool quick = false) {
  std::size_t pos = 0;
  std::size_t at = column;  // kept in a register: the reading loop is the hot path
  const bool by_line = r.convention == QuranicConvention::None;
  if (by_line && !r.line.convention_a) r.line.convention_a = LineHasQuranicSukun(utf8, 0);
  while (pos + keep < utf8.size()) {
    if (quick && r.pending_count == 0) {
      pos = ReadQuickly(r, utf8, pos, at);
      if (pos == utf8.size()) break;
    }
    ++at;
    const std::size_t start = pos;
    if (const std::optional<char32_t> c = NextUtf8(utf8, pos)) {
      ReadCharacter(r, *c, at);
      if (*c == '\n' && by_line) r.line.convention_a = LineHasQuranicSukun(utf8, pos);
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

namespace {

void ReadWhole(std::string_view utf8, QuranicConvention convention, UnicodeReading& result,
               bool quick) {
  if (quick && ReadAllQuickly(utf8, convention, result.codes)) return;
  const std::size_t from = result.codes.size();
  OpenLetter open;
  std::array<PendingMark, MarksHeldAtHand> pending;
  std::size_t pending_count = 0;
  std::vector<PendingMark> spill;
  LineState line;
  std::size_t column = 0;
  Reading r{result, open, pending, pending_count, spill, line, convention};
  ReadCharacters(r, utf8, 0, column, quick);
  EndLetter(r);
  ReverseDigitRuns(r.result.codes, from);
}

}  // namespace

UnicodeReading UnicodeToCodes(std::string_view utf8, QuranicConvention convention) {
  UnicodeReading result;
  result.codes.reserve(utf8.size());
  ReadWhole(utf8, convention, result, /*quick=*/true);
  return result;
}

void AppendUnicodeToCodes(std::string_view utf8, QuranicConvention convention,
                          UnicodeReading& reading) {
  ReadWhole(utf8, convention, reading, /*quick=*/true);
}

UnicodeReading UnicodeToCodesStepByStep(std::string_view utf8, QuranicConvention convention) {
  UnicodeReading result;
  result.codes.reserve(utf8.size());
  ReadWhole(utf8, convention, result, /*quick=*/false);
  return result;
}

std::size_t UnicodePieceReader::Read(std::string_view piece) {
  Reading r{reading_, open_, pending_, pending_count_, spill_, line_, convention_};
  // NextUtf8 looks at no more than four bytes, so what it reads here it reads in the whole text.
  return ReadCharacters(r, piece, 3, column_);
}

void UnicodePieceReader::End(std::string_view piece) {
  Reading r{reading_, open_, pending_, pending_count_, spill_, line_, convention_};
  ReadCharacters(r, piece, 0, column_);
  EndLetter(r);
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
