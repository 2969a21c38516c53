// The reader's state and its steps as the rules describe them, shared by the rules
// (latin_reader.cpp) and the quick steps that take the common cases at speed
// (latin_reader_fast.cpp). Internal to the reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "translit/codetext.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam::reader_steps {

// A letter's own spelling as two bytes, for the doubling test.
struct alignas(8) OwnSpelling {
  std::uint16_t chars;  // first character in the low byte
  std::uint16_t mask;   // 0x00FF for one character, 0xFFFF for two
  std::uint8_t length;
};

// Indexed by what the letter lookup finds: a letter code, or MarkedTatweelRead.
constexpr std::array<OwnSpelling, 64> MakeOwnSpellings() {
  std::array<OwnSpelling, 64> own{};
  for (std::size_t code = 0; code < own.size(); ++code) {
    const TSpelling s = code == MarkedTatweelRead    ? MarkedTatweelSpelling
                        : code < LatinLetters.size() ? LatinLetters[code]
                                                     : TSpelling{};
    own[code].length = s.length;
    own[code].chars = static_cast<std::uint16_t>(static_cast<unsigned char>(s.chars[0]) |
                                                 (static_cast<unsigned char>(s.chars[1]) << 8));
    own[code].mask = s.length == 2 ? 0xFFFF : s.length == 1 ? 0x00FF : 0;
  }
  // A sign, and the plain elongation stroke, are never doubled: nothing equals 1 under mask 0.
  own[SignLetter] = {1, 0, 0};
  own[Tatweel] = {1, 0, 0};
  return own;
}
inline constexpr std::array<OwnSpelling, 64> OwnSpellings = MakeOwnSpellings();


// The state of one call, shared by the step procedures. pos counts from 0. Whether a step
// produced a pair is whether it advanced pos past what "_" and the brackets took.
struct ReaderState {
  const TReaderIndex& index;
  const unsigned char* text;
  std::size_t size;
  char* out;  // next free byte of the result
  std::size_t pos = 0;
  // Whole words for the small fields, so that they stay in registers.
  unsigned bracket_mode = 0;
  unsigned letter = 0;
  unsigned mark = 0;
  char* digit_run = nullptr;  // first pair of the number being appended, if any
  char* separator = nullptr;  // a separator sign right after the number's last digit, if any
  // The run of further marks that ends at marks_end, if out is still there: how many it holds.
  char* marks_end = nullptr;
  std::size_t marks_in_run = 0;

  bool CharRemains() const { return pos < size; }
  bool TwoCharsRemain() const { return pos + 1 < size; }
  bool CharIs(unsigned char c) const { return CharRemains() && text[pos] == c; }
  std::uint16_t TwoCharsAt() const {
    return static_cast<std::uint16_t>(text[pos] | (text[pos + 1] << 8));
  }

  // The lookup of table at pos: two characters before one. Call only while a character remains.
  TReaderMatch Look(ReaderTable table) const {
    return TwoCharsRemain() ? index.AtTwo(table, text[pos], text[pos + 1])
                            : index.AtLast(table, text[pos]);
  }
  void Advance(std::size_t n) { pos += n; }

  void AppendPair() {
    out[0] = static_cast<char>(LetterByteBase | StoredLetter(letter));
    out[1] = static_cast<char>(MarkByteBase | mark);
    out += 2;
  }
  // ReverseDigitRuns, done as the pairs are appended. A separator sign after a digit stays
  // open until the next pair shows whether it stands between two digits.
  void EndDigitRun() {
    if (digit_run == nullptr) return;
    ReverseNumberPairs(digit_run, (separator != nullptr ? separator : out) - 2);
    digit_run = nullptr;
    separator = nullptr;
  }
  void AppendSignPair() {
    const auto sign = static_cast<std::uint8_t>(mark);
    if (IsDigitSign(sign)) {
      if (digit_run != nullptr && static_cast<std::size_t>(out - digit_run) >= 2 * MaxNumberPairs) {
        EndDigitRun();  // as DigitRunEnd has it
      }
      if (digit_run == nullptr) digit_run = out;
      separator = nullptr;
    } else if (IsNumberSeparatorSign(sign) && digit_run != nullptr && separator == nullptr) {
      separator = out;
    } else {
      EndDigitRun();
      if (IsAttachedSign(sign)) [[unlikely]] {
        // A run goes on while nothing else has been appended since its last mark.
        if (out != marks_end) marks_in_run = 0;
        if (marks_in_run == MaxFurtherMarksOfALetter) return;
        ++marks_in_run;
        AppendPair();
        marks_end = out;
        return;
      }
    }
    AppendPair();
  }
  void AppendLetterPair() {
    EndDigitRun();
    AppendPair();
  }
};

// What a vowel table code does to the pair: a mark code is added; a long vowel adds its vowel,
// closes the pair and opens its lengthening letter's pair.
struct VowelAction {
  std::uint8_t add;
  bool long_vowel;
  std::uint8_t next_letter;
  std::uint8_t next_mark;
  // The same as numbers to add and masks to pick with, so that the quick step takes no branch:
  // the bytes the closed pair takes, and all ones where the pair being read goes on.
  std::uint8_t closed_bytes;
  std::uint8_t goes_on;
};

constexpr std::array<VowelAction, LongVowelCode + LongVowels.size()> MakeVowelActions() {
  std::array<VowelAction, LongVowelCode + LongVowels.size()> actions{};
  for (std::uint8_t code = 0; code < LongVowelCode; ++code)
    actions[code] = {code, false, 0, 0, 0, 0xFF};
  for (std::size_t row = 0; row < LongVowels.size(); ++row) {
    const TLongVowel& v = LongVowels[row];
    actions[LongVowelCode + row] = {v.VowelMark, true, v.NextLetter, v.NextMark, 2, 0};
  }
  return actions;
}
inline constexpr auto VowelActions = MakeVowelActions();

// The same as the bytes of the two pairs that a step writes, less what its head gives: the mark
// byte of the first pair, and the long vowel's pair; where the tilde goes (the first pair's mark
// byte, or the long vowel's); how many bytes the first pair's bytes are followed by.
struct alignas(8) VowelStep {
  std::uint32_t pairs;
  std::uint8_t closed_bytes;
  std::uint8_t tilde_shift;
};
constexpr std::array<VowelStep, VowelActions.size()> MakeVowelSteps() {
  std::array<VowelStep, VowelActions.size()> steps{};
  for (std::size_t code = 0; code < steps.size(); ++code) {
    const VowelAction& a = VowelActions[code];
    const std::uint32_t next =
        a.long_vowel ? (LetterByteBase | a.next_letter) | (MarkByteBase | a.next_mark) << 8 : 0u;
    steps[code] = {(MarkByteBase | std::uint32_t{a.add}) << 8 | next << 16, a.closed_bytes,
                   static_cast<std::uint8_t>(a.long_vowel ? 24 : 8)};
  }
  return steps;
}
inline constexpr auto VowelSteps = MakeVowelSteps();

// One step of the main loop, as the rules describe it. Returns false at the end of the text.
bool CarefulStep(ReaderState& s);

}  // namespace sulam::reader_steps
