// The search lists built from the spelling tables at start.
#pragma once

namespace sulam {

// Runs once at start, before the first LatinToCodes or CodesToLatin.
void PrepareSearchLists();

}  // namespace sulam
