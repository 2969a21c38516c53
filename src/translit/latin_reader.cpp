#include "translit/latin_reader.h"

#include <algorithm>
#include <span>

#include "translit/search_index.h"
#include "translit/search_lists.h"
#include "translit/tables.h"

namespace sulam {
namespace {

// The state of one call, shared by the step procedures. pos counts from 0.
struct ReaderState {
  const TSearchIndex& index;
  std::string_view text;
  char* out;  // next free byte of the result
  std::size_t pos = 0;
  bool bracket_mode = false;
  bool produced = false;
  std::uint8_t letter = 0;
  std::uint8_t mark = 0;

  bool CharRemains() const { return pos < text.size(); }
  bool TwoCharsRemain() const { return pos + 1 < text.size(); }
  unsigned char At(std::size_t k) const { return static_cast<unsigned char>(text[k]); }
  bool CharIs(char c) const { return CharRemains() && text[pos] == c; }

  void Advance(std::size_t n) {
    pos += n;
    produced = true;
  }
  void AppendPair() {
    out[0] = static_cast<char>(LetterByteBase | letter);
    out[1] = static_cast<char>(MarkByteBase | mark);
    out += 2;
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

// Tries the two-character spellings of list at pos, then the one-character ones; on a match
// advances over it and returns its code.
int MatchSpelling(ReaderState& s, SpellingList list) {
  if (s.TwoCharsRemain()) {
    int code = s.index.FindTwo(list, s.At(s.pos), s.At(s.pos + 1));
    if (code >= 0) {
      s.Advance(2);
      return code;
    }
  }
  if (s.CharRemains()) {
    int code = s.index.FindOne(list, s.At(s.pos));
    if (code >= 0) {
      s.Advance(1);
      return code;
    }
  }
  return NotFound;
}

bool MatchSign(ReaderState& s) {
  int code = MatchSpelling(s, SpellingList::Signs);
  if (code < 0) return false;
  s.letter = SignLetter;
  s.mark = static_cast<std::uint8_t>(code);
  return true;
}

void MatchLetter(ReaderState& s) {
  int code = MatchSpelling(s, SpellingList::Letters);
  s.letter = code < 0 ? Alif : static_cast<std::uint8_t>(code);  // the carrier when none
  s.mark = 0;
}

// One repetition of the letter's own spelling doubles it.
void MatchDoubling(ReaderState& s) {
  const TSpelling& own = LatinLetters[s.letter];
  if (own.size() == 2) {
    if (s.TwoCharsRemain() && s.text[s.pos] == own.chars[0] && s.text[s.pos + 1] == own.chars[1]) {
      s.mark += DoubledBit;
      s.Advance(2);
    }
  } else if (own.size() == 1 && s.CharIs(own.chars[0])) {
    s.mark += DoubledBit;
    s.Advance(1);
  }
}

// A long vowel closes the current pair at once and leaves its lengthening letter's pair open.
bool MatchLongVowel(ReaderState& s) {
  if (!s.TwoCharsRemain()) return false;
  int row = s.index.FindTwo(SpellingList::LongVowels, s.At(s.pos), s.At(s.pos + 1));
  if (row < 0) return false;
  const TLongVowel& vowel = LongVowels[static_cast<std::size_t>(row)];
  s.mark += vowel.VowelMark;
  s.AppendPair();
  s.letter = vowel.NextLetter;
  s.mark = vowel.NextMark;
  s.Advance(2);
  return true;
}

void MatchVowel(ReaderState& s) {
  if (MatchLongVowel(s)) return;
  int code = MatchSpelling(s, SpellingList::Marks);
  s.mark += code < 0 ? DefaultMark : static_cast<std::uint8_t>(code);
}

void MatchTilde(ReaderState& s) {
  if (s.CharIs('~')) {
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

bool IsRunSign(CodePair p, bool first) {
  if (!IsSignPair(p)) return false;
  std::uint8_t sign = FieldOf(p);
  return IsDigitSign(sign) || (!first && sign == CommaSign);
}

void ReverseDigitRunsIn(std::span<char> codes) {
  const std::size_t pairs = codes.size() / 2;
  auto pair_at = [&](std::size_t i) {
    return CodePair{static_cast<std::uint8_t>(codes[2 * i]),
                    static_cast<std::uint8_t>(codes[2 * i + 1])};
  };
  std::size_t i = 0;
  while (i < pairs) {
    if (!IsRunSign(pair_at(i), true)) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < pairs && IsRunSign(pair_at(i), false)) ++i;
    // Every letter byte of a run is 0x80, so reversing the mark bytes reverses the pairs.
    for (std::size_t a = start, b = i - 1; a < b; ++a, --b) {
      std::swap(codes[2 * a + 1], codes[2 * b + 1]);
    }
  }
}

}  // namespace

void AppendLatinToCodes(std::string_view text, CodeText& out) {
  const std::size_t old_size = out.size();
  // Every pair but the first of a long vowel takes at least one character, and a long vowel
  // takes two for its two pairs: at most one pair per character.
  out.resize(old_size + 2 * text.size());
  ReaderState s{SearchIndex(), text, out.data() + old_size};
  bool any_digit = false;

  while (s.CharRemains()) {
    s.produced = false;
    SkipUnderscore(s);
    SwitchBrackets(s);
    if (!s.CharRemains()) break;
    if (MatchSign(s)) {
      any_digit |= IsDigitSign(s.mark);
    } else {
      MatchLetter(s);
      MatchMarks(s);
    }
    if (s.produced) {
      s.AppendPair();
    } else {
      ++s.pos;  // no rule reads this character
    }
  }

  out.resize(static_cast<std::size_t>(s.out - out.data()));
  if (any_digit) ReverseDigitRunsIn(std::span<char>(out).subspan(old_size));
}

CodeText LatinToCodes(std::string_view text) {
  CodeText codes;
  AppendLatinToCodes(text, codes);
  return codes;
}

void ReverseDigitRuns(CodeText& codes) { ReverseDigitRunsIn(codes); }

}  // namespace sulam
