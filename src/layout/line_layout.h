// Line layout: a whole CodeText in right-to-left lines that wrap at the canvas's left edge.
#pragma once

#include <cstdint>
#include <memory>

#include "font/bitmap.h"
#include "layout/ink_reach.h"
#include "translit/codetext.h"

namespace sulam {

inline constexpr std::int32_t LinePitch = 30;
// The largest width or height of a picture that the tool and the page lay a text out on: large
// enough for any screen, small enough that a typo cannot ask for gigabytes.
inline constexpr std::int32_t MaxPictureSide = 16384;

// Draws the text on canvas (and makes it the TargetCanvas): words split at the space pair, the
// first one starting at column x of the line whose top row is y, each word that would reach column
// -1 moved to a new line LinePitch lower at column CanvasWidth() - 1. Words are measured and drawn
// whole, however long. Lines that cannot reach the canvas, and the off-canvas end of a long word,
// are skipped: the pixels are those of drawing everything.
void DrawCodeText(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView text);

class GlyphPainter;
class WordLayout;

// DrawCodeText for a text that comes in pieces, with the same pixels, in memory that does not
// grow with the text: a reader can stop as soon as nothing more of the text can be seen.
class LineLayout {
 public:
  LineLayout(Bitmap& canvas, std::int32_t x, std::int32_t y);
  ~LineLayout();
  LineLayout(const LineLayout&) = delete;
  LineLayout& operator=(const LineLayout&) = delete;

  // Lays out the words of text that a space pair ends, and returns how many bytes it used; the
  // rest, the start of a word, must begin the next call's text. A word so wide that its end can
  // never be seen is drawn as soon as that is known, and the rest of it is skipped as it comes.
  std::size_t LayWords(CodeView text);
  // Lays out the last word of the text, which no space pair ends.
  void LayLastWord(CodeView word);
  // Whether nothing that follows can reach the canvas any more.
  bool OutOfSight() const { return line_top_ + reach_.top >= canvas_bottom_; }

 private:
  void LayWord(CodeView word);
  // Draws a word of pause marks above the end of the word before, if that one is on this line.
  bool LayPauseMarks(CodeView word);

  Bitmap& canvas_;
  // Kept out of this header, which the window's code includes: the joining tables' names are
  // for the layout alone.
  std::unique_ptr<const GlyphPainter> painter_;
  std::unique_ptr<WordLayout> words_;  // draws with painter_
  InkReach reach_;
  std::int64_t space_;
  std::int64_t canvas_bottom_;
  // Wide positions: a word of gigabytes must not wrap the column round.
  std::int64_t column_;
  std::int64_t line_top_;
  bool skipping_ = false;  // the rest of a word that has been drawn already
  // The leftmost column of the last word drawn, and the top row of its line; no word yet: none.
  std::int64_t last_word_left_ = 0;
  std::int64_t last_word_top_ = 0;
  bool has_last_word_ = false;
};

// Whether the word is one or more pause marks alone, which the layout draws above the word before.
bool IsPauseMarkWord(CodeView word);
// How many rows higher than a sign glyph's own place a pause mark is drawn over a word.
std::int32_t PauseMarkRise(std::uint8_t sign_glyph);

// Paints the whole canvas white.
void ClearCanvas(Bitmap& canvas);
// The width of TargetCanvas's clip rectangle (0 while there is none).
std::int32_t CanvasWidth();

}  // namespace sulam
