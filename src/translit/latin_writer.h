// The Latin writer: a CodeText back to canonical transliteration.
#pragma once

#include <string>

#include "translit/codetext.h"

namespace sulam {

void PrepareCharSets();
std::string CodesToLatin(CodeView codes);

}  // namespace sulam
