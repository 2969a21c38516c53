// How far from where it is drawn any glyph of the loaded sets can put ink, so that the line layout
// can skip what cannot reach the canvas without changing a pixel.
#pragma once

#include <cstdint>

namespace sulam {

struct InkReach {
  // No glyph of a line inks a row above the line's top row + top. Marks stack upwards from a
  // letter's "T" row, so this is usually negative: a line can ink rows above its own top.
  std::int32_t top;
  // No glyph drawn at column c inks a column right of c + right; marks centred on an anchor that
  // lies right of a narrow glyph make this positive.
  std::int32_t right;
  // No glyph of a line inks a row below the line's top row + bottom, so that a picture can start
  // at the first line whose ink reaches it.
  std::int32_t bottom;
};

// Of the glyph sets as they are now, as the painter draws them. Measured by drawing every glyph
// once when the sets have changed since the last call, in the same thread.
InkReach ReachOfLoadedGlyphs();

}  // namespace sulam
