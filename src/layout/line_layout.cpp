#include "layout/line_layout.h"

#include <algorithm>
#include <limits>

#include "font/painter.h"
#include "layout/ink_reach.h"
#include "layout/word_layout.h"

namespace sulam {

void DrawCodeText(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView text) {
  TargetCanvas = &canvas;
  const GlyphPainter painter(canvas);
  WordLayout words(painter);
  const InkReach reach = ReachOfLoadedGlyphs();
  const std::int64_t space = words.Measure(SpacePair, std::numeric_limits<std::int64_t>::max());
  const std::int64_t canvas_bottom = canvas.Clip().bottom;
  // Lines only ever move down, so once a line cannot reach the canvas the rest of the text cannot
  // either; a long text then costs no more than what is on screen.
  auto out_of_sight = [&](std::int64_t line_top) { return line_top + reach.top >= canvas_bottom; };

  // Wide positions: a word of gigabytes must not wrap the column round.
  std::int64_t column = x;
  std::int64_t line_top = y;
  std::size_t start = 0;
  while (!out_of_sight(line_top)) {
    const std::size_t end = text.find(SpacePair, start);
    const bool last_word = end == CodeView::npos;
    // Every word is measured and drawn whole, however long. Only a width beyond the reach of
    // both this line and a new one is left inexact: such a word starts a new line and leaves the
    // column negative, so the next word starts another one whatever the exact width.
    const CodeView word = text.substr(start, last_word ? CodeView::npos : end - start);
    const std::int64_t width = words.Measure(word, std::max<std::int64_t>(column, CanvasWidth() - 1));
    // A word that would reach column -1 or beyond starts a new line; one wider than the whole
    // line is drawn from the right edge all the same and runs off the left.
    if (column - width < 0) {
      column = CanvasWidth() - 1;
      line_top += LinePitch;
      if (out_of_sight(line_top)) return;
    }
    words.DrawMeasured(column, line_top, reach.right);
    if (last_word) return;
    column -= width + space;
    start = end + SpacePair.size();
  }
}

void ClearCanvas(Bitmap& canvas) { canvas.FillWhite(); }

std::int32_t CanvasWidth() {
  if (TargetCanvas == nullptr) return 0;
  const ClipRect clip = TargetCanvas->Clip();
  return clip.right - clip.left;
}

}  // namespace sulam
