// CodeText to and from Unicode Arabic text (UTF-8, logical order), for pasting into other programs
// and for reading what others paste.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "translit/codetext.h"

namespace sulam {

// How letters and marks that Qur'anic text writes in its own way come out.
enum class UnicodeStyle : std::uint8_t {
  Naskh,    // the ordinary spelling: SUKUN, a wasla as ALEF, the open tanwin as the ordinary one
  Quranic,  // as the Uthmani editions write it: U+06E1 for sukun, U+0671, U+08F0-U+08F2
};

// Each letter is its Arabic letter followed by its marks (shadda, then the mark code's characters,
// then maddah); each sign is its character; digit runs come out in the order they were typed.
// Pairs that no table knows (sign codes 41-47 or above 57, letter codes above 41) write nothing.
std::string CodesToUnicodeAs(CodeView codes, UnicodeStyle style);
// The Naskh spelling, and the Qur'anic one.
std::string CodesToUnicode(CodeView codes);
std::string CodesToQuranicUnicode(CodeView codes);

// A character that the reader could not read, or a byte that is not well-formed UTF-8.
struct DroppedCharacter {
  char32_t value;  // the character, or the byte
  bool invalid_byte;
  std::size_t column;  // from 1, counting characters (and each invalid byte as one)
};

// How many dropped characters a reading names one by one; the counts go on beyond.
inline constexpr std::size_t DropsNamed = 20;

// A letter is held open until its last further mark is read: MaxFurtherMarksOfALetter
// (codetext.h) keeps the memory of a reading in pieces bounded whatever the text.

struct UnicodeReading {
  CodeText codes;
  std::size_t dropped_characters = 0;         // well-formed characters with no letter, mark or sign
  std::size_t invalid_bytes = 0;              // bytes that are not part of well-formed UTF-8
  std::vector<DroppedCharacter> first_drops;  // the first DropsNamed of both, in text order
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
    std::uint8_t meem = 0;  // the small meem read with the letter: 0, or its further-mark sign code
    bool doubled = false;
    bool tilde = false;
    bool hamza_joined = false;
    bool open_tanwin = false;
    std::string attached;  // sign codes of the further marks, in the order read
  };

 private:
  UnicodeReading reading_;
  OpenLetter open_;
  std::size_t column_ = 0;  // of the last character read, for the dropped ones
  bool ended_ = false;
};

}  // namespace sulam
