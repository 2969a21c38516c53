// The one-pass rewriting of typed Latin. Each step reads what the reader's quick step reads (a
// sign, or a letter with its doubling and vowel, in two lookups of the reader's index) and
// writes what the writer's shortcut writes for the pairs it makes (a table of step texts made
// from the writer's table of pairs, and the writer's decision table), keeping only the writer's
// state between steps: no letter codes are stored, and numbers, which the reader reverses and the
// writer reverses back, are written as typed. Whatever the quick step does not take (a vowel or
// tilde without a letter, a further mark, "^#", a character no rule reads, the last characters of
// the text) is read by the reader's own careful step, and its pairs written by the same writer's
// step.
#include "translit/latin_rewriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "translit/latin_reader_steps.h"
#include "translit/latin_writer_table.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam {
namespace {

using reader_steps::CarefulStep;
using reader_steps::OwnSpelling;
using reader_steps::OwnSpellings;
using reader_steps::ReaderState;
using reader_steps::VowelStep;
using reader_steps::VowelSteps;
using writer_table::DecisionRowBits;
using writer_table::Decisions;
using writer_table::FastPairs;
using writer_table::Keys;
using writer_table::LongVowelEnds;

// The quick step reads eight characters as one word and the tilde's place after what it takes
// (an underscore and a bracket, a two-character letter twice and a two-character vowel: the
// ninth), all of them the text's own, as the reader's quick step does.
constexpr std::size_t QuickMargin = 9;

// Runs of lines rewritten side by side (LineRun::StepAll steps this many).
constexpr std::size_t RunsSideBySide = 2;

// A long vowel's second pair is always written as that long vowel's end: the quick step writes
// it so without asking the decision table, for every letter and doubling that can go before.
constexpr bool LongVowelEndsAreTheReadersRows() {
  for (std::size_t row = 0; row < LongVowels.size(); ++row) {
    const TLongVowel& v = LongVowels[row];
    const std::uint8_t next = Keys.current[v.NextLetter][v.NextMark];
    for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
      for (const unsigned doubled : {0u, unsigned{DoubledBit}}) {
        const std::uint8_t before = Keys.previous[letter][v.VowelMark + doubled];
        if ((Decisions[before][next] & DecisionRowBits) != row + 1) return false;
      }
    }
  }
  return true;
}
static_assert(LongVowelEndsAreTheReadersRows(), "a long vowel read is written as that long vowel");

// For each vowel code of the reader's index: the long vowel row + 1 whose end the step writes
// after its first pair, or 0 for none.
constexpr std::array<std::uint8_t, VowelSteps.size()> MakeLongVowelEndRows() {
  std::array<std::uint8_t, VowelSteps.size()> rows{};
  for (std::size_t row = 0; row < LongVowels.size(); ++row)
    rows[LongVowelCode + row] = static_cast<std::uint8_t>(row + 1);
  return rows;
}
constexpr auto LongVowelEndRows = MakeLongVowelEndRows();

// The writer's state and what the reader carries from step to step, in one word, so that a run's
// whole state is four registers: the key of the letter pair written last (0: none, or a sign),
// the writer's bracket mode, the reader's, and how many further marks end what was read, when
// further marks end it (their run is counted: a letter keeps MaxFurtherMarksOfALetter).
constexpr unsigned PreviousMask = 0xFF;
constexpr unsigned WriterBracketShift = 8;
constexpr unsigned ReaderBracketBit = 1u << 9;
constexpr unsigned MarksShift = 10;
constexpr unsigned MarksMask = ~0u << MarksShift;
static_assert(MaxFurtherMarksOfALetter < (1u << (32 - MarksShift)));

// One run of text being rewritten.
struct Rewriting {
  const unsigned char* at;     // the next character
  const unsigned char* quick;  // quick steps begin before this: in the line, QuickMargin left
  char* out;                   // the next free byte
  unsigned state;
};

// The writer's shortcut for one pair: what the decision table puts in front of its text (a
// separator, a bracket), or the end of a long vowel in place of it.
[[gnu::always_inline]] inline void WritePair(Rewriting& r, const writer_table::FastPair& pair,
                                             unsigned field) {
  const unsigned decision = Decisions[r.state & PreviousMask][pair.current];
  const unsigned row = decision & DecisionRowBits;
  if (row != 0) [[unlikely]] {  // no bracket or separator goes in front
    const auto& body = LongVowelEnds.bodies[row][(field & TildeBit) != 0];
    std::memcpy(r.out, body.chars, sizeof body.chars);
    r.out += body.length;
    r.state = (r.state & ~PreviousMask) | LongVowelEnds.previous[row][field];
    return;
  }
  const unsigned mode = (r.state >> WriterBracketShift) & 1;
  const unsigned front = decision >> (writer_table::FrontBitsAt + 2 * mode);
  const unsigned separator = front & writer_table::SeparatorInFront;
  const unsigned switches = (front & writer_table::BracketInFront) >> 1;
  const unsigned new_mode = mode ^ switches;
  *r.out = '_';
  r.out += separator;
  *r.out = static_cast<char>(']' - 2 * new_mode);  // "[" when it opens
  r.out += switches;
  std::memcpy(r.out, pair.chars, sizeof pair.chars);
  r.out += pair.length;
  r.state = (r.state & ReaderBracketBit) | new_mode << WriterBracketShift | pair.previous;
}

// The reader's careful step up to the line's end, and what the writer writes of its pairs. A
// number's digits come one pair at a time, in the order typed, and are written so: none is held
// back to be reversed. Takes and gives the state by value, so that the callers' states stay in
// registers: a state that is reached through a pointer is read again after every character
// written.
[[gnu::noinline]] Rewriting CarefulRewriteStep(Rewriting r, const unsigned char* line_end) {
  char pairs[8];
  ReaderState s{ReaderIndex(), r.at, static_cast<std::size_t>(line_end - r.at), pairs};
  s.bracket_mode = (r.state & ReaderBracketBit) != 0 ? 1 : 0;
  if (const unsigned marks = r.state >> MarksShift; marks != 0) {  // a run of them goes on
    s.marks_end = s.out;
    s.marks_in_run = marks;
  }
  CarefulStep(s);
  r.at += s.pos;
  r.state = (r.state & ~ReaderBracketBit) | (s.bracket_mode != 0 ? ReaderBracketBit : 0);
  for (const char* p = pairs; p < s.out; p += 2) {
    const unsigned field = static_cast<unsigned char>(p[1]) & FieldMask;
    WritePair(r, FastPairs[static_cast<unsigned char>(p[0]) & 0x7F][field], field);
  }
  const auto marks = s.marks_end == s.out ? static_cast<unsigned>(s.marks_in_run) : 0u;
  r.state = (r.state & ~MarksMask) | marks << MarksShift;
  return r;
}

// What a quick step writes for the commonest steps, a sign or a letter without a tilde, looked up
// at once by what the step read: the first pair's text as the writer's shortcut
// has it, followed by its long vowel's end if it has one (a long vowel's end never has anything
// in front), the writer's key of the first pair, and the key the writer is left with.
struct alignas(16) StepText {
  char chars[8] = {};
  std::uint8_t length = 0;
  std::uint8_t current = 0;
  std::uint8_t previous = 0;
};
// Rows: letter codes, then FirstSignRow + sign code. Columns: the codes of the reader's vowel
// table (a sign and the plain elongation stroke take code 0), then the same for a doubled letter.
constexpr std::size_t FirstSignRow = 64;
constexpr std::size_t VowelColumns = 32;
constexpr std::size_t DoubledColumns = VowelColumns;  // added to the column of a doubled letter
static_assert(VowelSteps.size() <= VowelColumns && LetterCount <= FirstSignRow);
using StepTextTable = std::array<std::array<StepText, 2 * VowelColumns>, FirstSignRow + 64>;
constexpr StepTextTable MakeStepTexts() {
  StepTextTable texts{};
  auto copy = [](StepText& text, const char* chars, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) {
      if (text.length == sizeof text.chars) throw "a step's text is longer than StepText holds";
      text.chars[text.length++] = chars[k];
    }
  };
  for (std::size_t sign = 0; sign < SignCount; ++sign) {
    const writer_table::FastPair& pair = FastPairs[SignLetter][sign];
    StepText& text = texts[FirstSignRow + sign][0];
    copy(text, pair.chars, pair.length);
    text.current = pair.current;
    text.previous = pair.previous;
  }
  for (std::size_t letter = 1; letter < LetterCount; ++letter) {
    for (std::size_t column = 0; column < 2 * VowelColumns; ++column) {
      const std::size_t code = column % VowelColumns;
      if (code >= VowelSteps.size()) continue;
      const unsigned doubled = column >= DoubledColumns ? DoubledBit : 0u;
      const unsigned field = ((VowelSteps[code].pairs >> 8) & FieldMask) | doubled;
      const writer_table::FastPair& pair = FastPairs[letter][field];
      StepText& text = texts[letter][column];
      copy(text, pair.chars, pair.length);
      text.current = pair.current;
      text.previous = pair.previous;
      if (const unsigned row = LongVowelEndRows[code]; row != 0) {
        const auto& end = LongVowelEnds.bodies[row][0];
        copy(text, end.chars, end.length);
        text.previous = LongVowelEnds.previous[row][(VowelSteps[code].pairs >> 24) & FieldMask];
      }
    }
  }
  return texts;
}
constexpr StepTextTable StepTexts = MakeStepTexts();

// What goes in front of a pair by a decision of the writer's table and the writer's bracket
// mode: a separator or a bracket (never both), and the bracket mode after it.
struct Front {
  char chars[2] = {};
  std::uint8_t length = 0;
  std::uint8_t mode = 0;
};
using FrontTable = std::array<std::array<Front, 2>, 256>;
constexpr FrontTable MakeFronts() {
  FrontTable fronts{};
  for (unsigned decision = 0; decision < 256; ++decision) {
    for (unsigned mode = 0; mode < 2; ++mode) {
      const unsigned front = decision >> (writer_table::FrontBitsAt + 2 * mode);
      const bool separator = (front & writer_table::SeparatorInFront) != 0;
      const bool switches = (front & writer_table::BracketInFront) != 0;
      Front& f = fronts[decision][mode];
      f.mode = static_cast<std::uint8_t>(mode ^ (switches ? 1 : 0));
      if (separator) f.chars[f.length++] = '_';
      if (switches) f.chars[f.length++] = f.mode != 0 ? '[' : ']';
    }
  }
  return fronts;
}
constexpr FrontTable Fronts = MakeFronts();

// A step that StepTexts does not hold (a tilde, or a first pair that ends a long
// vowel begun before it): its first pair and its long vowel's end as the writer's shortcut
// writes them.
[[gnu::noinline]] Rewriting WriteStepPairs(Rewriting r, unsigned letter, unsigned field,
                                           unsigned row, unsigned tilde, unsigned end_field) {
  WritePair(r, FastPairs[letter][field], field);
  if (row != 0) {
    const auto& end_body = LongVowelEnds.bodies[row][tilde];
    std::memcpy(r.out, end_body.chars, sizeof end_body.chars);
    r.out += end_body.length;
    r.state = (r.state & ~PreviousMask) | LongVowelEnds.previous[row][end_field];
  }
  return r;
}

// A step where at least QuickMargin characters remain in the text, as the reader's quick step
// reads it: an underscore and a bracket in front, then a sign, a digit, or a letter of one or two
// characters with its doubling, vowel and tilde. A step that begins with no sign or letter (a
// vowel or tilde on the carrier, a character no rule reads), with a further mark or with "^#" is
// left to the careful step, which is given the line's end.
[[gnu::always_inline]] inline void RewriteStep(Rewriting& r, const TReaderIndex& index,
                                               const unsigned char* line_end) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word;
  std::memcpy(&word, r.at, sizeof word);
  std::size_t used = 0;
  unsigned brackets = r.state & ReaderBracketBit;
  unsigned heads = index.HeadsAtWord(word);
  unsigned length = heads >> StepHead::LengthShift;
  if (length - 1 > 1) [[unlikely]] {
    // An underscore and a bracket, which no spelling begins with, are read first.
    if ((word & 0xFF) == '_') {
      word >>= 8;
      used = 1;
    }
    if ((word & 0xFF) == '[' || (word & 0xFF) == ']') {
      brackets = (word & 0xFF) == '[' ? ReaderBracketBit : 0;
      word >>= 8;
      ++used;
    }
    heads = index.HeadsAtWord(word);
    length = heads >> StepHead::LengthShift;
    if (length - 1 > 1) {
      // A digit is a sign like any other here: numbers are written as typed. A further mark,
      // whose run is counted, is the careful step's.
      if (length != 3 || (heads & StepHead::CodeMask) != SignLetter ||
          !IsDigitSign(static_cast<std::uint8_t>((heads >> 8) & StepHead::CodeMask))) {
        r = CarefulRewriteStep(r, line_end);
        return;
      }
      length = 1;
    }
  }
  r.state = (r.state & ~(ReaderBracketBit | MarksMask)) | brackets;  // what it reads ends a run
  const bool takes_marks = (heads & StepHead::TakesMarksBit) != 0;
  const std::uint64_t rest = word >> (8 * length);
  TReaderMatch vowel = index.AtWord(ReaderTable::Vowels, rest);
  unsigned doubled = 0;
  std::size_t taken = length;
  const unsigned letter = heads & StepHead::CodeMask;
  const OwnSpelling& own = OwnSpellings[letter];
  if ((rest & own.mask) == own.chars) [[unlikely]] {
    doubled = DoubledBit;
    taken += own.length;
    vowel = index.AtWord(ReaderTable::Vowels, word >> (8 * taken));
  }
  if (brackets != 0) [[unlikely]]
    vowel = TReaderMatch{};  // no vowel step, no default mark
  vowel.bits &= static_cast<std::uint8_t>(0u - static_cast<unsigned>(takes_marks));
  used += taken + vowel.length();
  const unsigned tilde = (r.at[used] == '~') & takes_marks;
  used += tilde;
  r.at += used;

  // A sign's row: its code after the letters'.
  const unsigned row =
      letter != SignLetter ? letter : FirstSignRow + ((heads >> 8) & StepHead::CodeMask);
  const StepText& text = StepTexts[row][vowel.code() + (doubled != 0 ? DoubledColumns : 0)];
  const unsigned decision = Decisions[r.state & PreviousMask][text.current];
  if (((decision & DecisionRowBits) | tilde) != 0) [[unlikely]] {
    const unsigned long_row = LongVowelEndRows[vowel.code()];
    const VowelStep& step = VowelSteps[vowel.code()];
    const unsigned field = (((step.pairs | heads) >> 8) & FieldMask) | doubled |
                           (long_row == 0 && tilde != 0 ? unsigned{TildeBit} : 0u);
    const unsigned end_field = ((step.pairs >> 24) & FieldMask) | (tilde != 0 ? TildeBit : 0u);
    r = WriteStepPairs(r, letter, field, long_row, tilde, end_field);
    return;
  }
  const Front& front = Fronts[decision][(r.state >> WriterBracketShift) & 1];
  std::memcpy(r.out, front.chars, sizeof front.chars);
  r.out += front.length;
  std::memcpy(r.out, text.chars, sizeof text.chars);
  r.out += text.length;
  r.state =
      (r.state & ReaderBracketBit) | unsigned{front.mode} << WriterBracketShift | text.previous;
}

// A line of text being rewritten, and where quick steps may go in it.
struct Line {
  const unsigned char* end;
  const unsigned char* quick;
};
// A line from begin to end in a text that ends at text_end: quick steps begin before the line's
// end where QuickMargin characters of the text remain.
Line LineAt(const unsigned char* begin, const unsigned char* end, const unsigned char* text_end) {
  const unsigned char* const last = text_end - begin >= static_cast<std::ptrdiff_t>(QuickMargin)
                                        ? text_end - (QuickMargin - 1)
                                        : begin;
  return {end, std::min(end, last)};
}

// Rewrites the rest of a line.
void RewriteRest(Rewriting& r, const TReaderIndex& index, const unsigned char* line_end) {
  while (r.at < r.quick) RewriteStep(r, index, line_end);
  while (r.at < line_end) r = CarefulRewriteStep(r, line_end);
}

// What a text of this many characters can take. A pair's text is what was typed for it, and at
// most a separator or bracket in front and the carrier's spelling where a vowel or tilde that
// follows no letter takes it; every pair takes at least one character: at most three characters
// for each. The long vowel's end writes what was typed. And the whole blocks that are copied.
constexpr std::size_t RoomFor(std::size_t characters) {
  return 3 * characters + 2 * sizeof(writer_table::FastPair::chars);
}

// One of the runs of lines rewritten side by side. A step waits for the one before it (where
// the text goes on depends on what the step found), but steps of different runs never wait for
// each other, so the processor takes one of each at once. A run's steps go on from line to line.
class LineRun {
 public:
  LineRun() = default;
  LineRun(std::string_view text, std::size_t begin, std::size_t end, char* out)
      : text_(reinterpret_cast<const unsigned char*>(text.data())),
        text_end_(text_ + text.size()),
        r_{text_ + begin, text_ + begin, out, 0},
        line_end_(text_ + begin),
        end_(text_ + end),
        next_(text_ + begin) {}

  // Whether a quick step of the current line is left to take; if not, ends the line and opens
  // the next one that has one, rewriting on the way whatever the quick steps cannot take.
  bool StepsLeft(const TReaderIndex& index) {
    while (r_.at >= r_.quick) {
      if (open_) {
        RewriteRest(r_, index, line_end_);
        *r_.out++ = '\n';
        open_ = false;
      }
      if (next_ >= end_) return false;
      OpenLine();
    }
    return true;
  }
  // Steps the runs side by side until the current line of one of them ends. The states are
  // copied into variables of their own, which the compiler keeps in registers or spills where it
  // likes; through the runs, it would read them again after every character written.
  static void StepAll(std::span<LineRun, RunsSideBySide> runs, const TReaderIndex& index) {
    if constexpr (RunsSideBySide == 1) {
      Rewriting a = runs[0].r_;
      const unsigned char* const a_end = runs[0].line_end_;
      while (a.at < a.quick) RewriteStep(a, index, a_end);
      runs[0].r_ = a;
    } else if constexpr (RunsSideBySide == 2) {
      Rewriting a = runs[0].r_, b = runs[1].r_;
      const unsigned char* const a_end = runs[0].line_end_;
      const unsigned char* const b_end = runs[1].line_end_;
      while (a.at < a.quick && b.at < b.quick) {
        RewriteStep(a, index, a_end);
        RewriteStep(b, index, b_end);
      }
      runs[0].r_ = a;
      runs[1].r_ = b;
    } else {
      // three
      Rewriting a = runs[0].r_, b = runs[1].r_, c = runs[2].r_;
      const unsigned char* const a_end = runs[0].line_end_;
      const unsigned char* const b_end = runs[1].line_end_;
      const unsigned char* const c_end = runs[2].line_end_;
      while (a.at < a.quick && b.at < b.quick && c.at < c.quick) {
        RewriteStep(a, index, a_end);
        RewriteStep(b, index, b_end);
        RewriteStep(c, index, c_end);
      }
      runs[0].r_ = a;
      runs[1].r_ = b;
      runs[2].r_ = c;
    }
  }
  void StepAlone(const TReaderIndex& index) { RewriteStep(r_, index, line_end_); }
  char* Out() const { return r_.out; }

 private:
  void OpenLine() {
    const auto* lf = static_cast<const unsigned char*>(
        std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_)));
    const Line line = LineAt(next_, lf == nullptr ? end_ : lf, text_end_);
    r_.at = next_;
    r_.quick = line.quick;
    r_.state = 0;
    line_end_ = line.end;
    next_ = line.end + 1;
    open_ = true;
  }

  const unsigned char* text_ = nullptr;
  const unsigned char* text_end_ = nullptr;  // the quick steps read no further
  Rewriting r_{};
  const unsigned char* line_end_ = nullptr;
  const unsigned char* end_ = nullptr;   // of the run's lines
  const unsigned char* next_ = nullptr;  // where the next line begins
  bool open_ = false;
};

// Lines are rewritten some kilobytes at a time, so that the room made for the worst case stays
// small and in the cache.
constexpr std::size_t LinesAtOnce = 1 << 15;

// The end of the lines that begin at begin and hold about LinesAtOnce characters.
std::size_t ChunkEnd(std::string_view lines, std::size_t begin) {
  if (lines.size() - begin <= LinesAtOnce) return lines.size();
  const std::size_t lf = lines.find('\n', begin + LinesAtOnce);
  return lf == std::string_view::npos ? lines.size() : lf + 1;
}

// Rewrites the lines of [begin, end) in RunsSideBySide runs of about equal size, each cut after
// an LF, into room of their own, and moves the runs' output together after.
void RewriteChunk(std::string_view lines, std::size_t begin, std::size_t end, std::string& out) {
  const TReaderIndex& index = ReaderIndex();
  std::array<std::size_t, RunsSideBySide + 1> cuts{};
  cuts[0] = begin;
  for (std::size_t k = 1; k < RunsSideBySide; ++k) {
    const std::size_t from = std::max(cuts[k - 1], begin + (end - begin) * k / RunsSideBySide);
    const std::size_t lf = from >= end ? std::string_view::npos : lines.find('\n', from);
    cuts[k] = lf == std::string_view::npos || lf >= end ? end : lf + 1;
  }
  cuts[RunsSideBySide] = end;
  const std::size_t old_size = out.size();
  // Each run's room: its lines' text at the most, and their line feeds.
  std::array<std::size_t, RunsSideBySide> starts{};
  std::size_t room = 0;
  for (std::size_t k = 0; k < RunsSideBySide; ++k) {
    starts[k] = room;
    room += RoomFor(cuts[k + 1] - cuts[k]) + (cuts[k + 1] - cuts[k]);
  }
  out.resize(old_size + room);
  char* const base = out.data() + old_size;
  std::array<LineRun, RunsSideBySide> runs;
  for (std::size_t k = 0; k < RunsSideBySide; ++k)
    runs[k] = LineRun(lines, cuts[k], cuts[k + 1], base + starts[k]);
  const auto all_left = [&] {
    bool left = true;
    for (LineRun& run : runs) left = run.StepsLeft(index) && left;  // each opens its next line
    return left;
  };
  while (all_left()) LineRun::StepAll(runs, index);
  for (LineRun& run : runs) {
    while (run.StepsLeft(index)) run.StepAlone(index);
  }
  char* written = runs[0].Out();
  for (std::size_t k = 1; k < RunsSideBySide; ++k) {
    const auto size = static_cast<std::size_t>(runs[k].Out() - (base + starts[k]));
    std::memmove(written, base + starts[k], size);
    written += size;
  }
  out.resize(static_cast<std::size_t>(written - out.data()));
}

}  // namespace

void AppendCanonicalLatin(std::string_view text, std::string& out) {
  const std::size_t old_size = out.size();
  out.resize(old_size + RoomFor(text.size()));
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const Line line = LineAt(begin, begin + text.size(), begin + text.size());
  Rewriting r{begin, line.quick, out.data() + old_size, 0};
  RewriteRest(r, ReaderIndex(), line.end);
  out.resize(static_cast<std::size_t>(r.out - out.data()));
}

std::string CanonicalLatin(std::string_view text) {
  std::string out;
  AppendCanonicalLatin(text, out);
  return out;
}

void AppendCanonicalLatinLines(std::string_view lines, std::string& out) {
  for (std::size_t begin = 0; begin < lines.size();) {
    const std::size_t end = ChunkEnd(lines, begin);
    RewriteChunk(lines, begin, end, out);
    begin = end;
  }
}

}  // namespace sulam
