#include "translit/latin_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam {
namespace {

// A letter's own spelling as two bytes, for the doubling test.
struct OwnSpelling {
  std::uint16_t chars;  // first character in the low byte
  std::uint16_t mask;   // 0x00FF for one character, 0xFFFF for two
  std::uint8_t length;
};

constexpr std::array<OwnSpelling, 38> MakeOwnSpellings() {
  std::array<OwnSpelling, 38> own{};
  for (std::size_t code = 0; code < own.size(); ++code) {
    const TSpelling& s = LatinLetters[code];
    own[code].length = s.length;
    own[code].chars = static_cast<std::uint16_t>(static_cast<unsigned char>(s.chars[0]) |
                                                 (static_cast<unsigned char>(s.chars[1]) << 8));
    own[code].mask = s.length == 2 ? 0xFFFF : s.length == 1 ? 0x00FF : 0;
  }
  return own;
}
constexpr std::array<OwnSpelling, 38> OwnSpellings = MakeOwnSpellings();

// Pairs of one digit run: a digit, then digits and commas.
constexpr bool ContinuesRun(std::uint8_t sign) { return IsDigitSign(sign) || sign == CommaSign; }

void ReversePairs(char* first, char* last) {
  // Every letter byte of a run is 0x80, so reversing the mark bytes reverses the pairs.
  for (char *a = first + 1, *b = last + 1; a < b; a += 2, b -= 2) std::swap(*a, *b);
}

// The state of one call, shared by the step procedures. pos counts from 0. Whether a step
// produced a pair is whether it advanced pos past what "_" and the brackets took.
struct ReaderState {
  const TReaderIndex& index;
  const unsigned char* text;
  std::size_t size;
  char* out;  // next free byte of the result
  std::size_t pos = 0;
  bool bracket_mode = false;
  std::uint8_t letter = 0;
  std::uint8_t mark = 0;
  char* digit_run = nullptr;  // first pair of the digit run being appended, if any

  bool CharRemains() const { return pos < size; }
  bool TwoCharsRemain() const { return pos + 1 < size; }
  bool CharIs(unsigned char c) const { return CharRemains() && text[pos] == c; }
  std::uint16_t TwoCharsAt() const { return static_cast<std::uint16_t>(text[pos] | (text[pos + 1] << 8)); }

  // The lookup of table at pos: two characters before one. Call only while a character remains.
  TReaderMatch Look(ReaderTable table) const {
    return TwoCharsRemain() ? index.AtTwo(table, text[pos], text[pos + 1]) : index.AtLast(table, text[pos]);
  }
  void Advance(std::size_t n) { pos += n; }

  void AppendPair() {
    out[0] = static_cast<char>(LetterByteBase | letter);
    out[1] = static_cast<char>(MarkByteBase | mark);
    out += 2;
  }
  // ReverseDigitRuns, done as the pairs are appended: a run ends at the first pair that is not
  // a digit or a comma.
  void EndDigitRun() {
    if (digit_run == nullptr) return;
    ReversePairs(digit_run, out - 2);
    digit_run = nullptr;
  }
  void AppendSignPair() {
    if (!ContinuesRun(mark)) EndDigitRun();
    if (IsDigitSign(mark) && digit_run == nullptr) digit_run = out;
    AppendPair();
  }
  void AppendLetterPair() {
    EndDigitRun();
    AppendPair();
  }
};

void SkipUnderscore(ReaderState& s) {
  if (s.CharIs('_')) ++s.pos;
}

void SwitchBrackets(ReaderState& s) {
  if (s.CharIs('[')) {
    s.bracket_mode = true;
    ++s.pos;
  } else if (s.CharIs(']')) {
    s.bracket_mode = false;
    ++s.pos;
  }
}

bool MatchSign(ReaderState& s) {
  const TReaderMatch sign = s.Look(ReaderTable::Signs);
  if (!sign.found()) return false;
  s.letter = SignLetter;
  s.mark = sign.code();
  s.Advance(sign.length());
  return true;
}

void MatchLetter(ReaderState& s) {
  const TReaderMatch letter = s.Look(ReaderTable::Letters);  // the carrier alif when none
  s.letter = letter.code();
  s.Advance(letter.length());
  s.mark = 0;
}

// One repetition of the letter's own spelling doubles it. Doubling and the tilde are rare: as
// branches the processor can guess them away, where a branch-free form would make every pair
// wait for the comparison before reading on.
void MatchDoubling(ReaderState& s) {
  const OwnSpelling& own = OwnSpellings[s.letter];
  bool doubled = false;
  if (s.TwoCharsRemain()) [[likely]] {
    doubled = (s.TwoCharsAt() & own.mask) == own.chars;
  } else if (own.length == 1) {
    doubled = s.CharIs(static_cast<unsigned char>(own.chars));
  }
  if (doubled) [[unlikely]] {
    s.mark += DoubledBit;
    s.Advance(own.length);
  }
}

// A long vowel closes the current pair at once and leaves its lengthening letter's pair open;
// otherwise a mark, or the default.
void MatchVowel(ReaderState& s) {
  const TReaderMatch vowel = s.CharRemains() ? s.Look(ReaderTable::Vowels) : TReaderMatch{DefaultMark, 0};
  if (vowel.code() >= LongVowelCode) {
    const TLongVowel& long_vowel = LongVowels[vowel.code() - LongVowelCode];
    s.mark += long_vowel.VowelMark;
    s.AppendLetterPair();
    s.letter = long_vowel.NextLetter;
    s.mark = long_vowel.NextMark;
  } else {
    s.mark += vowel.code();
  }
  s.Advance(vowel.length());
}

void MatchTilde(ReaderState& s) {
  if (s.CharIs('~')) [[unlikely]] {
    s.mark += TildeBit;
    s.Advance(1);
  }
}

void MatchMarks(ReaderState& s) {
  s.mark = 0;
  if (s.letter == Tatweel) return;  // the elongation stroke takes nothing
  MatchDoubling(s);
  if (!s.bracket_mode) MatchVowel(s);
  MatchTilde(s);
}

}  // namespace

void AppendLatinToCodes(std::string_view text, CodeText& out) {
  const std::size_t old_size = out.size();
  // Every pair but the first of a long vowel takes at least one character, and a long vowel
  // takes two for its two pairs: at most one pair per character.
  out.resize(old_size + 2 * text.size());
  ReaderState s{ReaderIndex(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                out.data() + old_size};

  while (s.CharRemains()) {
    SkipUnderscore(s);
    SwitchBrackets(s);
    if (!s.CharRemains()) break;
    const std::size_t start = s.pos;
    if (MatchSign(s)) {
      s.AppendSignPair();
      continue;
    }
    MatchLetter(s);
    MatchMarks(s);
    if (s.pos != start) {
      s.AppendLetterPair();
    } else {
      ++s.pos;  // no rule reads this character
    }
  }
  s.EndDigitRun();
  out.resize(static_cast<std::size_t>(s.out - out.data()));
}

CodeText LatinToCodes(std::string_view text) {
  CodeText codes;
  AppendLatinToCodes(text, codes);
  return codes;
}

void ReverseDigitRuns(CodeText& codes) {
  const std::size_t pairs = PairCount(codes);
  std::size_t i = 0;
  while (i < pairs) {
    if (!IsSignPair(PairAt(codes, i)) || !IsDigitSign(FieldOf(PairAt(codes, i)))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < pairs && IsSignPair(PairAt(codes, i)) && ContinuesRun(FieldOf(PairAt(codes, i)))) ++i;
    ReversePairs(codes.data() + 2 * start, codes.data() + 2 * (i - 1));
  }
}

}  // namespace sulam
