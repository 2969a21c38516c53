#include "translit/reader_index.h"

#include "translit/codetext.h"
#include "translit/search_index.h"
#include "translit/tables.h"

namespace sulam {
namespace {

// Empty until BuildReaderIndex has run; read-only afterwards.
constinit TReaderIndex reader_index;

TReaderMatch Match(int code, std::uint8_t length) {
  if (code < 0) return {};
  return {static_cast<std::uint8_t>(code), length};
}

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// What the reader takes when the table has nothing at a position.
constexpr std::uint8_t NoneCode[] = {0, Alif, DefaultMark};

TReaderMatch OrNone(TReaderMatch match, int table) {
  return match.found() ? match : TReaderMatch{NoneCode[table], 0};
}

}  // namespace

void TReaderIndex::Build() {
  const TSearchIndex& index = SearchIndex();
  for (unsigned c1 = 0; c1 < 256; ++c1) {
    const auto first = static_cast<unsigned char>(c1);
    const TReaderMatch one[Tables] = {
        Match(index.FindOne(SpellingList::Signs, first), 1),
        Match(index.FindOne(SpellingList::Letters, first), 1),
        Match(index.FindOne(SpellingList::Marks, first), 1),
    };
    for (int t = 0; t < Tables; ++t) last_[t][c1] = OrNone(one[t], t);
    for (unsigned c2 = 0; c2 < 256; ++c2) {
      const auto second = static_cast<unsigned char>(c2);
      const int long_vowel = index.FindTwo(SpellingList::LongVowels, first, second);
      const bool marked_tatweel =
          first == Byte(MarkedTatweelSpelling.chars[0]) && second == Byte(MarkedTatweelSpelling.chars[1]);
      const TReaderMatch two[Tables] = {
          Match(index.FindTwo(SpellingList::Signs, first, second), 2),
          marked_tatweel ? Match(MarkedTatweelRead, 2) : Match(index.FindTwo(SpellingList::Letters, first, second), 2),
          long_vowel >= 0 ? Match(LongVowelCode + long_vowel, 2)
                          : Match(index.FindTwo(SpellingList::Marks, first, second), 2),
      };
      for (int t = 0; t < Tables; ++t) two_[t][c1 | (c2 << 8)] = OrNone(two[t].found() ? two[t] : one[t], t);
      heads_[c1 | (c2 << 8)] = static_cast<std::uint16_t>(two_[0][c1 | (c2 << 8)].bits |
                                                          two_[1][c1 | (c2 << 8)].bits << 8);
    }
  }
}

void BuildReaderIndex() { reader_index.Build(); }
const TReaderIndex& ReaderIndex() { return reader_index; }

}  // namespace sulam
