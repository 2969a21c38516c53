// The Latin reader: transliteration typed by the user to a CodeText.
#pragma once

#include <string_view>

#include "translit/codetext.h"

namespace sulam {

// Never fails: characters that no rule reads are dropped.
CodeText LatinToCodes(std::string_view text);
void ReverseDigitRuns(CodeText& codes);

}  // namespace sulam
