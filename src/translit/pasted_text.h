// What a paste, a drop or a typed Arabic run puts into a document of Latin transliteration: one
// rule for the window and the page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sulam {

struct PastedText {
  std::string text;  // UTF-8, lines ending at LF
  // What was converted:
  std::size_t line_breaks = 0;   // CR LF, lone CR, VT, FF, NEL, U+2028, U+2029 made LF
  std::size_t spaces = 0;        // tabs and no-break spaces made plain spaces
  std::size_t arabic_words = 0;  // words read from Unicode Arabic into transliteration
  std::size_t dropped = 0;       // characters (and bad UTF-8 bytes) of those with nothing to read
  std::size_t latin_words = 0;   // words with Latin letters kept as typed beside Arabic ones
};

// Every line break becomes LF, so that a pasted paragraph keeps its lines, and tabs and no-break
// spaces (U+00A0, U+2007, U+202F) become the space that parts words. When the text holds an
// Arabic letter, each run of words (between spaces) of one line that begins with a word with a
// character beyond ASCII, up to the next word of ASCII with a Latin letter, is read as Unicode
// Arabic as `sulam translit` reads a line, and given back in canonical transliteration (its
// brackets closed when words follow); a word of ASCII with a Latin letter is kept as typed, to be
// read as transliteration as anything typed is. Nothing else changes: a text without Arabic letters
// keeps its other characters for the reader to drop or the editor to show.
PastedText NormalisePastedText(std::string_view utf8);

// What a status line says about it ("Arabic read into transliteration, 2 characters dropped; 3
// Latin words kept as typed"), or "" when nothing was read from Arabic.
std::string PasteNotice(const PastedText& pasted);

}  // namespace sulam
