#include "layout/line_layout.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "font/glyphs.h"
#include "font/painter.h"
#include "font/painter_geometry.h"
#include "layout/join_tables.h"
#include "layout/word_layout.h"

namespace sulam {

namespace {
// A word still unfinished after this many bytes is looked at to see whether its end can be seen.
constexpr std::size_t LongWord = 1 << 12;
}  // namespace

LineLayout::LineLayout(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y)
    : LineLayout(canvas, font, x, y, canvas.Width()) {}

LineLayout::LineLayout(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y,
                       std::int32_t line_width)
    : line_width_(line_width),
      font_(font),
      painter_(std::make_unique<const GlyphPainter>(canvas, font_)),
      words_(std::make_unique<WordLayout>(*painter_, font_)),
      reach_(font_.Reach()),
      space_(words_->Measure(SpacePair, std::numeric_limits<std::int64_t>::max())),
      canvas_bottom_(canvas.Height()),
      column_(x),
      line_top_(y) {}

LineLayout::LineLayout(Bitmap& canvas, std::int32_t x, std::int32_t y)
    : LineLayout(canvas, DefaultFont(), x, y) {}

LineLayout::~LineLayout() = default;

bool CarriesPauseMarks(CodeView word) {
  for (std::size_t i = 0; i < PairCount(word); ++i) {
    if (!IsSignPair(PairAt(word, i))) return true;
  }
  return false;
}

bool IsPauseMarkWord(CodeView word) {
  if (PairCount(word) == 0 || PairCount(word) > 4) return false;
  for (std::size_t i = 0; i < PairCount(word); ++i) {
    const CodePair p = PairAt(word, i);
    if (!IsSignPair(p) || !IsPauseSign(FieldOf(p))) return false;
  }
  return true;
}

// The marks take no room and leave the space after the word before as it was, so that they can
// never be wrapped away from it; several are drawn one left of the other.
bool LineLayout::LayPauseMarks(CodeView word) {
  if (!has_last_word_ || !IsPauseMarkWord(word)) return false;
  std::int64_t left = last_word_left_;
  for (std::size_t i = 0; i < PairCount(word); ++i) {
    const std::uint8_t glyph = SignGlyphOf(FieldOf(PairAt(word, i)));
    const TSignGlyph& sign = font_.Signs()[glyph];
    painter_->Sign(left + sign.Width - 1, last_word_top_ - PauseMarkRise(sign), glyph);
    left -= sign.Width;
  }
  has_last_word_ = false;  // a second word of pause marks stands on its own
  return true;
}

// Lines only ever move down, so once a line cannot reach the canvas the rest of the text cannot
// either; a long text then costs no more than what is on screen.
void LineLayout::LayWord(CodeView word) {
  if (LayPauseMarks(word)) return;
  // Every word is measured and drawn whole, however long. Only a width beyond the reach of both
  // this line and a new one is left inexact: such a word starts a new line and leaves the column
  // negative, so the next word starts another one whatever the exact width.
  const std::int64_t width = words_->Measure(word, WrapLimit(line_width_, column_));
  // A word that would reach column -1 or beyond starts a new line; one wider than the whole line
  // is drawn from the right edge all the same and runs off the left.
  if (WrapFor(width, line_width_, column_, line_top_) && OutOfSight()) return;
  // A line whose ink ends above the canvas is only measured: a text scrolled far down costs
  // no drawing for what lies above.
  if (line_top_ + reach_.bottom >= 0) words_->DrawMeasured(column_, line_top_, reach_.right);
  // A word that does not fit its line has no end to put pause marks over, nor an exact width.
  last_word_left_ = column_ - width + 1;
  last_word_top_ = line_top_;
  has_last_word_ = column_ - width >= 0 && CarriesPauseMarks(word);
  column_ -= width + space_;
}

std::size_t LineLayout::LayWords(CodeView text) {
  std::size_t start = 0;
  while (!OutOfSight()) {
    const std::size_t end = text.find(SpacePair, start);
    if (end == CodeView::npos) {
      const CodeView word = text.substr(start);
      if (skipping_) return text.size();
      // The glyph of a word's last pair depends on the pair after it; once the pairs before it
      // already end left of what can be seen, from either column a line starts at, neither that
      // glyph nor any later one can be seen, nor does the exact width matter.
      if (word.size() >= LongWord) {
        const std::int64_t sight =
            std::max<std::int64_t>(column_, LineStart()) + std::max<std::int64_t>(reach_.right, 0);
        if (words_->Measure(word.substr(0, word.size() - 2), sight) > sight) {
          LayWord(word);
          skipping_ = true;
          return text.size();
        }
      }
      return start;
    }
    if (skipping_) {
      skipping_ = false;  // the long word ends here: it was laid out already
    } else {
      LayWord(text.substr(start, end - start));
    }
    start = end + SpacePair.size();
  }
  return text.size();
}

void LineLayout::LayLastWord(CodeView word) {
  if (skipping_ || OutOfSight()) return;
  LayWord(word);
}

void DrawCodeText(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y, CodeView text) {
  DrawCodeText(canvas, font, x, y, text, canvas.Width());
}

void DrawCodeText(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y, CodeView text,
                  std::int32_t line_width) {
  LineLayout layout(canvas, font, x, y, line_width);
  const std::size_t used = layout.LayWords(text);
  layout.LayLastWord(text.substr(used));
}

void DrawCodeText(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView text) {
  DrawCodeText(canvas, DefaultFont(), x, y, text);
}

LineWalk::LineWalk(const Font& font)
    : steps_(std::make_unique<const GlyphSteps>(font)),
      space_(MeasureWordUpTo(*steps_, SpacePair, std::numeric_limits<std::int64_t>::max())) {}

LineWalk::~LineWalk() = default;

// LineLayout's walk over the words, less the drawing and the culling.
void LineWalk::Walk(CodeView text, std::int32_t canvas_width,
                    const std::function<bool(const Word&)>& visit, bool after_wrap) const {
  std::int64_t column = after_wrap ? -1 : canvas_width - 1;
  std::int64_t top = after_wrap ? -LinePitch : 0;
  std::size_t start = 0;
  std::int64_t last_left = -1, last_top = 0;  // the end of the word before, for pause marks
  while (true) {
    const std::size_t found = text.find(SpacePair, start);
    const std::size_t end = found == CodeView::npos ? text.size() : found;
    const CodeView word = text.substr(start, end - start);
    if (last_left >= 0 && IsPauseMarkWord(word)) {
      // Above the end of the word before, taking no room (LineLayout::LayPauseMarks).
      if (!visit(Word{start, end, last_top / LinePitch, last_left, 0})) return;
      last_left = -1;
    } else {
      const std::int64_t width = MeasureWordUpTo(*steps_, word, WrapLimit(canvas_width, column));
      WrapFor(width, canvas_width, column, top);
      if (!visit(Word{start, end, top / LinePitch, column, width})) return;
      last_left = column - width >= 0 && CarriesPauseMarks(word) ? column - width + 1 : -1;
      last_top = top;
      column -= width + space_;
    }
    if (found == CodeView::npos) return;
    start = end + SpacePair.size();
  }
}

std::int64_t LineWalk::CountLines(CodeView text, std::int32_t canvas_width,
                                  std::vector<std::size_t>* starts) const {
  std::int64_t lines = 1;
  Walk(text, canvas_width, [&](const Word& word) {
    if (word.line == lines) {
      ++lines;
      if (starts != nullptr) starts->push_back(word.begin);
    }
    return true;
  });
  return lines;
}

void ClearCanvas(Bitmap& canvas) { canvas.FillWhite(); }

}  // namespace sulam
