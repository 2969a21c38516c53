// The reader's rules: each step of the transliteration as the rules describe it, one procedure a
// step. The quick steps that take the common cases at speed are in latin_reader_fast.cpp.
#include "translit/latin_reader.h"

#include <cstddef>
#include <string_view>

#include "translit/latin_reader_steps.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam {
namespace reader_steps {
namespace {

void SkipUnderscore(ReaderState& s) {
  if (s.CharIs('_')) ++s.pos;
}

void SwitchBrackets(ReaderState& s) {
  if (s.CharIs('[')) {
    s.bracket_mode = 1;
    ++s.pos;
  } else if (s.CharIs(']')) {
    s.bracket_mode = 0;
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
  const TReaderMatch vowel =
      s.CharRemains() ? s.Look(ReaderTable::Vowels) : TReaderMatch{DefaultMark, 0};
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

bool CarefulStep(ReaderState& s) {
  SkipUnderscore(s);
  SwitchBrackets(s);
  if (!s.CharRemains()) return false;
  const std::size_t start = s.pos;
  if (MatchSign(s)) {
    s.AppendSignPair();
    return true;
  }
  MatchLetter(s);
  MatchMarks(s);
  if (s.pos != start) {
    s.AppendLetterPair();
  } else {
    ++s.pos;  // no rule reads this character
  }
  return true;
}

}  // namespace reader_steps

}  // namespace sulam
