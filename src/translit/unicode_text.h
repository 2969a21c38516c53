// CodeText to and from Unicode Arabic text (UTF-8, logical order), for pasting into other programs
// and for reading what others paste.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "translit/codetext.h"

namespace sulam {

// Each letter is its Arabic letter followed by its marks (shadda, then the mark code's characters,
// then maddah); each sign is its character; digit runs come out in the order they were typed.
// Pairs that no table knows (sign codes 31-47 or above 57, letter codes above 37) write nothing.
std::string CodesToUnicode(CodeView codes);

struct UnicodeReading {
  CodeText codes;
  std::size_t dropped_characters = 0;  // well-formed characters with no letter, mark or sign
  std::size_t invalid_bytes = 0;       // bytes that are not part of well-formed UTF-8
};

// Reads any byte string and never fails. Presentation forms count as the letters they show; a
// combining mark goes on the letter before it, or, where there is none that can take it, on the
// carrier alif, as the Latin reader does; digit runs are reversed into the order the picture draws.
UnicodeReading UnicodeToCodes(std::string_view utf8);

}  // namespace sulam
