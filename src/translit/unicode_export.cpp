// Letter codes written as Unicode Arabic.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "translit/tables.h"
#include "translit/unicode_text.h"
#include "translit/utf8_codec.h"

namespace sulam {
namespace {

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

constexpr char32_t LetterCharacter(std::uint8_t letter, UnicodeStyle style) {
  if (letter == Wasla && style == UnicodeStyle::Naskh) return NaskhWaslaUnicode;
  return LetterUnicode[letter];
}

// The characters of a letter pair, in order, each given to sink.Add.
template <typename Sink>
constexpr void LetterPairCharacters(Sink& sink, CodePair p, UnicodeStyle style, bool open_tanwin) {
  const std::uint8_t letter = LetterCodeOf(p);
  if (letter > LastLetterCode) return;
  sink.Add(LetterCharacter(letter, style));
  const std::uint8_t field = FieldOf(p);
  const std::uint8_t mark_code = field & MarkCodeMask;
  const bool quranic = style == UnicodeStyle::Quranic;
  if (field & DoubledBit) sink.Add(ShaddaUnicode);
  if (quranic && open_tanwin && mark_code >= 5 && mark_code <= 7) {
    sink.Add(OpenTanwinUnicode[mark_code - 5]);
  } else if (quranic && mark_code == DefaultMark) {
    sink.Add(QuranicSukunUnicode);
  } else {
    const TMark& mark = Marks[mark_code];
    if (mark.Unicode != 0) sink.Add(mark.Unicode);
    if (mark.SecondUnicode != 0) sink.Add(mark.SecondUnicode);
  }
  if (letter == TatweelHamza) sink.Add(SeatHamzaUnicode);
  if (field & TildeBit) sink.Add(MaddahUnicode);
}

struct Utf8Sink {
  std::string& out;
  void Add(char32_t c) { AppendUtf8(out, c); }
};

void AppendLetterPair(std::string& out, CodePair p, UnicodeStyle style, bool open_tanwin) {
  Utf8Sink sink{out};
  LetterPairCharacters(sink, p, style, open_tanwin);
}

// A period or comma between two digits is the number's own separator, which U+060C or a full
// stop would not be: "1,000" is one thousand, not a list of two numbers. A colon or solidus
// inside a number ("12:05", "1/2") is written as itself.
// Any other sign that a number runs through is written as itself.
constexpr char32_t SeparatorInNumber(std::uint8_t sign) {
  return sign == PeriodSign  ? ArabicDecimalSeparator
         : sign == CommaSign ? ArabicThousandsSeparator
                             : SignUnicode[sign];
}

void AppendSignPair(std::string& out, CodeView typed, std::size_t i) {
  const std::uint8_t sign = FieldOf(PairAt(typed, i));
  if ((sign == PeriodSign || sign == CommaSign) && i > 0 && IsDigitPair(typed, i - 1) &&
      IsDigitPair(typed, i + 1)) {
    AppendUtf8(out, SeparatorInNumber(sign));
  } else if (sign <= LastSignCode && SignUnicode[sign] != 0) {
    AppendUtf8(out, SignUnicode[sign]);
  }
}

// The writer at speed: what each pair writes, in UTF-8, looked up in one table made at compile
// time by the rules above (AppendLetterPair, AppendSignPair), and written straight into the
// caller's buffer. Digit runs are written from their last pair to their first, which is the order
// they were typed in, with no copy of the codes; an open tanwin, which depends on the pairs after
// it, takes the rule's own way.

// Up to fifteen bytes of UTF-8, copied as one block of sixteen.
struct alignas(16) PairText {
  char bytes[15] = {};
  std::uint8_t size = 0;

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
};

// By letter byte less 0x80 and field: row 0 the signs, rows beyond the letters nothing.
using PairTextTable = std::array<std::array<PairText, 64>, 128>;

constexpr PairTextTable MakePairTexts(UnicodeStyle style) {
  PairTextTable texts{};
  for (std::uint8_t sign = 0; sign <= LastSignCode; ++sign)
    texts[SignLetter][sign].Add(SignUnicode[sign]);
  for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
    for (std::uint8_t field = 0; field < 64; ++field)
      LetterPairCharacters(texts[letter][field], MakePair(letter, field), style, false);
  }
  return texts;
}
constexpr PairTextTable NaskhTexts = MakePairTexts(UnicodeStyle::Naskh);
constexpr PairTextTable QuranicTexts = MakePairTexts(UnicodeStyle::Quranic);

// The most one pair writes, and what is copied beyond it.
constexpr std::size_t MostPerPair = sizeof(PairText::bytes);
constexpr std::size_t CopySlack = sizeof(PairText);

// Whether the pair takes the rule's own way: a digit (which begins a number), a period or comma
// (which may stand inside one), and in Qur'anic text a tanwin (which may be the open one).
constexpr std::array<std::array<bool, 64>, 128> MakeRare(UnicodeStyle style) {
  std::array<std::array<bool, 64>, 128> rare{};
  for (std::uint8_t sign = 0; sign < 64; ++sign)
    rare[SignLetter][sign] = IsDigitSign(sign) || IsNumberSeparatorSign(sign);
  if (style == UnicodeStyle::Quranic) {
    for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
      for (std::uint8_t field = 0; field < 64; ++field) {
        const std::uint8_t mark_code = field & MarkCodeMask;
        rare[letter][field] = mark_code >= 5 && mark_code <= 7;
      }
    }
  }
  return rare;
}
constexpr auto NaskhRare = MakeRare(UnicodeStyle::Naskh);
constexpr auto QuranicRare = MakeRare(UnicodeStyle::Quranic);

// Writes the rare pair i of codes (whole pairs only) at out; returns the pair after what it wrote.
[[gnu::noinline]] std::size_t WriteRarePair(CodeView codes, std::size_t i, UnicodeStyle style,
                                            std::string& scratch, char*& out) {
  const CodePair p = PairAt(codes, i);
  scratch.clear();
  std::size_t next = i + 1;
  if (!IsSignPair(p)) {
    AppendLetterPair(scratch, p, style, HasOpenTanwin(codes, i));
  } else if (IsDigitSign(FieldOf(p))) {
    // The number, stored from its last digit to its first; a period or comma in it stands between
    // two digits in either order.
    next = DigitRunEnd(codes, i);
    for (std::size_t k = next; k-- > i;) {
      const std::uint8_t sign = FieldOf(PairAt(codes, k));
      AppendUtf8(scratch, IsDigitSign(sign) ? SignUnicode[sign] : SeparatorInNumber(sign));
    }
  } else {
    // A period or comma outside a number: between two digits it is still a separator, where a
    // number stopped at MaxNumberPairs pairs and the next one begins.
    AppendSignPair(scratch, codes, i);
  }
  std::memcpy(out, scratch.data(), scratch.size());
  out += scratch.size();
  return next;
}

}  // namespace

void AppendCodesToUnicodeAs(CodeView codes, UnicodeStyle style, std::string& out) {
  const PairTextTable& texts = style == UnicodeStyle::Naskh ? NaskhTexts : QuranicTexts;
  const auto& rare = style == UnicodeStyle::Naskh ? NaskhRare : QuranicRare;
  codes = codes.substr(0, codes.size() & ~std::size_t{1});
  const std::size_t pairs = PairCount(codes);
  const std::size_t old_size = out.size();
  // A digit writes fewer bytes than MostPerPair, so a number fits the room of its pairs.
  out.resize(old_size + pairs * MostPerPair + CopySlack);
  char* at = out.data() + old_size;
  std::string scratch;
  for (std::size_t i = 0; i < pairs;) {
    const auto letter_byte = static_cast<std::uint8_t>(codes[2 * i]);
    const unsigned row = letter_byte & 0x7F;  // as LetterCodeOf reads it
    const unsigned field = static_cast<std::uint8_t>(codes[2 * i + 1]) & FieldMask;
    if (rare[row][field]) [[unlikely]] {
      i = WriteRarePair(codes, i, style, scratch, at);
      continue;
    }
    const PairText& text = texts[row][field];
    std::memcpy(at, text.bytes, sizeof text.bytes);
    at += text.size;
    ++i;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

void AppendCodeLinesToUnicodeAs(CodeView codes, std::span<const std::size_t> line_ends,
                                UnicodeStyle style, std::string& out) {
  std::size_t begin = 0;
  for (const std::size_t end : line_ends) {
    const std::size_t stop = std::max(begin, std::min(end, codes.size()));
    AppendCodesToUnicodeAs(codes.substr(begin, stop - begin), style, out);
    out += '\n';
    begin = stop;
  }
}

std::string CodesToUnicodeStepByStep(CodeView codes, UnicodeStyle style) {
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

std::string CodesToUnicodeAs(CodeView codes, UnicodeStyle style) {
  std::string out;
  AppendCodesToUnicodeAs(codes, style, out);
  return out;
}

std::string CodesToUnicode(CodeView codes) { return CodesToUnicodeAs(codes, UnicodeStyle::Naskh); }
std::string CodesToQuranicUnicode(CodeView codes) {
  return CodesToUnicodeAs(codes, UnicodeStyle::Quranic);
}
}  // namespace sulam
