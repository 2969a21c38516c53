#include "translit/latin_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "translit/tables.h"

namespace sulam {
namespace {

// The longest text of one letter pair: "_", a bracket, the letter twice, a two-character mark
// and "~".
constexpr std::size_t MaxLetterPiece = 9;

// What the separator rules ask of the last character written and the first of the next piece,
// one byte per pair of characters.
enum JoinBits : std::uint8_t {
  EndThenMarkStart = 1,  // rule 3: a letter's last character, then a mark's first
  SpellsLetter = 2,      // rule 4: the two spell a two-character letter
  SpellsVowel = 4,       // rule 5: the two spell a long vowel or a two-character mark
};
using JoinBitsTable = std::array<std::array<std::uint8_t, 128>, 128>;
constexpr JoinBitsTable MakeJoinBits() {
  JoinBitsTable bits{};
  auto at = [&](char last, char first) -> std::uint8_t& {
    return bits[static_cast<unsigned char>(last) & 127][static_cast<unsigned char>(first) & 127];
  };
  for (int last = 0; last < 128; ++last) {
    if (!LetterEndCharSet[last]) continue;
    for (int first = 0; first < 128; ++first) {
      if (MarkStartCharSet[first]) bits[last][first] |= EndThenMarkStart;
    }
  }
  for (const TSpelling& letter : LatinLetters) {
    if (letter.size() == 2) at(letter.chars[0], letter.chars[1]) |= SpellsLetter;
  }
  for (const TSpelling& mark : LatinMarks) {
    if (mark.size() == 2) at(mark.chars[0], mark.chars[1]) |= SpellsVowel;
  }
  for (const TLongVowel& vowel : LongVowels) {
    at(vowel.Spelling.chars[0], vowel.Spelling.chars[1]) |= SpellsVowel;
  }
  return bits;
}
constexpr JoinBitsTable join_bits = MakeJoinBits();

// A letter pair's text when it ends no long vowel and has no bracket or separator in front: the
// letter (left out for a plain carrier under a vowel or tilde), again if doubled, the mark and
// the tilde. Indexed by letter code and field.
struct alignas(16) Body {
  char chars[8] = {};  // copied as one block; only the first length count
  std::uint8_t length = 0;
  char last = '\0';  // chars[length - 1], or 0 for nothing: kept, so that no read waits for length
  std::uint8_t as_next = 0;  // NextBits: what the separator rules ask of this piece
  std::uint8_t as_previous =
      0;  // PreviousBits: what they ask of this pair when the next is written

  constexpr void Add(const TSpelling& s) {
    for (std::size_t k = 0; k < s.size(); ++k) chars[length++] = s.chars[k];
    last = length > 0 ? chars[length - 1] : '\0';
  }
  constexpr char First() const { return chars[0]; }
  constexpr char Last() const { return last; }
};

// What the separator rules ask of a letter pair as the one written next, and as the one before it.
enum NextBits : std::uint8_t {
  SingleLetter = 1,  // the letter's spelling has one character
  TildeFirst = 2,    // the piece begins with "~"
};
enum PreviousBits : std::uint8_t {
  NoMarkWritten = 1,    // mark code 0 or 8: nothing was written after the letter
  JoinableBefore = 2,   // a one-character letter, not doubled
  TakesTildeAfter = 4,  // a "~" after it would be its own: no tilde yet, and not a plain "#"
};

// The reader puts a vowel or tilde that follows no letter on the carrier alif, so the carrier's
// own spelling can go when a vowel or tilde is written in its place. Only a plain carrier:
// letter 7, a doubled alif and the bare "@" (exactly mark 8) must spell themselves out. Outside
// bracket mode, which is where the carrier can be left out, is exactly where its mark code is not
// 0, since mark code 0 opens a bracket and any other closes one.
constexpr bool CarrierLeftOut(std::uint8_t letter, std::uint8_t field) {
  return letter == Alif && (field & MarkCodeMask) != 0 && field != DefaultMark &&
         (field & DoubledBit) == 0;
}

// The elongation stroke is "#" when it has no mark and "^#" when it takes one.
constexpr TSpelling SpellingOf(std::uint8_t letter, std::uint8_t field) {
  return letter == Tatweel && field != 0 ? MarkedTatweelSpelling : LatinLetters[letter];
}

using BodyTable = std::array<std::array<Body, 64>, LetterCount>;
constexpr BodyTable MakeBodies() {
  BodyTable bodies{};
  for (std::uint8_t letter = 1; letter <= LastLetterCode; ++letter) {
    for (std::uint8_t field = 0; field < 64; ++field) {
      Body& body = bodies[letter][field];
      if (!CarrierLeftOut(letter, field)) body.Add(SpellingOf(letter, field));
      if (field & DoubledBit) body.Add(SpellingOf(letter, field));
      body.Add(LatinMarks[field & MarkCodeMask]);
      if (field & TildeBit) body.Add(TSpelling("~"));
      const bool single = LatinLetters[letter].size() == 1;
      const std::uint8_t mark = field & MarkCodeMask;
      body.as_next = static_cast<std::uint8_t>((single ? SingleLetter : 0) |
                                               (body.First() == '~' ? TildeFirst : 0));
      body.as_previous = static_cast<std::uint8_t>(
          (mark == 0 || mark == DefaultMark ? NoMarkWritten : 0) |
          (single && (field & DoubledBit) == 0 ? JoinableBefore : 0) |
          ((letter != Tatweel || field != 0) && (field & TildeBit) == 0 ? TakesTildeAfter : 0));
    }
  }
  return bodies;
}
constexpr BodyTable Bodies = MakeBodies();

// The LongVowels row whose first pair has this field (without DoubledBit) and whose second has
// this letter, or -1; the second pair's mark code must still be the row's NextMark.
using LongVowelTable = std::array<std::array<std::int8_t, LetterCount>, 64>;
constexpr LongVowelTable MakeLongVowelRows() {
  LongVowelTable rows{};
  for (auto& row : rows) row.fill(-1);
  for (std::size_t k = LongVowels.size(); k-- > 0;) {  // the first matching row wins
    rows[LongVowels[k].VowelMark][LongVowels[k].NextLetter] = static_cast<std::int8_t>(k);
  }
  return rows;
}
constexpr LongVowelTable LongVowelRows = MakeLongVowelRows();

// What a long vowel's second pair writes: the vowel's second character ("a" for "aa", "u" for
// "uu" and "au", "i" for "ii" and "ai"), and the tilde if it has one.
using LongVowelBodyTable = std::array<std::array<Body, 2>, LongVowels.size()>;
constexpr LongVowelBodyTable MakeLongVowelBodies() {
  LongVowelBodyTable bodies{};
  for (std::size_t k = 0; k < LongVowels.size(); ++k) {
    for (int tilde = 0; tilde < 2; ++tilde) {
      Body& body = bodies[k][tilde];
      const char second[2] = {LongVowels[k].Spelling.chars[1], '\0'};
      body.Add(TSpelling(second));
      if (tilde) body.Add(TSpelling("~"));
    }
  }
  return bodies;
}
constexpr LongVowelBodyTable LongVowelBodies = MakeLongVowelBodies();

// A letter's spelling when it has one character, else 0; and its first character.
constexpr std::array<char, LetterCount> MakeSingleChars() {
  std::array<char, LetterCount> single{};
  for (std::size_t k = 1; k < single.size(); ++k)
    single[k] = LatinLetters[k].size() == 1 ? LatinLetters[k].chars[0] : '\0';
  return single;
}
constexpr std::array<char, LetterCount> SingleChars = MakeSingleChars();

// Rules 1 and 2 for every letter before and letter after: the same letter, or a one-character
// letter that the next letter's spelling begins with.
using LetterPairTable = std::array<std::array<bool, LetterCount>, LetterCount>;
constexpr LetterPairTable MakeRepeatsLetter() {
  LetterPairTable table{};
  for (std::size_t prev = 0; prev < LetterCount; ++prev) {
    for (std::size_t next = 0; next < LetterCount; ++next) {
      table[prev][next] = prev == next || (SingleChars[prev] != 0 &&
                                           SingleChars[prev] == LatinLetters[next].chars[0]);
    }
  }
  return table;
}
constexpr LetterPairTable RepeatsLetter = MakeRepeatsLetter();

// Whole words for the small fields: the state is kept in registers, and where it cannot be, a
// word read back after a byte written stalls the processor.
struct WriterState {
  char* out;  // next free byte
  unsigned bracket_mode = 0;
  unsigned has_previous_letter = 0;  // pair i-1 is a letter pair
  unsigned previous_letter = 0;
  unsigned previous_field = 0;
  unsigned last = 0;           // the last character written by a letter pair
  unsigned previous_bits = 0;  // PreviousBits of pair i-1
};

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Whether the reader would join the piece to what is already written and read something else.
// Evaluated without branches: these tests are too irregular for the processor to guess.
bool NeedsSeparator(const WriterState& s, std::uint8_t letter, const Body& body) {
  const unsigned join = join_bits[s.last & 127][Byte(body.First()) & 127];
  const unsigned previous = s.previous_bits;
  const unsigned next = body.as_next;
  const bool no_mark_written = (previous & NoMarkWritten) != 0;
  const bool rules12 = RepeatsLetter[s.previous_letter][letter];  // the letter again
  const bool rule3 = (join & EndThenMarkStart) != 0;              // a mark
  const bool joinable = ((next & SingleLetter) | (previous & JoinableBefore)) != 0;
  const bool rule4 = joinable & ((join & SpellsLetter) != 0);        // a two-char letter
  const bool rule5 = !s.bracket_mode & ((join & SpellsVowel) != 0);  // a vowel
  const bool rule6 = ((next & TildeFirst) != 0) & ((previous & TakesTildeAfter) != 0);
  return rule6 | (no_mark_written & (rules12 | rule3 | rule4)) | (!no_mark_written & rule5);
}

void Emit(WriterState& s, const Body& body) {
  std::memcpy(s.out, body.chars, sizeof body.chars);
  s.out += body.length;
  s.last = Byte(body.Last());
}

void WriteLetterPair(WriterState& s, std::uint8_t letter, std::uint8_t field) {
  const std::uint8_t mark = field & MarkCodeMask;
  const bool tilde = (field & TildeBit) != 0;
  if (s.has_previous_letter && (field & DoubledBit) == 0) {
    const int row = LongVowelRows[s.previous_field & ~DoubledBit][letter];
    if (row >= 0 && mark == LongVowels[row].NextMark) {
      Emit(s, LongVowelBodies[row][tilde]);
      s.previous_letter = letter;
      s.previous_field = field;
      s.previous_bits = Bodies[letter][field].as_previous;
      return;
    }
  }

  // "[" in front of the first letter without a mark, "]" in front of the next letter with one;
  // the plain elongation stroke, field 0, says nothing about brackets.
  const bool switches = (letter != Tatweel || field != 0) && (mark == 0) != (s.bracket_mode != 0);
  s.bracket_mode ^= static_cast<unsigned>(switches);
  const Body& body = Bodies[letter][field];
  const bool separator = !switches && s.has_previous_letter && NeedsSeparator(s, letter, body);
  *s.out = '_';
  s.out += separator;
  *s.out = s.bracket_mode ? '[' : ']';
  s.out += switches;
  Emit(s, body);
  s.has_previous_letter = true;
  s.previous_letter = letter;
  s.previous_field = field;
  s.previous_bits = body.as_previous;
}

// The reader stored the run reversed; writing it from its last pair to its first restores the
// order in which it was typed. The run, which begins at the first pair of codes, is written whole,
// however long. Returns how many pairs it takes.
std::size_t WriteDigitRun(char*& out, CodeView codes) {
  const std::size_t end = DigitRunEnd(codes, 0);
  for (std::size_t k = end; k > 0; --k) *out++ = LatinSigns[FieldOf(PairAt(codes, k - 1))].chars[0];
  return end;
}

void WriteSign(char*& out, std::uint8_t sign) {
  if (sign > LastSignCode) return;
  std::memcpy(out, LatinSigns[sign].chars, 2);
  out += LatinSigns[sign].size();
}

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

// The separator rules, as NeedsSeparator has them, on the two views.
constexpr bool SeparatorBetween(const PreviousView& p, const CurrentView& c, bool bracket_mode) {
  const unsigned join = join_bits[p.last & 127][c.first & 127];
  const bool no_mark_written = (p.bits & NoMarkWritten) != 0;
  const bool rules12 = p.letter != 0xFF && RepeatsLetter[p.letter][c.letter];
  const bool rule3 = (join & EndThenMarkStart) != 0;
  const bool joinable = (c.next_bits & SingleLetter) != 0 || (p.bits & JoinableBefore) != 0;
  const bool rule4 = joinable && (join & SpellsLetter) != 0;
  const bool rule5 = !bracket_mode && (join & SpellsVowel) != 0;
  const bool rule6 = (c.next_bits & TildeFirst) != 0 && (p.bits & TakesTildeAfter) != 0;
  return rule6 || (no_mark_written && (rules12 || rule3 || rule4)) || (!no_mark_written && rule5);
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

// The step-by-step writer, which the shortcut is tested against.
void WriteStepByStep(CodeView codes, std::string& out) {
  const std::size_t old_size = out.size();
  const std::size_t pairs = PairCount(codes);
  out.resize(old_size + pairs * MaxLetterPiece + sizeof(Body::chars));
  WriterState s{out.data() + old_size};
  std::size_t i = 0;
  while (i < pairs) {
    const CodePair pair = PairAt(codes, i);
    const std::uint8_t letter = LetterCodeOf(pair);
    if (letter == SignLetter) {
      s.has_previous_letter = false;
      if (IsDigitSign(FieldOf(pair))) {
        i += WriteDigitRun(s.out, codes.substr(2 * i));
        continue;
      }
      WriteSign(s.out, FieldOf(pair));
    } else if (letter <= LastLetterCode && IsLetterByte(pair.letter_byte)) {
      WriteLetterPair(s, letter, FieldOf(pair));
    } else {
      s.has_previous_letter = false;  // no code of ours: nothing to write
    }
    ++i;
  }
  out.resize(static_cast<std::size_t>(s.out - out.data()));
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

std::string CodesToLatinStepByStep(CodeView codes) {
  std::string latin;
  WriteStepByStep(codes, latin);
  return latin;
}

}  // namespace sulam
