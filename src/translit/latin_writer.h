// The Latin writer: a CodeText back to canonical transliteration.
//
// Reading the result with LatinToCodes gives back the same CodeText, for every CodeText that
// LatinToCodes makes.
#pragma once

#include <array>
#include <string>

#include "translit/codetext.h"

namespace sulam {

// Builds LetterEndChars and MarkStartChars; runs once at start, after PrepareSearchLists.
void PrepareCharSets();

// The last character of each letter spelling, and the first character of each non-empty mark
// spelling, as sets of byte values.
using TCharSet = std::array<bool, 256>;
const TCharSet& LetterEndChars();
const TCharSet& MarkStartChars();

// Never fails. Pairs that LatinToCodes never makes (codes beyond the tables) write nothing.
std::string CodesToLatin(CodeView codes);

// The same, appended to out, so that a caller converting many lines can reuse one buffer.
void AppendCodesToLatin(CodeView codes, std::string& out);

}  // namespace sulam
