// The transliteration module's start-up step.
#pragma once

namespace sulam {

// PrepareSearchLists, then PrepareCharSets: everything LatinToCodes and CodesToLatin read besides
// the constant tables. Call once before the first conversion; later calls do nothing.
void PrepareTransliteration();

}  // namespace sulam
