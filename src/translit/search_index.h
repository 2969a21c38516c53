// A direct-lookup index over the search lists, built from them at compile time.
//
// It answers exactly what a scan of the search lists answers (FindSpelling), in one or two table
// reads, so that the reader and the writer do not scan up to 58 entries per character.
#pragma once

#include <array>
#include <cstdint>

#include "translit/search_lists.h"
#include "translit/tables.h"

namespace sulam {

enum class SpellingList : std::uint8_t { Letters, Marks, Signs, LongVowels };

class TSearchIndex {
 public:
  // Code (or LongVowels row) of the one-character spelling c, or -1. LongVowels has none.
  constexpr int FindOne(SpellingList list, unsigned char c) const { return one_[Slot(list)][c]; }

  // Code (or LongVowels row) of the two-character spelling c1 c2, or -1.
  constexpr int FindTwo(SpellingList list, unsigned char c1, unsigned char c2) const {
    return rows_[row_of_[Slot(list)][c1]][c2];
  }

  // FindTwo(list, c1, c2) is TwoFrom(list, c1)[c2].
  constexpr const std::array<std::int8_t, 256>& TwoFrom(SpellingList list, unsigned char c1) const {
    return rows_[row_of_[Slot(list)][c1]];
  }

  // The row of a first character that begins no two-character spelling.
  constexpr const std::array<std::int8_t, 256>& NoTwo() const { return rows_[0]; }

  // The index of the search lists and LongVowels.
  static constexpr TSearchIndex Build() {
    TSearchIndex index;
    index.Add(SpellingList::Letters, LetterSearch());
    index.Add(SpellingList::Marks, MarkSearch());
    index.Add(SpellingList::Signs, SignSearch());
    for (std::size_t row = 0; row < LongVowels.size(); ++row) {
      index.AddTwo(SpellingList::LongVowels, LongVowels[row].Spelling, static_cast<int>(row));
    }
    return index;
  }

 private:
  static constexpr int Lists = 4;
  // Row 0 finds nothing; every first character of a two-character spelling has a row per list.
  static constexpr int MaxRows = 64;
  static constexpr std::size_t Slot(SpellingList list) { return static_cast<std::size_t>(list); }

  constexpr TSearchIndex() {
    for (auto& row : one_) row.fill(-1);
    for (auto& row : rows_) row.fill(-1);
  }

  constexpr void AddTwo(SpellingList list, const TSpelling& spelling, int code) {
    auto c1 = static_cast<unsigned char>(spelling.chars[0]);
    auto c2 = static_cast<unsigned char>(spelling.chars[1]);
    auto& row = row_of_[Slot(list)][c1];
    if (row == 0) {
      if (used_rows_ == MaxRows) throw "more first characters of two-character spellings than rows";
      row = static_cast<std::uint8_t>(used_rows_++);
    }
    // First equal entry wins, as in the scan.
    if (rows_[row][c2] < 0) rows_[row][c2] = static_cast<std::int8_t>(code);
  }

  constexpr void Add(SpellingList list, const TSearchList& search) {
    for (int k = search.First; k < search.Split; ++k) {
      AddTwo(list, search.Entries[k].Spelling, search.Entries[k].Code & 0xFF);
    }
    for (int k = search.Split; k <= search.Last; ++k) {
      const TSpelling& spelling = search.Entries[k].Spelling;
      if (spelling.size() != 1) continue;  // an empty spelling matches nothing
      auto& slot = one_[Slot(list)][static_cast<unsigned char>(spelling.chars[0])];
      if (slot < 0) slot = static_cast<std::int8_t>(search.Entries[k].Code & 0xFF);
    }
  }

  std::array<std::array<std::int8_t, 256>, Lists> one_{};
  std::array<std::array<std::uint8_t, 256>, Lists> row_of_{};
  std::array<std::array<std::int8_t, 256>, MaxRows> rows_{};
  int used_rows_ = 1;
};

inline constexpr TSearchIndex SearchIndexTable = TSearchIndex::Build();
constexpr const TSearchIndex& SearchIndex() { return SearchIndexTable; }

}  // namespace sulam
