// The reader at speed: the quick steps that take the common cases without the rules' branches,
// texts and runs of lines read side by side, and long texts read in pieces. The rules that every
// step follows are in latin_reader.cpp, which the tests hold these to.
#include "translit/latin_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "translit/latin_reader_steps.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam {
namespace {

using reader_steps::CarefulStep;
using reader_steps::OwnSpelling;
using reader_steps::OwnSpellings;
using reader_steps::ReaderState;
using reader_steps::VowelAction;
using reader_steps::VowelActions;
using reader_steps::VowelStep;
using reader_steps::VowelSteps;

// The same step where at least QuickMargin characters remain. The next eight characters are
// read as one word and looked up two at a time; the rare cases ("_", brackets, doubling, the
// tilde) are branches that the processor can guess, and the long vowels, which it cannot, are
// numbers and masks from a table. A long text is read as two halves side by side (ReadInto), so
// that the processor has the other half's step to work on while one waits for its lookups: the
// step does as little as it can rather than waiting as little as it can. (Looking the vowel up
// at every place where it can begin, ahead of the letter, or making the sign or letter choice and
// the doubling branch-free, was measured slower.)
// The quick step reads its word of eight characters and the tilde's place after what it takes:
// at most an underscore and a bracket, a two-character letter twice and a two-character vowel,
// eight characters, so the ninth. All of them must be the text's own.
constexpr std::size_t QuickMargin = 9;

// The next eight characters as one word, with SkipUnderscore and SwitchBrackets worked out on
// it: at most two characters, leaving six in the word. The caller decides whether to take them.
struct StepPrefix {
  std::uint64_t word;
  std::size_t skip;
  unsigned bracket_mode;
};
[[gnu::always_inline]] inline StepPrefix ReadStepPrefix(const ReaderState& s) {
  StepPrefix p{0, 0, s.bracket_mode};
  std::memcpy(&p.word, s.text + s.pos, sizeof p.word);
  if ((p.word & 0xFF) == '_') [[unlikely]] {
    p.word >>= 8;
    p.skip = 1;
  }
  if ((p.word & 0xFF) == '[' || (p.word & 0xFF) == ']') [[unlikely]] {
    p.bracket_mode = (p.word & 0xFF) == '[';
    p.word >>= 8;
    ++p.skip;
  }
  return p;
}

[[gnu::always_inline]] inline void QuickStep(ReaderState& s) {
  static_assert(std::endian::native == std::endian::little);
  const StepPrefix prefix = ReadStepPrefix(s);
  std::uint64_t w = prefix.word;
  s.bracket_mode = prefix.bracket_mode;
  s.pos += prefix.skip;

  const TReaderMatch sign = s.index.AtWord(ReaderTable::Signs, w);
  if (sign.found()) {
    s.letter = SignLetter;
    s.mark = sign.code();
    s.pos += sign.length();
    s.AppendSignPair();
    return;
  }

  const TReaderMatch head = s.index.AtWord(ReaderTable::Letters, w);  // the carrier when no letter
  const unsigned letter = head.code();
  const unsigned length = head.length();
  if (letter == Tatweel) {  // takes nothing
    s.letter = letter;
    s.mark = 0;
    s.pos += length;
    s.AppendLetterPair();
    return;
  }

  TReaderMatch vowel = s.index.AtWord(ReaderTable::Vowels, w >> (8 * length));
  unsigned mark = 0;
  std::size_t used = length;
  const OwnSpelling& own = OwnSpellings[letter];
  if (((w >> (8 * length)) & own.mask) == own.chars) [[unlikely]] {  // doubled
    mark = DoubledBit;
    used += own.length;
    vowel = s.index.AtWord(ReaderTable::Vowels, w >> (8 * used));
  }
  if (prefix.bracket_mode) [[unlikely]]
    vowel = TReaderMatch{};  // no vowel step, no default mark
  used += vowel.length();
  bool tilde = false;
  if (s.text[s.pos + used] == '~') [[unlikely]] {  // as a branch: the next step need not wait
    tilde = true;
    ++used;
  }
  if (used == 0) {
    ++s.pos;  // no rule reads this character
    return;
  }

  // Long vowels are too frequent and too irregular for the processor to guess: the pair that a
  // long vowel closes is written either way and kept only for a long vowel.
  const VowelAction& action = VowelActions[vowel.code()];
  s.EndDigitRun();
  // Both pairs in one store: the pair read, then the long vowel's letter; the first is the one
  // kept when there is no long vowel, and the tilde goes on the last pair kept. The bytes past the
  // pairs kept lie inside the room made for the result and are written over by the next step.
  const unsigned goes_on = action.goes_on;
  const unsigned own_mark = mark + action.add;
  const unsigned tilde_bit = tilde ? TildeBit : 0u;
  const unsigned next_pair =
      (LetterByteBase | action.next_letter) | (MarkByteBase | (action.next_mark + tilde_bit)) << 8;
  const unsigned first_pair = (LetterByteBase | StoredLetter(letter)) |
                              (MarkByteBase | (own_mark + (tilde_bit & goes_on))) << 8;
  const std::uint32_t pairs = first_pair | next_pair << 16;
  std::memcpy(s.out, &pairs, sizeof pairs);
  s.out += 2 + action.closed_bytes;
  s.pos += used;
}

// The quick step where no number is being read and none begins: a sign then goes the way of a
// letter, which takes no marks, so that the step takes no branch between the two (where words
// end is too irregular for the processor to guess).
[[gnu::always_inline]] inline void CommonStep(ReaderState& s) {
  const StepPrefix prefix = ReadStepPrefix(s);
  const std::uint64_t w = prefix.word;
  const unsigned heads = s.index.HeadsAtWord(w);
  if (heads >= StepHead::Careful || s.digit_run != nullptr) [[unlikely]] {
    QuickStep(s);  // the step again from its start, with the numbers' bookkeeping
    return;
  }
  s.bracket_mode = prefix.bracket_mode;
  s.pos += prefix.skip;

  const unsigned length = heads >> StepHead::LengthShift;
  const bool takes_marks = (heads & StepHead::TakesMarksBit) != 0;
  const std::uint64_t rest = w >> (8 * length);
  TReaderMatch vowel = s.index.AtWord(ReaderTable::Vowels, rest);
  unsigned doubled = 0;
  std::size_t used = length;
  const OwnSpelling& own = OwnSpellings[heads & StepHead::CodeMask];
  if ((rest & own.mask) == own.chars) [[unlikely]] {
    doubled = DoubledBit << 8;
    used += own.length;
    vowel = s.index.AtWord(ReaderTable::Vowels, w >> (8 * used));
  }
  if (prefix.bracket_mode) [[unlikely]]
    vowel = TReaderMatch{};  // no vowel step, no default mark
  vowel.bits &= static_cast<std::uint8_t>(0u - static_cast<unsigned>(takes_marks));
  used += vowel.length();
  bool tilde = false;
  if ((s.text[s.pos + used] == '~') & takes_marks) [[unlikely]] {
    tilde = true;
    ++used;
  }
  if (used == 0) [[unlikely]] {
    ++s.pos;  // no rule reads this character
    return;
  }

  // The bits of the two pairs never overlap: the head's, the doubling's, the vowel's and the
  // tilde's are ORed together.
  const VowelStep& step = VowelSteps[vowel.code()];
  const std::uint32_t pairs = step.pairs | (heads & StepHead::PairMask) | doubled |
                              (tilde ? std::uint32_t{TildeBit} << step.tilde_shift : 0u);
  std::memcpy(s.out, &pairs, sizeof pairs);
  s.out += 2 + step.closed_bytes;
  s.pos += used;
}

// The quick step reads past the end of what it is given: the text's last few characters are
// read from a copy followed by zero bytes. No spelling contains a zero byte, so at the end every
// lookup finds what it finds where no character remains, and the last steps need no other way.
constexpr bool NoSpellingHasAZero() {
  auto zero = [](const TSpelling& s) { return s.view().find('\0') != std::string_view::npos; };
  for (const TSpelling& s : LatinLetters)
    if (zero(s)) return false;
  for (const TSpelling& s : LatinMarks)
    if (zero(s)) return false;
  for (const TSpelling& s : LatinSigns)
    if (zero(s)) return false;
  for (const TLongVowel& v : LongVowels)
    if (zero(v.Spelling)) return false;
  return !zero(MarkedTatweelSpelling);
}
static_assert(NoSpellingHasAZero(), "the end of the text is read as zero bytes");

// A step writes at most this many bytes beyond the two per character that it takes.
constexpr std::size_t StoreSlack = 2;

// The steps of the last characters (fewer than QuickMargin), from the padded copy.
void QuickTail(ReaderState& s) {
  const std::size_t rest = s.size - s.pos;
  unsigned char padded[2 * QuickMargin] = {};
  std::memcpy(padded, s.text + s.pos, rest);
  const unsigned char* const text = s.text;
  const std::size_t start = s.pos;
  s.text = padded;
  s.size = rest;
  s.pos = 0;
  while (s.pos < s.size) CommonStep(s);
  s.text = text;
  s.size += start;
  s.pos = s.size;
}

// Reads the rest of the text up to s.size.
void ReadRest(ReaderState& s, bool quick) {
  if (quick) {
    while (s.pos + QuickMargin <= s.size) CommonStep(s);
    if (s.pos < s.size) QuickTail(s);
  }
  while (CarefulStep(s)) {
  }
  s.EndDigitRun();
}

// A text of a line or more is read as two halves at once, cut just after a space near its middle:
// each step waits for the one before it, but the two halves' steps do not wait for each other, so
// the processor takes them side by side. A space is always a step of its own, a sign that no other
// spelling contains, so a step begins right after it and only bracket mode goes on across it.
// The second half is read as if bracket mode were off there; when the first half ends with it on,
// the second half is read again after the first.
constexpr std::size_t TwoHalvesFrom = 64;  // characters: a line of 80 already gains

constexpr bool OnlyTheSpaceHasASpace() {
  auto spaced = [](const TSpelling& s) { return s.view().find(' ') != std::string_view::npos; };
  for (const TSpelling& s : LatinLetters)
    if (spaced(s)) return false;
  for (const TSpelling& s : LatinMarks)
    if (spaced(s)) return false;
  for (const TLongVowel& v : LongVowels)
    if (spaced(v.Spelling)) return false;
  for (std::size_t code = 0; code < LatinSigns.size(); ++code) {
    if (spaced(LatinSigns[code]) && !(code == SpaceSign && LatinSigns[code].view() == " "))
      return false;
  }
  return true;
}
static_assert(OnlyTheSpaceHasASpace(), "a long text is cut in two after a space");

// Where the second half begins, or 0 for no cut.
std::size_t Cut(std::string_view text) {
  const std::size_t space = text.find(' ', text.size() / 2);
  if (space == std::string_view::npos || text.size() - space < TwoHalvesFrom / 4) return 0;
  return space + 1;
}

// A short text (a line) is read from a copy in which each half is followed by zero bytes, so
// that every step of both halves is a quick one and the halves go side by side to their ends.
constexpr std::size_t PaddedUpTo = 1024;
constexpr std::size_t Padding = 2 * QuickMargin;

// Reads a text of at most PaddedUpTo characters into start, which has room for two bytes per
// character and twice StoreSlack; returns the end of what it wrote.
char* ReadPadded(std::string_view text, char* start) {
  const std::size_t cut = text.size() >= TwoHalvesFrom ? Cut(text) : 0;
  unsigned char copy[PaddedUpTo + 2 * Padding];  // only what is copied and zeroed is read
  const std::size_t rest = text.size() - cut;
  unsigned char* const second_text = copy + cut + Padding;
  std::memcpy(copy, text.data(), cut);
  std::memset(copy + cut, 0, Padding);
  std::memcpy(second_text, text.data() + cut, rest);
  std::memset(second_text + rest, 0, Padding);
  ReaderState second{ReaderIndex(), second_text, rest, start + 2 * cut + StoreSlack};
  if (cut == 0) {
    second.out = start;
    while (second.pos < second.size) CommonStep(second);
    second.EndDigitRun();
    return second.out;
  }
  ReaderState first{ReaderIndex(), copy, cut, start};
  char* const second_start = second.out;
  while (first.pos < first.size && second.pos < second.size) {
    CommonStep(first);
    CommonStep(second);
  }
  while (first.pos < first.size) CommonStep(first);
  first.EndDigitRun();
  if (first.bracket_mode != 0) {  // the second half again, going on from the first
    first.text = second_text;
    first.size = rest;
    first.pos = 0;
    while (first.pos < first.size) CommonStep(first);
    first.EndDigitRun();
    return first.out;
  }
  while (second.pos < second.size) CommonStep(second);
  second.EndDigitRun();
  const auto second_size = static_cast<std::size_t>(second.out - second_start);
  std::memmove(first.out, second_start, second_size);
  return first.out + second_size;
}

// Every pair but the first of a long vowel takes at least one character, and a long vowel takes
// two for its two pairs: at most one pair per character, and the steps' stores beyond it.
constexpr std::size_t RoomFor(std::size_t characters) { return 2 * characters + 2 * StoreSlack; }

// Reads text into start, which has RoomFor(text.size()) bytes; returns the end of what it wrote.
char* ReadAt(std::string_view text, char* start, bool quick) {
  const auto* chars = reinterpret_cast<const unsigned char*>(text.data());
  if (quick && text.size() <= PaddedUpTo) return ReadPadded(text, start);
  const std::size_t cut = quick && text.size() >= TwoHalvesFrom ? Cut(text) : 0;
  if (cut == 0) {
    ReaderState s{ReaderIndex(), chars, text.size(), start};
    ReadRest(s, quick);
    return s.out;
  }
  ReaderState first{ReaderIndex(), chars, cut, start};
  char* const second_start =
      start + 2 * cut + StoreSlack;  // beyond anything the first half can write
  ReaderState second{ReaderIndex(), chars, text.size(), second_start};
  second.pos = cut;
  while (first.pos + QuickMargin <= first.size && second.pos + QuickMargin <= second.size) {
    CommonStep(first);
    CommonStep(second);
  }
  ReadRest(first, quick);
  if (first.bracket_mode != 0) {
    first.size = text.size();  // the second half again, going on from the first
    ReadRest(first, quick);
    return first.out;
  }
  ReadRest(second, quick);
  const auto second_size = static_cast<std::size_t>(second.out - second_start);
  std::memmove(first.out, second_start, second_size);
  return first.out + second_size;
}

void ReadInto(std::string_view text, CodeText& out, bool quick) {
  const std::size_t old_size = out.size();
  out.resize(old_size + RoomFor(text.size()));
  char* const end = ReadAt(text, out.data() + old_size, quick);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Many lines are read straight from the text, each as if it were all there is: a line's last
// steps look past its end at the LF and the next line, which no spelling contains any part of
// the way a zero byte would not, so they find what they would find at the end of the text.
constexpr bool NoSpellingHas(char c) {
  auto has = [c](const TSpelling& s) { return s.view().find(c) != std::string_view::npos; };
  for (const TSpelling& s : LatinLetters)
    if (has(s)) return false;
  for (const TSpelling& s : LatinMarks)
    if (has(s)) return false;
  for (const TSpelling& s : LatinSigns)
    if (has(s)) return false;
  for (const TLongVowel& v : LongVowels)
    if (has(v.Spelling)) return false;
  return !has(MarkedTatweelSpelling);
}
static_assert(NoSpellingHas('\n'), "a line's steps end at its LF");
// A CR before the LF is no part of its line; read as a character that no rule reads, it adds
// nothing and changes nothing.
static_assert(NoSpellingHas('\r'), "a CR before an LF is read as nothing");

// One of two runs of lines read side by side: its steps go on from line to line, so that the
// two runs' steps, which never wait for each other, fill the processor as the halves of a long
// text do.
class LineRun {
 public:
  // Reads the lines of text[begin, end) into out, with room for all of them; text is the whole
  // text, whose characters past end may be looked at.
  LineRun(std::string_view text, std::size_t begin, std::size_t end, char* out)
      : s_{ReaderIndex(), reinterpret_cast<const unsigned char*>(text.data()), begin, out},
        whole_(text.size()),
        end_(end),
        next_(begin) {
    s_.pos = begin;  // no line open yet
  }

  // Whether a step of the current line is left to take; if not, goes on to the next line that
  // has one, reading on its own every line that the quick steps cannot read from the text.
  bool StepsLeft(std::vector<char*>& line_ends) {
    while (s_.pos >= s_.size) {
      if (open_) EndLine(line_ends);
      if (next_ >= end_) return false;
      OpenLine();
      if (s_.size - s_.pos > PaddedUpTo || s_.size + QuickMargin > whole_) {
        s_.out = ReadAt(Text().substr(s_.pos, s_.size - s_.pos), s_.out, true);
        s_.pos = s_.size;
      }
    }
    return true;
  }
  void Step() { CommonStep(s_); }
  // Steps both runs to the end of the current line of one of them.
  static void StepBoth(LineRun& a, LineRun& b) {
    while (a.s_.pos < a.s_.size && b.s_.pos < b.s_.size) {
      CommonStep(a.s_);
      CommonStep(b.s_);
    }
  }
  char* Out() const { return s_.out; }

 private:
  std::string_view Text() const { return {reinterpret_cast<const char*>(s_.text), whole_}; }
  void OpenLine() {
    const std::size_t lf = Text().find('\n', next_);
    s_.pos = next_;
    s_.size = lf == std::string_view::npos || lf >= end_ ? end_ : lf;
    next_ = s_.size + 1;
    open_ = true;
  }
  void EndLine(std::vector<char*>& line_ends) {
    s_.EndDigitRun();
    s_.bracket_mode = 0;
    s_.marks_end = nullptr;  // the next line's marks are a run of their own
    line_ends.push_back(s_.out);
    open_ = false;
  }

  ReaderState s_;
  std::size_t whole_;
  std::size_t end_;   // of the run's lines
  std::size_t next_;  // where the next line begins
  bool open_ = false;
};

// Where the second run of lines begins: after the first LF from the middle on, or at the end.
std::size_t LinesCut(std::string_view text) {
  const std::size_t lf = text.find('\n', text.size() / 2);
  return lf == std::string_view::npos ? text.size() : lf + 1;
}

// Reads text into out, going on from what carry holds. A piece is read only as far as a quick
// step can go: such a step looks at no more than QuickMargin characters, so what it reads it
// reads as in the whole text. Returns how many characters were read.
std::size_t ReadCarried(std::string_view text, CodeText& out, bool piece, LatinReaderCarry& carry) {
  constexpr std::size_t None = std::string_view::npos;
  const std::size_t old_size = out.size();
  out.resize(old_size + RoomFor(text.size()));
  ReaderState s{ReaderIndex(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                out.data() + old_size};
  s.bracket_mode = carry.bracket_mode;
  if (carry.open_number != None) s.digit_run = out.data() + carry.open_number;
  if (carry.separator != None) s.separator = out.data() + carry.separator;
  if (carry.further_marks != 0) {
    s.marks_end = s.out;
    s.marks_in_run = carry.further_marks;
  }
  if (piece) {
    while (s.pos + QuickMargin <= s.size) CommonStep(s);
    const auto offset = [&](const char* p) {
      return p == nullptr ? None : static_cast<std::size_t>(p - out.data());
    };
    carry = {s.bracket_mode != 0, offset(s.digit_run), offset(s.separator),
             s.marks_end == s.out ? s.marks_in_run : 0};
  } else {
    ReadRest(s, true);
    carry = {};
  }
  out.resize(static_cast<std::size_t>(s.out - out.data()));
  return s.pos;
}

}  // namespace

void AppendLatinToCodes(std::string_view text, CodeText& out) { ReadInto(text, out, true); }

void AppendLatinLinesToCodes(std::string_view lines, CodeText& out,
                             std::vector<std::size_t>& line_ends) {
  const std::size_t old_size = out.size();
  const std::size_t cut = LinesCut(lines);
  out.resize(old_size + RoomFor(cut) + RoomFor(lines.size() - cut));
  char* const start = out.data() + old_size;
  char* const second_start = start + RoomFor(cut);
  LineRun first(lines, 0, cut, start);
  LineRun second(lines, cut, lines.size(), second_start);
  std::vector<char*> first_ends;
  std::vector<char*> second_ends;
  while (first.StepsLeft(first_ends) && second.StepsLeft(second_ends)) {
    LineRun::StepBoth(first, second);
  }
  while (first.StepsLeft(first_ends)) first.Step();
  while (second.StepsLeft(second_ends)) second.Step();
  const auto second_size = static_cast<std::size_t>(second.Out() - second_start);
  std::memmove(first.Out(), second_start, second_size);
  const auto shift = static_cast<std::size_t>(second_start - first.Out());
  for (char* end : first_ends) line_ends.push_back(static_cast<std::size_t>(end - out.data()));
  for (char* end : second_ends)
    line_ends.push_back(static_cast<std::size_t>(end - out.data()) - shift);
  out.resize(static_cast<std::size_t>(first.Out() - out.data()) + second_size);
}

std::size_t AppendLatinPiece(std::string_view piece, CodeText& out, LatinReaderCarry& carry) {
  return ReadCarried(piece, out, true, carry);
}

void AppendLatinEnd(std::string_view piece, CodeText& out, LatinReaderCarry& carry) {
  ReadCarried(piece, out, false, carry);
}

CodeText LatinToCodesStepByStep(std::string_view text) {
  CodeText codes;
  ReadInto(text, codes, false);
  return codes;
}

CodeText LatinToCodes(std::string_view text) {
  CodeText codes;
  AppendLatinToCodes(text, codes);
  return codes;
}

}  // namespace sulam
