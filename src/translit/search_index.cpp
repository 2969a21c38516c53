/*
 * Flattens the grouped search lists and the long vowels into tables indexed by character, so a
 * lookup scans nothing. The lists must be filled before BuildSearchIndex runs, since it reads
 * their splits. SearchIndex hands out the one shared index.
 */
#include "translit/search_index.h"

#include "translit/search_lists.h"
#include "translit/tables.h"

namespace sulam {
namespace {

// Empty until BuildSearchIndex has run; read-only afterwards.
constinit TSearchIndex search_index;

}  // namespace

// Filled slots are kept below, so a rebuild has to start from an empty index.
void TSearchIndex::Build() {
  *this = TSearchIndex{};
  // Row 0 stays all -1: a first character without a row finds nothing.
  int used_rows = 1;

  // Among the letters, "ts" and "th" share the row of t, with 10 in column s and 22 in column h.
  auto add_two = [&](SpellingList list, const TSpelling& spelling, int code) {
    auto c1 = static_cast<unsigned char>(spelling.chars[0]);
    auto c2 = static_cast<unsigned char>(spelling.chars[1]);
    auto& row = row_of_[Slot(list)][c1];
    if (row == 0 && used_rows < MaxRows) row = static_cast<std::uint8_t>(used_rows++);
    if (row == 0) return;  // cannot happen with the tables: they need 17 rows
    // First equal entry wins, as in the scan.
    if (rows_[row][c2] < 0) rows_[row][c2] = static_cast<std::int8_t>(code);
  };
  auto add_list = [&](SpellingList list, const TSearchList& search) {
    for (int k = search.First; k < search.Split; ++k) {
      add_two(list, search.Entries[k].Spelling, search.Entries[k].Code & 0xFF);
    }
    for (int k = search.Split; k <= search.Last; ++k) {
      const TSpelling& spelling = search.Entries[k].Spelling;
      if (spelling.size() != 1) continue;  // an empty spelling matches nothing
      auto& slot = one_[Slot(list)][static_cast<unsigned char>(spelling.chars[0])];
      if (slot < 0) slot = static_cast<std::int8_t>(search.Entries[k].Code & 0xFF);
    }
  };

  add_list(SpellingList::Letters, LetterSearch());
  add_list(SpellingList::Marks, MarkSearch());
  add_list(SpellingList::Signs, SignSearch());
  // Stores the row number, not a mark code: "ii" gives 2.
  for (std::size_t row = 0; row < LongVowels.size(); ++row) {
    add_two(SpellingList::LongVowels, LongVowels[row].Spelling, static_cast<int>(row));
  }
}

void BuildSearchIndex() { search_index.Build(); }
const TSearchIndex& SearchIndex() { return search_index; }

}  // namespace sulam
