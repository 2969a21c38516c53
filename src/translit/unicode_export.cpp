// Letter codes written as Unicode Arabic.
#include <cstdint>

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
// stop would not be: "1,000" is one thousand, not a list of two numbers.
void AppendSignPair(std::string& out, CodeView typed, std::size_t i) {
  const std::uint8_t sign = FieldOf(PairAt(typed, i));
  if (IsNumberSeparatorSign(sign) && i > 0 && IsDigitPair(typed, i - 1) &&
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
}  // namespace sulam
