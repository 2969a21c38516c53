// The ink reach of the default font, for code that draws without a font of its own; a Font
// measures its own when it is made (Font::Reach).
#pragma once

#include "font/font.h"

namespace sulam {

inline InkReach ReachOfLoadedGlyphs() { return DefaultFont().Reach(); }

}  // namespace sulam
