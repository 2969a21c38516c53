// The search lists built from the spelling tables at start.
//
// Each list holds one entry per code of its table, regrouped so that the entries with
// two-character spellings come first; its split is the index of the first shorter one. A
// two-character string is only compared with the entries below the split, a one-character string
// only with those from the split on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "translit/tables.h"

namespace sulam {

struct TSearchEntry {
  TSpelling Spelling;
  std::int32_t Code = 0;  // lookups use its low byte
};

// Entries First..Last are used (1..37 for letters, 0..15 for marks, 0..57 for signs).
struct TSearchList {
  std::array<TSearchEntry, 58> Entries{};
  int First = 0;
  int Last = 0;
  int Split = 0;
};

// Runs once at start, before the first LatinToCodes or CodesToLatin.
void PrepareSearchLists();

const TSearchList& LetterSearch();
const TSearchList& MarkSearch();
const TSearchList& SignSearch();
inline int LetterSplit() { return LetterSearch().Split; }
inline int MarkSplit() { return MarkSearch().Split; }
inline int SignSplit() { return SignSearch().Split; }

// Moves the two-character entries of entries[lo..hi] in front of the others, in place, by
// exchanging whole entries; returns the index of the first entry that is left with fewer than two.
int GroupTwoCharFirst(std::span<TSearchEntry> entries, int lo, int hi);

inline constexpr int NotFound = -1;

// The code of the entry whose spelling equals text, or NotFound: a linear scan of the group that
// has text's length. Texts of other lengths find nothing.
int FindSpelling(const TSearchList& list, std::string_view text);

}  // namespace sulam
