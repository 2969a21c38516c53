// The abjad tally: count and letter-numeral sum of the letters of a CodeText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "translit/codetext.h"
#include "translit/tables.h"  // AbjadValues

namespace sulam {

// "(" count ")" sum "=sum(" each value followed by a space ")". Count and sum are 64-bit, so a
// tally over a large file never wraps.
std::string AbjadTally(CodeView codes);

}  // namespace sulam
