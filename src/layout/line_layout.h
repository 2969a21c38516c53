// Line layout: a whole CodeText in right-to-left lines that wrap at the canvas's left edge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "font/bitmap.h"
#include "font/font.h"
#include "translit/codetext.h"

namespace sulam {

inline constexpr std::int32_t LinePitch = 30;
// The largest width or height of a picture that the tool and the page lay a text out on: large
// enough for any screen, small enough that a typo cannot ask for gigabytes.
inline constexpr std::int32_t MaxPictureSide = 16384;
// Blank columns at the right edge of every picture of a text (the window's, `sulam render`'s, the
// page's, and what they copy, save and print), so that the first letter of a line does not touch
// the frame. The text wraps at the left edge as before.
inline constexpr std::int32_t PictureRightMargin = 3;
// The columns a picture `picture_width` wide lays its text out on: those left of the margin, and
// at least one, so that a picture narrower than the margin still shows the first letter's end.
constexpr std::int32_t TextWidth(std::int32_t picture_width) {
  return picture_width - PictureRightMargin > 1 ? picture_width - PictureRightMargin : 1;
}

// Draws the text on canvas with the font: words split at the space pair, the first one starting
// at column x of the line whose top row is y, each word that would reach column -1 moved to a new
// line LinePitch lower at the canvas's last column. Words are measured and drawn whole, however
// long. Lines that cannot reach the canvas, and the off-canvas end of a long word, are skipped: the
// pixels are those of drawing everything.
void DrawCodeText(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y, CodeView text);
// With the default font.
void DrawCodeText(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView text);
// With new lines from column line_width - 1 (see LineLayout).
void DrawCodeText(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y, CodeView text,
                  std::int32_t line_width);

class GlyphPainter;
class GlyphSteps;
class WordLayout;

// The wrapping rule of the line layout, for the layout and for those that follow it without
// drawing: a word `width` wide that would reach column -1 from `column` starts a new line, at
// column canvas_width - 1 and LinePitch lower; returns whether it did.
inline bool WrapFor(std::int64_t width, std::int32_t canvas_width, std::int64_t& column,
                    std::int64_t& top) {
  if (column - width >= 0) return false;
  column = canvas_width - 1;
  top += LinePitch;
  return true;
}
// How far a word need be measured for WrapFor: beyond this its exact width changes nothing.
inline std::int64_t WrapLimit(std::int32_t canvas_width, std::int64_t column) {
  return column > canvas_width - 1 ? column : canvas_width - 1;
}

// DrawCodeText for a text that comes in pieces, with the same pixels, in memory that does not
// grow with the text: a reader can stop as soon as nothing more of the text can be seen.
class LineLayout {
 public:
  LineLayout(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y);
  // Lines after the first start at column line_width - 1 and wrap where a word would reach
  // column -1: a text `line_width` columns wide at the canvas's left, for a picture with a margin
  // right of its text.
  LineLayout(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y,
             std::int32_t line_width);
  LineLayout(Bitmap& canvas, std::int32_t x, std::int32_t y);  // with the default font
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
  // The top row of the line the next word goes on (the last one laid out so far); a text laid out
  // after this one starts LinePitch lower. Lines below the canvas are not followed: once
  // OutOfSight, this is the first line that cannot be seen.
  std::int64_t LineTop() const { return line_top_; }

 private:
  void LayWord(CodeView word);
  // Draws a word of pause marks above the end of the word before, if that one is on this line.
  bool LayPauseMarks(CodeView word);
  // The column a new line starts at.
  std::int64_t LineStart() const { return line_width_ - 1; }

  std::int32_t line_width_;  // a new line starts at its last column
  // A copy, which shares the font's rows: they stay as they are however the default font changes.
  Font font_;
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

// Where LineLayout puts each word of a text drawn with the font, found without drawing; the glyph
// widths are read once, when it is made, so that many texts can be followed at little cost each.
class LineWalk {
 public:
  explicit LineWalk(const Font& font);
  ~LineWalk();
  LineWalk(const LineWalk&) = delete;
  LineWalk& operator=(const LineWalk&) = delete;

  struct Word {
    std::size_t begin;  // the word's bytes in the text (the space pair after it excluded)
    std::size_t end;
    std::int64_t line;    // picture line, from 0
    std::int64_t column;  // the column it is drawn from, its rightmost
    std::int64_t width;   // exact where the word can be seen on a line; else above the line
  };
  // Every word of text (split at the space pair; empty ones too) as LineLayout lays the text out
  // from column canvas_width - 1 of line 0, in order, until visit returns false. A text that
  // continues a picture line begun by a wrap starts there as the wrap left it: its first word
  // stays on line 0 however wide (a layout starts it so from column -1 of the line above).
  void Walk(CodeView text, std::int32_t canvas_width, const std::function<bool(const Word&)>& visit,
            bool after_wrap = false) const;
  // How many picture lines the text takes (1 for an empty text); starts, when given, gets the
  // byte where each line after the first begins.
  std::int64_t CountLines(CodeView text, std::int32_t canvas_width,
                          std::vector<std::size_t>* starts = nullptr) const;

 private:
  std::unique_ptr<const GlyphSteps> steps_;
  std::int64_t space_;
};

// Whether the word is one or more pause marks alone, which the layout draws above the word before
// when that one CarriesPauseMarks: it has a letter (signs alone, pause marks too, carry none).
bool IsPauseMarkWord(CodeView word);
bool CarriesPauseMarks(CodeView word);

// Paints the whole canvas white.
void ClearCanvas(Bitmap& canvas);

}  // namespace sulam
