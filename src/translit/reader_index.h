// What the reader finds at a position, in one table read: the search lists' answers for the two
// characters there, with the two-character spelling tried before the one-character one.
//
// Derived from the search index at compile time. An entry answers exactly what the lookup of the
// reader's step would.
#pragma once

#include <array>
#include <cstdint>

#include "translit/codetext.h"
#include "translit/search_index.h"

namespace sulam {

// One entry: the code (or LongVowelCode + LongVowels row) and the length of the spelling found.
// When nothing is found the length is 0 and the code is what the reader takes then: no sign,
// the carrier alif for a letter, the default mark for a vowel.
struct TReaderMatch {
  // One byte, so that the tables stay small enough for the first-level cache.
  std::uint8_t bits = 0;  // code in bits 0-5, length in bits 6-7

  constexpr TReaderMatch() = default;
  constexpr TReaderMatch(std::uint8_t code, std::uint8_t length)
      : bits(static_cast<std::uint8_t>(code | (length << 6))) {}

  constexpr std::uint8_t code() const { return bits & 0x3F; }
  constexpr std::uint8_t length() const { return bits >> 6; }
  constexpr bool found() const { return length() != 0; }
};

enum class ReaderTable : std::uint8_t {
  Signs,    // MatchSign: the sign code
  Letters,  // MatchLetter: the letter code
  Vowels    // the vowel step: a long vowel (LongVowelCode + row) before a mark code
};

inline constexpr std::uint8_t LongVowelCode = 16;  // mark codes are below

// What the letter lookup finds for "^#", the elongation stroke that takes marks: stored as the
// elongation stroke, read like any other letter. No letter has this code.
inline constexpr std::uint8_t MarkedTatweelRead = 63;
constexpr std::uint8_t StoredLetter(unsigned letter) {
  return static_cast<std::uint8_t>(letter == MarkedTatweelRead ? Tatweel : letter);
}

// What a step begins with, the sign if there is one, else the letter (or the carrier), in 16
// bits: the first pair as far as the head makes it (its letter byte, and the sign code as the
// field of a sign), whether the pair takes marks (not a sign, not the plain elongation stroke),
// and the length of the head. The letter code is also the letter whose repetition doubles it:
// the sign pair and the plain elongation stroke are never doubled. A head that needs care (a
// digit, which begins or goes on with a number; a further mark, whose run is counted; or "^#",
// stored as another code) has length 3.
struct StepHead {
  static constexpr std::uint16_t CodeMask = 0x3F;
  static constexpr std::uint16_t TakesMarksBit = 0x40;
  static constexpr std::uint16_t PairMask = 0x3FBF;  // the letter byte, then the field without 0xC0
  static constexpr unsigned LengthShift = 14;
  static constexpr std::uint16_t Careful = 0xC000;  // this or more

  static constexpr std::uint16_t Of(std::uint8_t sign_bits, std::uint8_t letter_bits) {
    TReaderMatch sign, letter;
    sign.bits = sign_bits;
    letter.bits = letter_bits;
    if (sign.found()) {
      const bool careful = IsDigitSign(sign.code()) || IsAttachedSign(sign.code());
      const unsigned length = careful ? 3 : sign.length();
      return static_cast<std::uint16_t>(LetterByteBase | sign.code() << 8 | length << LengthShift);
    }
    const bool takes_marks = letter.code() != Tatweel;  // the plain elongation stroke takes nothing
    const unsigned length = letter.code() == MarkedTatweelRead ? 3 : letter.length();
    return static_cast<std::uint16_t>(LetterByteBase | letter.code() |
                                      (takes_marks ? TakesMarksBit : 0) | length << LengthShift);
  }
};
static_assert(LetterCount <= StepHead::CodeMask + 1 && SignCount <= 64);

class TReaderIndex {
 public:
  // At a position with at least two characters: c1 c2 as a two-character spelling, else c1 alone.
  TReaderMatch AtTwo(ReaderTable table, unsigned char c1, unsigned char c2) const {
    return two_[Slot(table)][c1 | (static_cast<std::size_t>(c2) << 8)];
  }
  // The same for two characters in a little-endian word, c1 in its low byte.
  TReaderMatch AtWord(ReaderTable table, std::uint64_t word) const {
    return two_[Slot(table)][word & 0xFFFF];
  }
  // Signs and Letters at once (one memory access for the two lookups that begin every step), as
  // a StepHead.
  std::uint16_t HeadsAtWord(std::uint64_t word) const { return heads_[word & 0xFFFF]; }
  // At the last character.
  TReaderMatch AtLast(ReaderTable table, unsigned char c) const { return last_[Slot(table)][c]; }

  static constexpr TReaderIndex Build(const TSearchIndex& index);

 private:
  static constexpr int Tables = 3;
  static constexpr std::size_t Slot(ReaderTable table) { return static_cast<std::size_t>(table); }

  std::array<std::array<TReaderMatch, 65536>, Tables> two_{};
  std::array<std::array<TReaderMatch, 256>, Tables> last_{};
  std::array<std::uint16_t, 65536> heads_{};
};

const TReaderIndex& ReaderIndex();

}  // namespace sulam
