// What the Latin writer's rules and its shortcut share: each letter pair's text, worked out from
// the spelling tables at compile time, and the six separator rules. Internal to the writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "translit/codetext.h"
#include "translit/latin_writer.h"
#include "translit/tables.h"

namespace sulam::writer_rules {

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
inline constexpr JoinBitsTable join_bits = MakeJoinBits();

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
inline constexpr BodyTable Bodies = MakeBodies();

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
inline constexpr LongVowelTable LongVowelRows = MakeLongVowelRows();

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
inline constexpr LongVowelBodyTable LongVowelBodies = MakeLongVowelBodies();

// A letter's spelling when it has one character, else 0; and its first character.
constexpr std::array<char, LetterCount> MakeSingleChars() {
  std::array<char, LetterCount> single{};
  for (std::size_t k = 1; k < single.size(); ++k)
    single[k] = LatinLetters[k].size() == 1 ? LatinLetters[k].chars[0] : '\0';
  return single;
}
inline constexpr std::array<char, LetterCount> SingleChars = MakeSingleChars();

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
inline constexpr LetterPairTable RepeatsLetter = MakeRepeatsLetter();

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// What the separator rules read of the letter pair written last and of the one written next.
struct SeparatorFacts {
  unsigned join;      // JoinBits of the last character written and the next piece's first
  unsigned previous;  // PreviousBits of the pair written last
  unsigned next;      // NextBits of the pair written next
  bool letter_again;  // RepeatsLetter of their two letters
  bool bracket_mode;
};

// The six separator rules, the one place they are written. A "_" goes between two letter pairs
// when the reader, reading on from the first pair's text into the next one's, would read
// something else. After a letter with nothing written after it (no mark, or the silent sukun):
//   1. the same letter again would read as the letter doubled;
//   2. a letter whose spelling begins with the first one's one character ("s" then "sy") too;
//   3. a piece that begins with a mark's first character would read as that letter's mark;
//   4. two characters that spell a two-character letter would read as it ("t" then "s"), where
//      one of the two letters has one character and the first is not doubled.
// After a letter whose mark was written:
//   5. outside bracket mode, two characters that spell a long vowel or a two-character mark would
//      read as that ("ba" then a carried "a").
// After any letter:
//   6. a "~" at the front of the piece would be taken as the tilde of the letter before, when that
//      one has none yet and takes one.
// Evaluated without branches: these tests are too irregular for the processor to guess.
constexpr bool SeparatorNeeded(const SeparatorFacts& f) {
  const bool no_mark_written = (f.previous & NoMarkWritten) != 0;
  const bool rules12 = f.letter_again;
  const bool rule3 = (f.join & EndThenMarkStart) != 0;
  const bool joinable = ((f.next & SingleLetter) | (f.previous & JoinableBefore)) != 0;
  const bool rule4 = joinable & ((f.join & SpellsLetter) != 0);
  const bool rule5 = !f.bracket_mode & ((f.join & SpellsVowel) != 0);
  const bool rule6 = ((f.next & TildeFirst) != 0) & ((f.previous & TakesTildeAfter) != 0);
  return rule6 | (no_mark_written & (rules12 | rule3 | rule4)) | (!no_mark_written & rule5);
}

// Writes the digit run at the front of codes, in the order in which it was typed; returns how
// many pairs it takes.
std::size_t WriteDigitRun(char*& out, CodeView codes);
// Writes a sign's spelling; a code beyond the table writes nothing.
void WriteSign(char*& out, std::uint8_t sign);

}  // namespace sulam::writer_rules
