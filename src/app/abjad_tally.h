// The abjad tally: count and letter-numeral sum of the letters of a CodeText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "translit/codetext.h"

namespace sulam {

// "(" count ")" sum "=sum(" values, each followed by a space ")".
std::string AbjadTally(CodeView codes);

}  // namespace sulam
