// The search lists of the spelling tables, built at compile time.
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
#include <utility>

#include "translit/tables.h"

namespace sulam {

struct TSearchEntry {
  TSpelling Spelling;
  std::int32_t Code = 0;  // lookups use its low byte
};

// Entries First..Last are used (from 1 for letters, from 0 for marks and signs, to the last code
// of the table; the signs' further spellings follow their codes).
struct TSearchList {
  std::array<TSearchEntry, 64> Entries{};
  int First = 0;
  int Last = 0;
  int Split = 0;
};

// Moves the two-character entries of entries[lo..hi] in front of the others, in place, by
// exchanging whole entries; returns the index of the first entry that is left with fewer than two.
constexpr int GroupTwoCharFirst(std::span<TSearchEntry> entries, int lo, int hi) {
  if (hi < lo) return lo;
  auto is_two = [&](int k) { return entries[k].Spelling.size() == 2; };
  while (lo < hi) {
    while (is_two(lo) && lo < hi) ++lo;
    while (!is_two(hi) && lo < hi) --hi;
    if (lo < hi) std::swap(entries[lo], entries[hi]);
  }
  // The pass stops with lo on the last examined entry; when that one has two characters too, the
  // group of two-character entries ends after it.
  return is_two(lo) ? lo + 1 : lo;
}

template <std::size_t N, std::size_t Aliases = 0>
constexpr TSearchList MakeSearchList(const std::array<TSpelling, N>& table, int first,
                                     const std::array<TSignAlias, Aliases>& aliases = {}) {
  static_assert(N + Aliases <= std::tuple_size_v<decltype(TSearchList::Entries)>);
  TSearchList list;
  list.First = first;
  list.Last = static_cast<int>(N + Aliases) - 1;
  for (int k = first; k < static_cast<int>(N); ++k) list.Entries[k] = {table[k], k};
  for (std::size_t a = 0; a < Aliases; ++a)
    list.Entries[N + a] = {aliases[a].Latin, aliases[a].Sign};
  list.Split = GroupTwoCharFirst(list.Entries, list.First, list.Last);
  return list;
}

// Letters from code 1: code 0 is the sign pair.
inline constexpr TSearchList LetterSearchList = MakeSearchList(LatinLetters, 1);
inline constexpr TSearchList MarkSearchList = MakeSearchList(LatinMarks, 0);
inline constexpr TSearchList SignSearchList = MakeSearchList(LatinSigns, 0, SignsAlsoSpelled);

constexpr const TSearchList& LetterSearch() { return LetterSearchList; }
constexpr const TSearchList& MarkSearch() { return MarkSearchList; }
constexpr const TSearchList& SignSearch() { return SignSearchList; }
constexpr int LetterSplit() { return LetterSearch().Split; }
constexpr int MarkSplit() { return MarkSearch().Split; }
constexpr int SignSplit() { return SignSearch().Split; }

inline constexpr int NotFound = -1;

// The code of the entry whose spelling equals text, or NotFound: a linear scan of the group that
// has text's length. Texts of other lengths find nothing.
constexpr int FindSpelling(const TSearchList& list, std::string_view text) {
  int from = 0;
  int to = 0;
  if (text.size() == 2) {
    from = list.First;
    to = list.Split - 1;
  } else if (text.size() == 1) {
    from = list.Split;
    to = list.Last;
  } else {
    return NotFound;
  }
  for (int k = from; k <= to; ++k) {
    if (list.Entries[k].Spelling == text) return list.Entries[k].Code & 0xFF;
  }
  return NotFound;
}

}  // namespace sulam
