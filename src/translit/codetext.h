// The letter-code form of Arabic text: a byte string of two-byte pairs.
//
// Pair i is (letter byte, mark byte). Letter byte = 0x80 | letter code (0..LastLetterCode, 0 = sign
// pair); mark byte = 0xC0 | field. In a letter pair the field is the mark code (bits 0-3) plus
// DoubledBit and TildeBit; in a sign pair it is the sign code (0..LastSignCode). Every byte has bit
// 7 set and only mark bytes have bit 6 set, so a byte can be classified on its own and a two-byte
// search can only match on a pair boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "translit/tables.h"

namespace sulam {

using CodeText = std::string;
using CodeView = std::string_view;

struct CodePair {
  std::uint8_t letter_byte;
  std::uint8_t mark_byte;
};

inline constexpr std::uint8_t LetterByteBase = 0x80;
inline constexpr std::uint8_t MarkByteBase = 0xC0;
inline constexpr std::uint8_t DoubledBit = 16;
inline constexpr std::uint8_t TildeBit = 32;
inline constexpr std::uint8_t MarkCodeMask = 0x0F;
inline constexpr std::uint8_t FieldMask = 0x3F;

inline constexpr int LastLetterCode = static_cast<int>(LetterCount) - 1;
inline constexpr int LastMarkCode = static_cast<int>(MarkCount) - 1;
inline constexpr int LastSignCode = static_cast<int>(SignCount) - 1;

// How many further marks one letter keeps, and how many a run of them that follows no letter
// keeps: the readers drop the rest and the layout passes over them, so that a text of one letter
// and millions of marks costs no more than its length, read whole or in pieces. The painter shows
// only a few of them anyway.
inline constexpr std::size_t MaxFurtherMarksOfALetter = 1024;

inline constexpr char SpacePairBytes[] = {'\x80', '\xC0'};
inline constexpr CodeView SpacePair{SpacePairBytes, 2};

constexpr bool IsLetterByte(std::uint8_t b) { return (b & 0xC0) == 0x80; }
constexpr bool IsMarkByte(std::uint8_t b) { return (b & 0xC0) == 0xC0; }

constexpr std::uint8_t LetterCodeOf(CodePair p) { return p.letter_byte & 0x7F; }
constexpr std::uint8_t FieldOf(CodePair p) { return p.mark_byte & FieldMask; }
constexpr std::uint8_t MarkCodeOf(CodePair p) { return p.mark_byte & MarkCodeMask; }
constexpr bool IsSignPair(CodePair p) { return LetterCodeOf(p) == SignLetter; }
constexpr bool IsDigitSign(std::uint8_t sign) {
  return sign >= FirstDigitSign && sign <= LastDigitSign;
}
constexpr bool IsAttachedSign(std::uint8_t sign) {
  return sign >= FirstAttachedSign && sign <= LastAttachedSign;
}
constexpr bool IsAttachedSignPair(CodePair p) {
  return IsSignPair(p) && IsAttachedSign(FieldOf(p));
}
// A period, comma, colon or solidus is part of a number only between two digits ("3.14",
// "12,345", "12:05", "15/3/2024"): the number then runs left to right through it, as the bidi
// rules of Unicode run a number through its common separators.
constexpr bool IsNumberSeparatorSign(std::uint8_t sign) {
  return sign == PeriodSign || sign == CommaSign || sign == ColonSign || sign == SolidusSign;
}

constexpr CodePair MakePair(std::uint8_t letter_code, std::uint8_t field) {
  return {static_cast<std::uint8_t>(LetterByteBase | letter_code),
          static_cast<std::uint8_t>(MarkByteBase | field)};
}

inline std::size_t PairCount(CodeView text) { return text.size() / 2; }

// Pair i counted from 0 (the byte layout counts from 1; the code does not).
inline CodePair PairAt(CodeView text, std::size_t i) {
  return {static_cast<std::uint8_t>(text[2 * i]), static_cast<std::uint8_t>(text[2 * i + 1])};
}

inline bool IsDigitPair(CodeView text, std::size_t i) {
  return i < PairCount(text) && IsSignPair(PairAt(text, i)) &&
         IsDigitSign(FieldOf(PairAt(text, i)));
}

// A number is reversed as a whole, so it must be held whole: one of more pairs than this (a
// megabyte of digits) is taken as several, so that the memory for reading and writing it stays
// bounded however long the text.
inline constexpr std::size_t MaxNumberPairs = std::size_t{1} << 20;

// One past the last pair of the number that begins with the digit at pair i: digits, and a
// separator sign wherever one stands between two digits, at most MaxNumberPairs pairs (a separator
// at that boundary belongs to neither number). A separator before or after a number is not part of
// it. Reversing a number gives a number again, so the same rule finds it in either order.
inline std::size_t DigitRunEnd(CodeView text, std::size_t i) {
  const std::size_t start = i;
  while (IsDigitPair(text, i) && i - start < MaxNumberPairs) {
    ++i;
    if (IsDigitPair(text, i + 1) && i + 1 - start < MaxNumberPairs && IsSignPair(PairAt(text, i)) &&
        IsNumberSeparatorSign(FieldOf(PairAt(text, i)))) {
      ++i;
    }
  }
  return i;
}

// Reverses the pairs of a number, from the pair at first to the one at last (both included). Every
// letter byte of a number is that of a sign pair, so reversing the mark bytes reverses the pairs.
inline void ReverseNumberPairs(char* first, char* last) {
  for (char *a = first + 1, *b = last + 1; a < b; a += 2, b -= 2) std::swap(*a, *b);
}

// Reverses each number (digits, with a separator sign wherever one stands between two digits)
// in place: the reader stores numbers in the order the right-to-left picture draws them, the
// writers give them back in the order they were typed, and either is this. A separator sign
// before or after a number stays where it is, in reading order. Only the pairs from byte `from`
// (even) on are looked at, for a reader that appends a text to codes it holds already.
inline void ReverseDigitRuns(CodeText& codes, std::size_t from = 0) {
  const CodeView text = CodeView(codes).substr(from);
  char* const data = codes.data() + from;
  const std::size_t pairs = PairCount(text);
  // IsDigitPair, but most pairs are not digits: both bytes are tested without a branch between
  // them, so that the one branch left is almost never taken.
  const auto is_digit = [&](std::size_t i) {
    const CodePair p = PairAt(text, i);
    const unsigned sign = LetterCodeOf(p) == SignLetter ? 1 : 0;
    const unsigned digit =
        static_cast<std::uint8_t>(FieldOf(p) - FirstDigitSign) <= LastDigitSign - FirstDigitSign
            ? 1
            : 0;
    return (sign & digit) != 0;
  };
  for (std::size_t i = 0; i < pairs;) {
    if (!is_digit(i)) [[likely]] {
      ++i;
      continue;
    }
    const std::size_t start = i;
    i = DigitRunEnd(text, i);
    ReverseNumberPairs(data + 2 * start, data + 2 * (i - 1));
  }
}

inline void AppendPair(CodeText& text, CodePair p) {
  text.push_back(static_cast<char>(p.letter_byte));
  text.push_back(static_cast<char>(p.mark_byte));
}

}  // namespace sulam
