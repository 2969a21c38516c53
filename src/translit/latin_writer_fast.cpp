// The Latin writer's shortcut: every decision between two letter pairs read from one table, and
// runs of lines written side by side. The rules it follows are in latin_writer.cpp.
#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <string>

#include "translit/latin_writer.h"
#include "translit/latin_writer_rules.h"
#include "translit/tables.h"

namespace sulam {
namespace {

using namespace writer_rules;  // NOLINT(google-build-using-namespace): the writer's own tables

// The writer's shortcut: every decision that the rules make between two letter pairs (a long
// vowel, a separator in or out of bracket mode) read from one table, by what the rules read of
// the pair before and of the pair being written. Both are small numbers given to each pair in
// the tables, so a pair takes two table reads and no test of the rules. The keys and decisions
// are worked out from the spelling tables by the rules themselves, at compile time.

// What the rules read of the letter pair before the one being written.
struct PreviousView {
  unsigned char last = 0;       // the last character it wrote
  std::uint8_t bits = 0;        // its PreviousBits
  std::uint8_t letter = 0xFF;   // its letter, where rules 1 and 2 look at it; else 0xFF
  std::uint8_t vowel_rows = 0;  // the LongVowels rows whose VowelMark it carries, one bit each
  constexpr bool operator==(const PreviousView&) const = default;
};

// Bit n: a bracket opens or closes in front of the pair when bracket mode is n.
enum SwitchBits : std::uint8_t {
  OpensBracket = 1,
  ClosesBracket = 2,
};

// What the rules read of the letter pair being written.
struct CurrentView {
  std::uint8_t letter = 0;
  unsigned char first = 0;     // the first character of its body
  std::uint8_t next_bits = 0;  // its NextBits
  std::uint8_t long_rows = 0;  // the LongVowels rows it can end, one bit each
  std::uint8_t switches = 0;   // its SwitchBits
  constexpr bool operator==(const CurrentView&) const = default;
};

constexpr std::uint8_t VowelRowsOf(std::uint8_t field) {
  std::uint8_t rows = 0;
  for (std::size_t k = 0; k < LongVowels.size(); ++k) {
    if ((field & ~DoubledBit) == LongVowels[k].VowelMark)
      rows |= static_cast<std::uint8_t>(1u << k);
  }
  return rows;
}

// The pair before, written as its body (row < 0) or as the end of long vowel row.
constexpr PreviousView PreviousViewOf(std::uint8_t letter, std::uint8_t field, int row) {
  const Body& body = Bodies[letter][field];
  PreviousView view;
  view.last = Byte(row < 0 ? body.Last() : LongVowelBodies[row][(field & TildeBit) != 0].Last());
  view.bits = body.as_previous;
  view.letter = (body.as_previous & NoMarkWritten) != 0 ? letter : 0xFF;
  view.vowel_rows = VowelRowsOf(field);
  return view;
}

constexpr CurrentView CurrentViewOf(std::uint8_t letter, std::uint8_t field) {
  const Body& body = Bodies[letter][field];
  CurrentView view;
  view.letter = letter;
  view.first = Byte(body.First());
  view.next_bits = body.as_next;
  // The plain elongation stroke, field 0, says nothing about brackets.
  if (letter != Tatweel || field != 0)
    view.switches = (field & MarkCodeMask) == 0 ? OpensBracket : ClosesBracket;
  if ((field & DoubledBit) == 0) {
    for (std::size_t k = 0; k < LongVowels.size(); ++k) {
      if (LongVowels[k].NextLetter == letter && LongVowels[k].NextMark == (field & MarkCodeMask)) {
        view.long_rows |= static_cast<std::uint8_t>(1u << k);
      }
    }
  }
  return view;
}

// The separator rules on the two views.
constexpr bool SeparatorBetween(const PreviousView& p, const CurrentView& c, bool bracket_mode) {
  const bool letter_again = p.letter != 0xFF && RepeatsLetter[p.letter][c.letter];
  return SeparatorNeeded(
      {join_bits[p.last & 127][c.first & 127], p.bits, c.next_bits, letter_again, bracket_mode});
}

// A decision: the long vowel row + 1 (0 for none) in the low bits; above them, for bracket mode
// 0 and then for 1, what goes in front of the pair.
constexpr unsigned DecisionRowBits = 7;
constexpr unsigned FrontBitsAt = 3;  // FrontBits for bracket mode m begin at bit FrontBitsAt + 2 m
enum FrontBits : std::uint8_t {
  SeparatorInFront = 1,
  BracketInFront = 2,  // the bracket that switches the mode; never with a separator
};
static_assert(LongVowels.size() < DecisionRowBits);

// p is null where no letter pair is before.
constexpr std::uint8_t FrontFor(const PreviousView* p, const CurrentView& c, unsigned mode) {
  if ((c.switches >> mode) & 1) return BracketInFront;
  return p != nullptr && SeparatorBetween(*p, c, mode != 0) ? SeparatorInFront : 0;
}

constexpr std::uint8_t DecisionFor(const PreviousView* p, const CurrentView& c) {
  const unsigned rows = p != nullptr ? p->vowel_rows & c.long_rows : 0;
  if (rows != 0) return static_cast<std::uint8_t>(std::countr_zero(rows) + 1);
  return static_cast<std::uint8_t>(FrontFor(p, c, 0) << FrontBitsAt | FrontFor(p, c, 1)
                                                                          << (FrontBitsAt + 2));
}

// Key 0 of the pairs before is "no letter pair before": only brackets to decide.
constexpr std::size_t MaxPreviousKeys = 256;
constexpr std::size_t MaxCurrentKeys = 128;

struct WriterKeys {
  std::array<std::array<std::uint8_t, 64>, LetterCount> previous{};  // written as its body
  std::array<std::array<std::uint8_t, 64>, LongVowels.size()>
      after_long{};  // as a long vowel's end
  std::array<std::array<std::uint8_t, 64>, LetterCount> current{};
  std::array<PreviousView, MaxPreviousKeys> previous_views{};
  std::array<CurrentView, MaxCurrentKeys> current_views{};
  std::size_t previous_count = 1;
  std::size_t current_count = 0;
};

template <typename View, std::size_t N>
constexpr std::uint8_t KeyOf(const View& view, std::array<View, N>& views, std::size_t& count,
                             std::size_t from) {
  for (std::size_t k = from; k < count; ++k) {
    if (views[k] == view) return static_cast<std::uint8_t>(k);
  }
  if (count == N) throw "more kinds of pairs than the writer's keys hold";
  views[count] = view;
  return static_cast<std::uint8_t>(count++);
}

constexpr WriterKeys MakeWriterKeys() {
  WriterKeys keys;
  for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
    for (std::uint8_t field = 0; field < 64; ++field) {
      keys.previous[letter][field] =
          KeyOf(PreviousViewOf(letter, field, -1), keys.previous_views, keys.previous_count, 1);
      keys.current[letter][field] =
          KeyOf(CurrentViewOf(letter, field), keys.current_views, keys.current_count, 0);
    }
  }
  for (std::size_t row = 0; row < LongVowels.size(); ++row) {
    for (std::uint8_t field = 0; field < 64; ++field) {
      keys.after_long[row][field] =
          KeyOf(PreviousViewOf(LongVowels[row].NextLetter, field, static_cast<int>(row)),
                keys.previous_views, keys.previous_count, 1);
    }
  }
  return keys;
}
constexpr WriterKeys Keys = MakeWriterKeys();

using DecisionTable = std::array<std::array<std::uint8_t, MaxCurrentKeys>, MaxPreviousKeys>;
constexpr DecisionTable MakeDecisions() {
  DecisionTable decisions{};
  for (std::size_t p = 0; p < Keys.previous_count; ++p) {
    for (std::size_t c = 0; c < Keys.current_count; ++c) {
      decisions[p][c] =
          DecisionFor(p == 0 ? nullptr : &Keys.previous_views[p], Keys.current_views[c]);
    }
  }
  return decisions;
}
constexpr DecisionTable Decisions = MakeDecisions();

// A pair for the shortcut: its text when nothing goes in front, its two keys and what it does
// to brackets. Row 0 holds the signs, whose key as the pair being written decides nothing and
// whose key as the pair before is "no letter pair"; digits, which begin a run, are written apart.
struct alignas(16) FastPair {
  char chars[8] = {};
  std::uint8_t length = 0;
  std::uint8_t current = 0;   // key as the pair being written
  std::uint8_t previous = 0;  // key as the pair before the next
  std::uint8_t rare = 0;      // 1: written apart (a digit, which begins a run, or no letter byte)
};

constexpr std::uint8_t SignKey = static_cast<std::uint8_t>(Keys.current_count);  // decides nothing
static_assert(Keys.current_count < MaxCurrentKeys);

// Row LetterCount is for letter bytes of no letter code.
constexpr std::size_t RareRow = LetterCount;
using FastPairRow = std::array<FastPair, 64>;
using FastPairTable = std::array<FastPairRow, LetterCount + 1>;
constexpr FastPairTable MakeFastPairs() {
  FastPairTable pairs{};
  for (FastPair& pair : pairs[RareRow]) pair.rare = 1;
  for (std::uint8_t sign = 0; sign < 64; ++sign) {
    FastPair& pair = pairs[SignLetter][sign];
    if (sign < SignCount) {
      for (std::size_t k = 0; k < LatinSigns[sign].size(); ++k)
        pair.chars[k] = LatinSigns[sign].chars[k];
      pair.length = LatinSigns[sign].length;
    }
    pair.current = SignKey;
    pair.rare = IsDigitSign(sign);
  }
  for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
    for (std::uint8_t field = 0; field < 64; ++field) {
      const Body& body = Bodies[letter][field];
      FastPair& pair = pairs[letter][field];
      for (std::size_t k = 0; k < sizeof pair.chars; ++k) pair.chars[k] = body.chars[k];
      pair.length = body.length;
      pair.current = Keys.current[letter][field];
      pair.previous = Keys.previous[letter][field];
    }
  }
  return pairs;
}
constexpr FastPairTable FastPairs = MakeFastPairs();

// Each letter byte's row of FastPairs: one table read in place of a test of the byte.
using FastRowTable = std::array<const FastPairRow*, 256>;
constexpr FastRowTable MakeFastRows() {
  FastRowTable rows{};
  for (unsigned byte = 0; byte < rows.size(); ++byte) {
    const unsigned code = byte - LetterByteBase;
    rows[byte] = &FastPairs[code < LetterCount ? code : RareRow];
  }
  return rows;
}
constexpr FastRowTable FastRows = MakeFastRows();

// What a long vowel's end writes and is as the pair before, by decision row (row 0: no long
// vowel, never used), tilde and field.
struct LongVowelEnd {
  std::array<std::array<Body, 2>, LongVowels.size() + 1> bodies{};
  std::array<std::array<std::uint8_t, 64>, LongVowels.size() + 1> previous{};
};
constexpr LongVowelEnd MakeLongVowelEnds() {
  LongVowelEnd ends;
  for (std::size_t row = 0; row < LongVowels.size(); ++row) {
    ends.bodies[row + 1] = LongVowelBodies[row];
    ends.previous[row + 1] = Keys.after_long[row];
  }
  return ends;
}
constexpr LongVowelEnd LongVowelEnds = MakeLongVowelEnds();

struct FastState {
  char* out;
  unsigned bracket_mode;
  unsigned previous;  // key of the pair before
};

// The pair's own text, or its long vowel's end. The processor guesses the long vowels well, so
// they take a branch; what goes in front of the text is worked out without one, since a branch
// on the bracket mode measured slower.
[[gnu::always_inline]] inline void WriteFastPair(FastState& s, const FastPair& pair,
                                                 unsigned field) {
  const unsigned decision = Decisions[s.previous][pair.current];
  const unsigned row = decision & DecisionRowBits;
  if (row != 0) [[unlikely]] {  // no bracket or separator goes in front
    const Body& body = LongVowelEnds.bodies[row][(field & TildeBit) != 0];
    std::memcpy(s.out, body.chars, sizeof body.chars);
    s.out += body.length;
    s.previous = LongVowelEnds.previous[row][field];
    return;
  }
  const unsigned front = decision >> (FrontBitsAt + 2 * s.bracket_mode);
  const unsigned separator = front & SeparatorInFront;
  const unsigned switches = (front & BracketInFront) >> 1;
  s.bracket_mode ^= switches;
  *s.out = '_';
  s.out += separator;
  *s.out = static_cast<char>(']' - 2 * s.bracket_mode);  // "[" when it opens
  s.out += switches;
  std::memcpy(s.out, pair.chars, sizeof pair.chars);
  s.out += pair.length;
  s.previous = pair.previous;
}

// A text being written by the shortcut: the pairs not yet written, and the state they are
// written with.
struct FastCursor {
  const unsigned char* at;   // the next pair
  const unsigned char* end;  // past the last whole pair
  FastState s;
};

inline const unsigned char* Bytes(const char* chars) {
  return reinterpret_cast<const unsigned char*>(chars);
}

// Where a cursor has got to.
struct CursorPlace {
  const unsigned char* at;
  char* out;
};

// A digit run, a sign pair whose letter byte is of another kind, or no code of ours: the rare
// pairs, kept out of the loops so that these stay small. Takes and gives places by value, so
// that the cursors stay in registers.
[[gnu::noinline]] CursorPlace WriteRarePair(const unsigned char* at, const unsigned char* end,
                                            char* out) {
  const auto field = static_cast<std::uint8_t>(at[1] & FieldMask);
  if ((at[0] & 0x7F) == SignLetter) {
    if (IsDigitSign(field)) {
      const CodeView rest(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
      const std::size_t pairs = WriteDigitRun(out, rest);
      return {at + 2 * pairs, out};
    }
    WriteSign(out, field);
  }  // else no code of ours: nothing to write
  return {at + 2, out};
}

// Writes the next pair, or digit run. The callers keep their cursors in local variables: a
// cursor that is reached through a pointer is read again after every byte written.
[[gnu::always_inline]] inline void WriteStep(FastCursor& c) {
  const unsigned field = c.at[1] & FieldMask;
  const FastPair& pair = (*FastRows[c.at[0]])[field];
  if (!pair.rare) [[likely]] {
    WriteFastPair(c.s, pair, field);
    c.at += 2;
    return;
  }
  const CursorPlace place = WriteRarePair(c.at, c.end, c.s.out);
  c.at = place.at;
  c.s.out = place.out;
  c.s.previous = 0;  // no letter pair before the next
}

[[gnu::always_inline]] inline void WriteRest(FastCursor& c) {
  while (c.at < c.end) WriteStep(c);
}

// What text of this many code bytes, in this many lines, can take: a digit run writes one
// character per pair, a sign at most two, a letter pair at most MaxLetterPiece, a line its line
// feed; the slack takes the whole blocks that are copied.
constexpr std::size_t WrittenBound(std::size_t code_bytes, std::size_t lines) {
  return code_bytes / 2 * MaxLetterPiece + lines + sizeof(Body::chars);
}

// Where lines with these ends, beginning at begin, stop in a text of this size.
std::size_t EffectiveEnd(std::span<const std::size_t> line_ends, std::size_t size,
                         std::size_t begin) {
  for (const std::size_t end : line_ends) begin = std::max(begin, std::min(end, size));
  return begin;
}

// Lines written one after another, each from a fresh state, with a line feed after each.
struct LineRun {
  const unsigned char* codes;
  std::size_t size;
  std::span<const std::size_t> ends;  // of the lines not yet begun
  std::size_t begin;                  // of the next line
  FastCursor line;

  // Sets line to the next line; false when there is none.
  bool StartLine() {
    if (ends.empty()) return false;
    const std::size_t end = std::max(begin, std::min(ends.front(), size));
    ends = ends.subspan(1);
    line.at = codes + begin;
    line.end = line.at + (end - begin) / 2 * 2;
    line.s.bracket_mode = 0;
    line.s.previous = 0;
    begin = end;
    return true;
  }
  bool EndLine() {
    *line.s.out++ = '\n';
    return StartLine();
  }
  bool LineDone() const { return line.at >= line.end; }
};

// Both lines, a pair of one and a pair of the other in turn, until one of them ends. The
// cursors are copied into variables of their own: in the runs of lines, the compilers keep them
// in memory, where every step waits for the one before to store them.
[[gnu::always_inline]] inline void WriteTogether(FastCursor& a_line, FastCursor& b_line) {
  FastCursor a = a_line;
  FastCursor b = b_line;
  while (a.at < a.end && b.at < b.end) {
    WriteStep(a);
    WriteStep(b);
  }
  a_line = a;
  b_line = b;
}

// Both runs of lines, a pair of one and a pair of the other in turn: the two chains of steps do
// not wait for each other, so the processor works on both at once (2-3% faster than one line
// after the other, for all that the second run is moved down after).
void WriteSideBySide(LineRun& first, LineRun& second) {
  LineRun a = first;
  LineRun b = second;
  bool a_left = a.StartLine();
  bool b_left = b.StartLine();
  while (a_left && b_left) {
    WriteTogether(a.line, b.line);
    if (a.LineDone()) a_left = a.EndLine();
    if (b.LineDone()) b_left = b.EndLine();
  }
  for (; a_left; a_left = a.EndLine()) WriteRest(a.line);
  for (; b_left; b_left = b.EndLine()) WriteRest(b.line);
  first = a;
  second = b;
}

}  // namespace

void AppendCodesToLatin(CodeView codes, std::string& out) {
  LatinWriterCarry fresh;
  AppendCodesToLatin(codes, out, fresh);
}

void AppendCodesToLatin(CodeView codes, std::string& out, LatinWriterCarry& carry) {
  const std::size_t old_size = out.size();
  out.resize(old_size + WrittenBound(codes.size(), 0));
  FastCursor text{Bytes(codes.data()),
                  Bytes(codes.data()) + 2 * PairCount(codes),
                  {out.data() + old_size, carry.bracket_mode, carry.previous}};
  WriteRest(text);
  carry = {text.s.bracket_mode, text.s.previous};
  out.resize(static_cast<std::size_t>(text.s.out - out.data()));
}

void AppendCodeLinesToLatin(CodeView codes, std::span<const std::size_t> line_ends,
                            std::string& out) {
  const std::size_t old_size = out.size();
  const std::size_t lines = line_ends.size();
  const std::size_t half = lines / 2;
  const std::size_t cut = EffectiveEnd(line_ends.first(half), codes.size(), 0);
  const std::size_t end = EffectiveEnd(line_ends.subspan(half), codes.size(), cut);
  const std::size_t first_bound = WrittenBound(cut, half);
  out.resize(old_size + first_bound + WrittenBound(end - cut, lines - half));
  char* const first_start = out.data() + old_size;
  char* const second_start = first_start + first_bound;
  LineRun first{Bytes(codes.data()),
                codes.size(),
                line_ends.first(half),
                0,
                {nullptr, nullptr, {first_start, 0, 0}}};
  LineRun second{Bytes(codes.data()),
                 codes.size(),
                 line_ends.subspan(half),
                 cut,
                 {nullptr, nullptr, {second_start, 0, 0}}};
  WriteSideBySide(first, second);
  const auto second_size = static_cast<std::size_t>(second.line.s.out - second_start);
  std::memmove(first.line.s.out, second_start, second_size);
  out.resize(static_cast<std::size_t>(first.line.s.out - out.data()) + second_size);
}

std::string CodesToLatin(CodeView codes) {
  std::string latin;
  AppendCodesToLatin(codes, latin);
  return latin;
}

}  // namespace sulam
