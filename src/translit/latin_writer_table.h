// The Latin writer's decision table: every decision that the separator rules and the long vowels
// make between two letter pairs, worked out at compile time, and the step that writes a pair by
// it. Shared by the writer's shortcut and by the one-pass rewriting of typed Latin. Internal.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "translit/latin_writer_rules.h"
#include "translit/tables.h"

namespace sulam::writer_table {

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
constexpr bool SeparatorBetween(const PreviousView& p, const CurrentView& c, bool bracket_mode,
                                const JoinBitsTable& join) {
  const bool letter_again = p.letter != 0xFF && RepeatsLetter[p.letter][c.letter];
  return SeparatorNeeded(
      {join[p.last & 127][c.first & 127], p.bits, c.next_bits, letter_again, bracket_mode});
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
constexpr std::uint8_t FrontFor(const PreviousView* p, const CurrentView& c, unsigned mode,
                                const JoinBitsTable& join) {
  if ((c.switches >> mode) & 1) return BracketInFront;
  return p != nullptr && SeparatorBetween(*p, c, mode != 0, join) ? SeparatorInFront : 0;
}

constexpr std::uint8_t DecisionFor(const PreviousView* p, const CurrentView& c,
                                   const JoinBitsTable& join) {
  const unsigned rows = p != nullptr ? p->vowel_rows & c.long_rows : 0;
  if (rows != 0) return static_cast<std::uint8_t>(std::countr_zero(rows) + 1);
  return static_cast<std::uint8_t>(FrontFor(p, c, 0, join) << FrontBitsAt |
                                   FrontFor(p, c, 1, join) << (FrontBitsAt + 2));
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
inline constexpr WriterKeys Keys = MakeWriterKeys();

using DecisionTable = std::array<std::array<std::uint8_t, MaxCurrentKeys>, MaxPreviousKeys>;
// The join bits are given, so that the web build can make the table from its own copy of them.
constexpr DecisionTable MakeDecisions(const JoinBitsTable& join) {
  DecisionTable decisions{};
  for (std::size_t p = 0; p < Keys.previous_count; ++p) {
    for (std::size_t c = 0; c < Keys.current_count; ++c) {
      decisions[p][c] =
          DecisionFor(p == 0 ? nullptr : &Keys.previous_views[p], Keys.current_views[c], join);
    }
  }
  return decisions;
}
inline constexpr DecisionTable Decisions = MakeDecisions(join_bits);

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

inline constexpr std::uint8_t SignKey =
    static_cast<std::uint8_t>(Keys.current_count);  // decides nothing
static_assert(Keys.current_count < MaxCurrentKeys);

// Row LetterCount is for letter bytes of no letter code.
constexpr std::size_t RareRow = LetterCount;
using FastPairRow = std::array<FastPair, 64>;
using FastPairTable = std::array<FastPairRow, LetterCount + 1>;
constexpr FastPairTable MakeFastPairs(const BodyTable& bodies) {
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
      const Body& body = bodies[letter][field];
      FastPair& pair = pairs[letter][field];
      for (std::size_t k = 0; k < sizeof pair.chars; ++k) pair.chars[k] = body.chars[k];
      pair.length = body.length;
      pair.current = Keys.current[letter][field];
      pair.previous = Keys.previous[letter][field];
    }
  }
  return pairs;
}
inline constexpr FastPairTable FastPairs = MakeFastPairs(Bodies);

// Each letter byte's row of FastPairs: one table read in place of a test of the byte.
using FastRowTable = std::array<const FastPairRow*, 256>;
constexpr FastRowTable MakeFastRows(const FastPairTable& pairs) {
  FastRowTable rows{};
  for (unsigned byte = 0; byte < rows.size(); ++byte) {
    const unsigned code = byte - LetterByteBase;
    rows[byte] = &pairs[code < LetterCount ? code : RareRow];
  }
  return rows;
}
inline constexpr FastRowTable FastRows = MakeFastRows(FastPairs);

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
inline constexpr LongVowelEnd LongVowelEnds = MakeLongVowelEnds();

// The tables the shortcut reads as it writes.
struct ShortcutTables {
  const DecisionTable& decisions;
  const FastRowTable& rows;
  const LongVowelEnd& long_vowel_ends;
};

#if SULAM_TABLES_AT_START
// The web module is fetched over the network: there the tables (about 80 KB) are made on first
// use, in well under a millisecond, and left out of the module.
const ShortcutTables& WriterShortcut();
#else
// Built by the compiler: the program starts with them ready.
inline constexpr ShortcutTables Shortcut{Decisions, FastRows, LongVowelEnds};
constexpr const ShortcutTables& WriterShortcut() { return Shortcut; }
#endif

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
  const ShortcutTables& t = WriterShortcut();
  const unsigned decision = t.decisions[s.previous][pair.current];
  const unsigned row = decision & DecisionRowBits;
  if (row != 0) [[unlikely]] {  // no bracket or separator goes in front
    const Body& body = t.long_vowel_ends.bodies[row][(field & TildeBit) != 0];
    std::memcpy(s.out, body.chars, sizeof body.chars);
    s.out += body.length;
    s.previous = t.long_vowel_ends.previous[row][field];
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

}  // namespace sulam::writer_table
