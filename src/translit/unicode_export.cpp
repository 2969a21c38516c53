// Letter codes written as Unicode Arabic.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "translit/table_at_start.h"
#include "translit/tables.h"
#include "translit/unicode_combining_classes.h"
#include "translit/unicode_text.h"
#include "translit/utf8_codec.h"

namespace sulam {
namespace {

// Up to two characters in UTF-8, ready to append.
struct Utf8Text {
  std::uint8_t size = 0;
  std::array<char, 8> bytes{};

  constexpr Utf8Text() = default;
  constexpr explicit Utf8Text(char32_t first, char32_t second = 0) {
    Add(first);
    Add(second);
  }
  constexpr void Add(char32_t c) {
    if (c == 0) return;
    if (c < 0x80) {
      bytes[size++] = static_cast<char>(c);
    } else if (c < 0x800) {
      bytes[size++] = static_cast<char>(0xC0 | (c >> 6));
      bytes[size++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {  // the tables hold nothing beyond U+FFFF
      bytes[size++] = static_cast<char>(0xE0 | (c >> 12));
      bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  void AppendTo(std::string& out) const { out.append(bytes.data(), size); }
};

// What each code writes under one set of options, made once for each of them at compile time.
struct Spellings {
  std::array<Utf8Text, LetterCount> letters{};
  std::array<Utf8Text, MarkCount> marks{};
  std::array<std::array<char32_t, 2>, MarkCount> mark_characters{};  // what marks holds
  std::array<Utf8Text, 3> open_tanwin{};  // by the ordinary tanwin's mark code less 5
  std::array<char32_t, 3> open_tanwin_characters{};
  std::array<Utf8Text, SignCount> signs{};
  Utf8Text shadda, maddah;
  Utf8Text decimal_separator, thousands_separator;
  bool open_tanwin_apart = false;  // the convention writes the open tanwin as its own
};

constexpr Spellings MakeSpellings(UnicodeOptions o) {
  using enum QuranicConvention;
  Spellings s;
  for (std::size_t code = 1; code < LetterCount; ++code)
    s.letters[code] = Utf8Text(LetterUnicode[code]);
  if (o.quranic == None) s.letters[Wasla] = Utf8Text(NaskhWaslaUnicode);

  const bool marks = o.marks != Vocalisation::None;
  for (std::size_t code = 1; code < MarkCount && marks; ++code)
    s.mark_characters[code] = {Marks[code].Unicode, Marks[code].SecondUnicode};
  if (marks) {
    s.shadda = Utf8Text(ShaddaUnicode);
    s.maddah = Utf8Text(MaddahUnicode);
    if (o.quranic == A) {
      s.mark_characters[SukunMark] = {QuranicSukunUnicode, 0};
      s.mark_characters[RoundZeroMark] = {SukunUnicode, 0};
    }
    if (o.marks == Vocalisation::Light) s.mark_characters[SukunMark] = {};
    s.open_tanwin_apart = o.quranic == A;
    s.open_tanwin_characters = OpenTanwinUnicodeA;
  }
  for (std::size_t code = 0; code < MarkCount; ++code)
    s.marks[code] = Utf8Text(s.mark_characters[code][0], s.mark_characters[code][1]);
  for (std::size_t k = 0; k < 3; ++k) s.open_tanwin[k] = Utf8Text(s.open_tanwin_characters[k]);

  for (std::size_t code = 0; code < SignCount; ++code) {
    const auto sign = static_cast<std::uint8_t>(code);
    if (!(IsAttachedSign(sign) && !marks)) s.signs[code] = Utf8Text(SignUnicode[code]);
  }
  const char32_t zero = DigitZeroUnicode[static_cast<std::size_t>(o.digits)];
  for (std::uint8_t digit = 0; digit <= 9; ++digit)
    s.signs[FirstDigitSign + digit] = Utf8Text(zero + digit);
  const bool european = o.digits == DigitSet::European;
  s.decimal_separator = Utf8Text(european ? U'.' : ArabicDecimalSeparator);
  s.thousands_separator = Utf8Text(european ? U',' : ArabicThousandsSeparator);
  return s;
}

constexpr std::size_t OptionsIndex(const UnicodeOptions& o) {
  return (static_cast<std::size_t>(o.quranic) * 3 + static_cast<std::size_t>(o.digits)) * 3 +
         static_cast<std::size_t>(o.marks);
}

constexpr std::array<Spellings, 27> MakeAllSpellings() {
  std::array<Spellings, 27> all{};
  for (std::uint8_t q = 0; q < 3; ++q) {
    for (std::uint8_t d = 0; d < 3; ++d) {
      for (std::uint8_t m = 0; m < 3; ++m) {
        const UnicodeOptions o{static_cast<QuranicConvention>(q), static_cast<DigitSet>(d),
                               static_cast<Vocalisation>(m)};
        all[OptionsIndex(o)] = MakeSpellings(o);
      }
    }
  }
  return all;
}
// The spellings under each set of options.
#if SULAM_TABLES_AT_START
const std::array<Spellings, 27>& AllSpellings() { return TableOf<MakeAllSpellings>(); }
#else
constexpr const std::array<Spellings, 27>& AllSpellings() { return TableOf<MakeAllSpellings>(); }
#endif

// Whether the further marks right after pair i make its tanwin the open one.
bool HasOpenTanwin(CodeView codes, std::size_t i) {
  for (std::size_t j = i + 1; j < PairCount(codes) && IsAttachedSignPair(PairAt(codes, j)); ++j) {
    if (FieldOf(PairAt(codes, j)) == OpenTanwinSign) return true;
  }
  return false;
}

// The hamza of a stroke goes after the marks of a lower class and before those of its own, where
// canonical order puts it: NFC leaves the order among marks of one class as it is, and the marks
// stack in that order (U+0640 U+0654 U+0657, U+0640 U+064E U+0654).
void AppendWithHamza(std::string& out, std::array<char32_t, 2> mark) {
  constexpr std::uint8_t HamzaClass = CanonicalCombiningClass(HamzaAboveUnicode);
  for (const char32_t c : mark) {
    if (c != 0 && CanonicalCombiningClass(c) < HamzaClass) AppendUtf8(out, c);
  }
  AppendUtf8(out, HamzaAboveUnicode);
  for (const char32_t c : mark) {
    if (c != 0 && CanonicalCombiningClass(c) >= HamzaClass) AppendUtf8(out, c);
  }
}

void AppendLetterPair(std::string& out, const Spellings& s, CodeView typed, std::size_t i) {
  const CodePair p = PairAt(typed, i);
  const std::uint8_t letter = LetterCodeOf(p);
  if (letter > LastLetterCode) return;
  s.letters[letter].AppendTo(out);
  const std::uint8_t field = FieldOf(p);
  const std::uint8_t mark_code = field & MarkCodeMask;
  if (field & DoubledBit) s.shadda.AppendTo(out);
  const bool open_tanwin = s.open_tanwin_apart && mark_code >= FathatanMark &&
                           mark_code <= KasratanMark && HasOpenTanwin(typed, i);
  if (letter == TatweelHamza) {
    if (open_tanwin) {
      AppendWithHamza(out, {s.open_tanwin_characters[mark_code - FathatanMark], 0});
    } else {
      AppendWithHamza(out, s.mark_characters[mark_code]);
    }
  } else if (open_tanwin) {
    s.open_tanwin[mark_code - FathatanMark].AppendTo(out);
  } else {
    s.marks[mark_code].AppendTo(out);
  }
  if (field & TildeBit) s.maddah.AppendTo(out);
}

// A period or comma between two digits is the number's own separator, which U+060C or a full
// stop would not be: "1,000" is one thousand, not a list of two numbers. A colon or solidus
// inside a number ("12:05", "1/2") is written as itself.
void AppendSignPair(std::string& out, const Spellings& s, CodeView typed, std::size_t i) {
  const std::uint8_t sign = FieldOf(PairAt(typed, i));
  if ((sign == PeriodSign || sign == CommaSign) && i > 0 && IsDigitPair(typed, i - 1) &&
      IsDigitPair(typed, i + 1)) {
    (sign == PeriodSign ? s.decimal_separator : s.thousands_separator).AppendTo(out);
  } else if (sign <= LastSignCode) {
    s.signs[sign].AppendTo(out);
  }
}

// The writer at speed: the codes are read where they are, each number from its last pair to its
// first (the order it was typed in), with no copy of them, into the caller's buffer. For the two
// sets of options that `sulam unicode` writes with unless told otherwise, what each pair writes is
// looked up in one table made at compile time from their spellings, as AppendLetterPair and
// AppendSignPair put it together; the pairs those do not put together from the spellings alone (a
// digit or separator, the hamza of a stroke, an open tanwin) take the rules' own way.

// Up to fifteen bytes of UTF-8, copied as one block of sixteen.
struct alignas(16) PairText {
  char bytes[15] = {};
  std::uint8_t size = 0;

  constexpr void Add(const Utf8Text& text) {
    for (std::size_t k = 0; k < text.size; ++k) {
      if (size == sizeof bytes) throw "a pair's text is longer than PairText holds";
      bytes[size++] = text.bytes[k];
    }
  }
};

// By letter byte less 0x80 (as LetterCodeOf reads it) and field: row 0 the signs. rare: the pair
// takes the rules' way.
struct PairTexts {
  std::array<std::array<PairText, 64>, 128> texts{};
  std::array<std::array<bool, 64>, 128> rare{};
};

constexpr PairTexts MakePairTexts(const Spellings& s) {
  PairTexts t;
  for (std::uint8_t sign = 0; sign < 64; ++sign) {
    if (sign <= LastSignCode) t.texts[SignLetter][sign].Add(s.signs[sign]);
    t.rare[SignLetter][sign] = IsDigitSign(sign) || IsNumberSeparatorSign(sign);
  }
  for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
    for (std::uint8_t field = 0; field < 64; ++field) {
      const std::uint8_t mark_code = field & MarkCodeMask;
      PairText& text = t.texts[letter][field];
      text.Add(s.letters[letter]);
      if (field & DoubledBit) text.Add(s.shadda);
      text.Add(s.marks[mark_code]);
      if (field & TildeBit) text.Add(s.maddah);
      t.rare[letter][field] =
          letter == TatweelHamza ||
          (s.open_tanwin_apart && mark_code >= FathatanMark && mark_code <= KasratanMark);
    }
  }
  return t;
}
constexpr UnicodeOptions NaskhOptions{};
constexpr UnicodeOptions QuranicOptions{QuranicConvention::A, {}, {}};
#if SULAM_TABLES_AT_START
// The web module is fetched over the network: there the two tables (280 KB) are made on first
// use, in well under a millisecond, and left out of the module.
const PairTexts& NaskhTexts() {
  static const std::unique_ptr<const PairTexts> texts =
      std::make_unique<const PairTexts>(MakePairTexts(AllSpellings()[OptionsIndex(NaskhOptions)]));
  return *texts;
}
const PairTexts& QuranicTexts() {
  static const std::unique_ptr<const PairTexts> texts = std::make_unique<const PairTexts>(
      MakePairTexts(AllSpellings()[OptionsIndex(QuranicOptions)]));
  return *texts;
}
#else
// Built by the compiler: the program starts with them ready.
constexpr PairTexts NaskhTextTable = MakePairTexts(AllSpellings()[OptionsIndex(NaskhOptions)]);
constexpr PairTexts QuranicTextTable = MakePairTexts(AllSpellings()[OptionsIndex(QuranicOptions)]);
constexpr const PairTexts& NaskhTexts() { return NaskhTextTable; }
constexpr const PairTexts& QuranicTexts() { return QuranicTextTable; }
#endif

// Appends pair i of codes (whole pairs) as the rules write it, a number whole; returns the pair
// after what it wrote.
[[gnu::noinline]] std::size_t AppendByTheRules(std::string& out, const Spellings& s, CodeView codes,
                                               std::size_t i) {
  const CodePair p = PairAt(codes, i);
  if (!IsSignPair(p)) {
    AppendLetterPair(out, s, codes, i);  // the further marks after it are no number
    return i + 1;
  }
  if (!IsDigitSign(FieldOf(p))) {
    // Outside a number a period or comma stands where it was typed, between the same pairs.
    AppendSignPair(out, s, codes, i);
    return i + 1;
  }
  // The number, stored from its last pair to its first: a separator in it stands between two
  // digits in either order.
  const std::size_t end = DigitRunEnd(codes, i);
  for (std::size_t k = end; k-- > i;) {
    const std::uint8_t sign = FieldOf(PairAt(codes, k));
    if (sign == PeriodSign || sign == CommaSign) {
      (sign == PeriodSign ? s.decimal_separator : s.thousands_separator).AppendTo(out);
    } else {
      s.signs[sign].AppendTo(out);
    }
  }
  return end;
}

// The most one pair writes from the tables, and what is copied beyond it.
constexpr std::size_t MostPerPair = sizeof(PairText::bytes);
constexpr std::size_t CopySlack = sizeof(PairText);

// A rare pair's rules write no more than MostPerPair bytes a pair either (a digit two, a stroke's
// hamza with a shadda, two marks and maddah twelve), so the room of the codes' pairs holds it all.
void AppendWithTable(std::string& out, const Spellings& s, const PairTexts& table, CodeView codes) {
  const std::size_t pairs = PairCount(codes);
  const std::size_t old_size = out.size();
  out.resize(old_size + pairs * MostPerPair + CopySlack);
  char* at = out.data() + old_size;
  std::string rare;  // what the rules write, before it goes into the room
  for (std::size_t i = 0; i < pairs;) {
    const unsigned row = static_cast<std::uint8_t>(codes[2 * i]) & 0x7F;
    const unsigned field = static_cast<std::uint8_t>(codes[2 * i + 1]) & FieldMask;
    if (table.rare[row][field]) [[unlikely]] {
      rare.clear();
      i = AppendByTheRules(rare, s, codes, i);
      at = std::copy(rare.begin(), rare.end(), at);
      continue;
    }
    const PairText& text = table.texts[row][field];
    std::memcpy(at, text.bytes, sizeof text.bytes);
    at += text.size;
    ++i;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace

void AppendCodesToUnicodeWith(CodeView codes, const UnicodeOptions& options, std::string& out) {
  codes = codes.substr(0, codes.size() & ~std::size_t{1});
  const std::size_t index = OptionsIndex(options);
  const Spellings& s = AllSpellings()[index];
  if (index == OptionsIndex(NaskhOptions)) return AppendWithTable(out, s, NaskhTexts(), codes);
  if (index == OptionsIndex(QuranicOptions)) return AppendWithTable(out, s, QuranicTexts(), codes);
  for (std::size_t i = 0; i < PairCount(codes);) i = AppendByTheRules(out, s, codes, i);
}

void AppendCodeLinesToUnicodeWith(CodeView codes, std::span<const std::size_t> line_ends,
                                  const UnicodeOptions& options, std::string& out) {
  std::size_t begin = 0;
  for (const std::size_t end : line_ends) {
    const std::size_t stop = std::max(begin, std::min(end, codes.size()));
    AppendCodesToUnicodeWith(codes.substr(begin, stop - begin), options, out);
    out += '\n';
    begin = stop;
  }
}

std::string CodesToUnicodeWith(CodeView codes, const UnicodeOptions& options) {
  std::string out;
  AppendCodesToUnicodeWith(codes, options, out);
  return out;
}

std::string CodesToUnicodeStepByStep(CodeView codes, const UnicodeOptions& options) {
  CodeText typed(codes.substr(0, codes.size() & ~std::size_t{1}));
  ReverseDigitRuns(typed);  // undoes the reader's reversal: the numbers as they were typed
  const Spellings& s = AllSpellings()[OptionsIndex(options)];
  std::string out;
  out.reserve(typed.size() * 2);
  for (std::size_t i = 0; i < PairCount(typed); ++i) {
    if (IsSignPair(PairAt(typed, i))) {
      AppendSignPair(out, s, typed, i);
    } else {
      AppendLetterPair(out, s, typed, i);
    }
  }
  return out;
}

std::string CodesToUnicodeAs(CodeView codes, UnicodeStyle style) {
  UnicodeOptions options;
  if (style == UnicodeStyle::Quranic) options.quranic = QuranicConvention::A;
  return CodesToUnicodeWith(codes, options);
}

std::string CodesToUnicode(CodeView codes) { return CodesToUnicodeWith(codes, {}); }
std::string CodesToQuranicUnicode(CodeView codes) {
  return CodesToUnicodeWith(codes, {QuranicConvention::A, {}, {}});
}

}  // namespace sulam
