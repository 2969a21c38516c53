// The Latin writer: a CodeText back to canonical transliteration.
//
// Reading the result with LatinToCodes gives back the same CodeText, for every CodeText that
// LatinToCodes makes.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "translit/codetext.h"
#include "translit/tables.h"

namespace sulam {

// The last character of each letter spelling, and the first character of each non-empty mark
// spelling, as sets of byte values.
using TCharSet = std::array<bool, 256>;

inline constexpr TCharSet LetterEndCharSet = [] {
  TCharSet set{};
  for (int code = 1; code <= LastLetterCode; ++code) {
    set[static_cast<unsigned char>(LatinLetters[code].last())] = true;
  }
  return set;
}();
inline constexpr TCharSet MarkStartCharSet = [] {
  TCharSet set{};
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (!LatinMarks[code].empty()) set[static_cast<unsigned char>(LatinMarks[code].first())] = true;
  }
  return set;
}();
constexpr const TCharSet& LetterEndChars() { return LetterEndCharSet; }
constexpr const TCharSet& MarkStartChars() { return MarkStartCharSet; }

// Never fails. Pairs that LatinToCodes never makes (codes beyond the tables) write nothing.
std::string CodesToLatin(CodeView codes);

// The same, appended to out, so that a caller converting many lines can reuse one buffer.
void AppendCodesToLatin(CodeView codes, std::string& out);

// Writes many lines, each as AppendCodesToLatin writes it alone and followed by "\n": line k's
// codes run from line_ends[k - 1] (0 for the first) to line_ends[k], in bytes. Ends past the end
// of codes stop there, and an end below the one before it makes an empty line.
void AppendCodeLinesToLatin(CodeView codes, std::span<const std::size_t> line_ends,
                            std::string& out);

// The same as CodesToLatin, taking every step as the rules describe it, without the table of
// decisions between pairs; for tests that the two agree.
std::string CodesToLatinStepByStep(CodeView codes);

// What the writer carries from one piece of a long CodeText to the next: whether brackets are
// open, and what the separator rules need of the last letter pair written (0: none).
struct LatinWriterCarry {
  unsigned bracket_mode = 0;
  unsigned previous = 0;
};

// Writes a CodeText in pieces with the same result as writing it whole. A piece must not end
// inside a digit run (LatinReaderCarry::Settled never does). A fresh carry starts a new text.
void AppendCodesToLatin(CodeView codes, std::string& out, LatinWriterCarry& carry);

}  // namespace sulam
