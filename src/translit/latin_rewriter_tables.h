// What the one-pass rewriting of typed Latin writes for a step, looked up at once by what the
// step read: the texts of the commonest steps and what goes in front of them, made at compile time
// from the writer's table of pairs and long vowel ends. Shared by the rewriting and by the tool
// that makes its transducer. Internal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "translit/latin_reader_steps.h"
#include "translit/latin_writer_table.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam::rewriter_tables {

using reader_steps::VowelSteps;
using writer_table::DecisionRowBits;
using writer_table::Decisions;
using writer_table::FastPairs;
using writer_table::Keys;
using writer_table::LongVowelEnds;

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
inline constexpr auto LongVowelEndRows = MakeLongVowelEndRows();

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
inline constexpr StepTextTable StepTexts = MakeStepTexts();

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
inline constexpr FrontTable Fronts = MakeFronts();

}  // namespace sulam::rewriter_tables
