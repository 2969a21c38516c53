// The Latin reader: transliteration typed by the user to a CodeText.
#pragma once

#include <string_view>
#include <vector>

#include "translit/codetext.h"

namespace sulam {

// Never fails: characters that no rule reads are dropped; a vowel, long vowel or tilde that
// follows no letter goes on the carrier alif.
CodeText LatinToCodes(std::string_view text);

// The same, appended to out, so that a caller converting many lines can reuse one buffer.
void AppendLatinToCodes(std::string_view text, CodeText& out);

// Reads each line of a run of lines (each ends at an LF, the last one may lack it; a CR before the
// LF is no part of its line) as AppendLatinToCodes reads it alone, appending their codes one after
// another to out; line_ends gets, for each line, where its codes end in out. Reads many short lines
// faster than one at a time.
void AppendLatinLinesToCodes(std::string_view lines, CodeText& out,
                             std::vector<std::size_t>& line_ends);

// The same as LatinToCodes, taking every step as the rules describe it, without the shortcut for
// the common steps; for tests that the two agree.
CodeText LatinToCodesStepByStep(std::string_view text);

// A text too long to hold, read in pieces with the same result as reading it whole: what the
// reader carries from one piece to the next.
struct LatinReaderCarry {
  bool bracket_mode = false;
  // Where in out the number still open begins, or npos: the pairs from there on may still be
  // reordered by what follows, and must stay in out until the next piece or the end is read.
  std::size_t open_number = std::string_view::npos;
  // Where in out a period or comma after the open number's last digit stands, or npos.
  std::size_t separator = std::string_view::npos;
  // How many further marks end out, when a further mark ends it: their run may go on.
  std::size_t further_marks = 0;

  // How many bytes at the front of out nothing later can change.
  std::size_t Settled(const CodeText& out) const {
    return open_number == std::string_view::npos ? out.size() : open_number;
  }
  // After the caller erased the first n bytes of out (at most Settled).
  void Dropped(std::size_t n) {
    if (open_number != std::string_view::npos) open_number -= n;
    if (separator != std::string_view::npos) separator -= n;
  }
};

// Reads the front of a piece of a longer text into out, and stops where what follows the piece
// could change how the rest is read; returns how many characters it read. The next piece must
// begin with the characters that were not read. A piece of fewer than 16 characters may be read
// not at all.
std::size_t AppendLatinPiece(std::string_view piece, CodeText& out, LatinReaderCarry& carry);
// Reads the last piece, to the end of the text; carry is then ready for a new text.
void AppendLatinEnd(std::string_view piece, CodeText& out, LatinReaderCarry& carry);

}  // namespace sulam
