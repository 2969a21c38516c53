// A direct-lookup index over the search lists, built from them at start.
//
// It answers exactly what a scan of the search lists answers (FindSpelling), in one or two table
// reads, so that the reader and the writer do not scan up to 58 entries per character.
#pragma once

#include <array>
#include <cstdint>

namespace sulam {

enum class SpellingList : std::uint8_t { Letters, Marks, Signs, LongVowels };

class TSearchIndex {
 public:
  // Code (or LongVowels row) of the one-character spelling c, or -1. LongVowels has none.
  int FindOne(SpellingList list, unsigned char c) const { return one_[Slot(list)][c]; }

  // Code (or LongVowels row) of the two-character spelling c1 c2, or -1.
  int FindTwo(SpellingList list, unsigned char c1, unsigned char c2) const {
    return rows_[row_of_[Slot(list)][c1]][c2];
  }

  // Finds nothing until built.
  constexpr TSearchIndex() {
    for (auto& row : one_) row.fill(-1);
    for (auto& row : rows_) row.fill(-1);
  }
  void Build();

 private:
  static constexpr int Lists = 4;
  // Row 0 finds nothing; every first character of a two-character spelling has a row per list.
  static constexpr int MaxRows = 64;
  static constexpr std::size_t Slot(SpellingList list) { return static_cast<std::size_t>(list); }

  std::array<std::array<std::int8_t, 256>, Lists> one_{};
  std::array<std::array<std::uint8_t, 256>, Lists> row_of_{};
  std::array<std::array<std::int8_t, 256>, MaxRows> rows_{};
};

// Called by PrepareSearchLists once the lists are grouped.
void BuildSearchIndex();
const TSearchIndex& SearchIndex();

}  // namespace sulam
