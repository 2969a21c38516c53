#include "translit/search_lists.h"

#include <utility>

#include "translit/reader_index.h"
#include "translit/search_index.h"

namespace sulam {
namespace {

// Zero until PrepareSearchLists has run; read-only afterwards.
TSearchList letter_search;
TSearchList mark_search;
TSearchList sign_search;

template <std::size_t N>
void FillAndGroup(TSearchList& list, const std::array<TSpelling, N>& table, int first) {
  list.First = first;
  list.Last = static_cast<int>(N) - 1;
  for (int k = first; k <= list.Last; ++k) list.Entries[k] = {table[k], k};
  list.Split = GroupTwoCharFirst(list.Entries, list.First, list.Last);
}

}  // namespace

int GroupTwoCharFirst(std::span<TSearchEntry> entries, int lo, int hi) {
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

void PrepareSearchLists() {
  FillAndGroup(letter_search, LatinLetters, 1);
  FillAndGroup(mark_search, LatinMarks, 0);
  FillAndGroup(sign_search, LatinSigns, 0);
  BuildSearchIndex();
  BuildReaderIndex();
}

const TSearchList& LetterSearch() { return letter_search; }
const TSearchList& MarkSearch() { return mark_search; }
const TSearchList& SignSearch() { return sign_search; }

int FindSpelling(const TSearchList& list, std::string_view text) {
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
