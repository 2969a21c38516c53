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

// Reads a text too long to hold in pieces, with the codes and counts of UnicodeToCodes of the
// whole text.
class UnicodePieceReader {
 public:
  // Reads the piece but for its last three bytes, which may begin a character that the next
  // piece ends; returns how many bytes it read. The next piece must begin with the rest.
  std::size_t Read(std::string_view piece);
  // Reads the last piece, to the end of the text.
  void End(std::string_view piece);
  // Hands over the codes that nothing later can change (all of them after End), digit runs in
  // drawing order, and forgets them. The counts stay.
  CodeText TakeSettled();
  const UnicodeReading& Counts() const { return reading_; }

  struct OpenLetter {
    std::uint8_t letter = 0;  // 0: no letter is open, a mark now needs the carrier
    std::uint8_t vowel = 0;   // mark code 1..12 of a one-character mark, 0 none
    bool meem = false;
    bool doubled = false;
    bool tilde = false;
    bool hamza_joined = false;
  };

 private:
  UnicodeReading reading_;
  OpenLetter open_;
  bool ended_ = false;
};

}  // namespace sulam
