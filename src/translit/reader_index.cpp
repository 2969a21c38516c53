#include "translit/reader_index.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "translit/codetext.h"
#include "translit/search_index.h"
#include "translit/table_at_start.h"
#include "translit/tables.h"

namespace sulam {
namespace {

constexpr TReaderMatch Match(int code, std::uint8_t length) {
  if (code < 0) return {};
  return {static_cast<std::uint8_t>(code), length};
}

// What the reader takes when the table has nothing at a position.
constexpr std::uint8_t NoneCode[] = {0, Alif, DefaultMark};

// A heads entry: the StepHead of the sign and the letter found.
constexpr std::uint64_t Head(std::uint64_t sign, std::uint64_t letter) {
  return StepHead::Of(static_cast<std::uint8_t>(sign), static_cast<std::uint8_t>(letter));
}

constexpr TReaderMatch OrNone(TReaderMatch match, int table) {
  return match.found() ? match : TReaderMatch{NoneCode[table], 0};
}

}  // namespace

// The index with its tables as 64-bit words, eight matches (or four heads) to a word: the compiler
// evaluates that many times faster and in a fraction of the memory of a byte at a time, and
// bit_cast turns it into the index itself.
struct PackedReaderIndex {
  std::array<std::array<std::uint64_t, 65536 / 8>, 3> two{};
  std::array<std::array<std::uint64_t, 256 / 8>, 3> last{};
  std::array<std::uint64_t, 65536 / 4> heads{};
};

// The compiler remembers every call it evaluates with its arguments, so the loop over the 65536
// pairs of characters calls nothing: it reads the rows of the search index for its first
// character, and puts a word together before it stores it.
constexpr TReaderIndex TReaderIndex::Build(const TSearchIndex& index) {
  static_assert(std::endian::native == std::endian::little,
                "the words hold their first byte lowest");
  static_assert(sizeof(PackedReaderIndex) == sizeof(TReaderIndex));
  PackedReaderIndex built;
  constexpr SpellingList Lists[Tables] = {SpellingList::Signs, SpellingList::Letters,
                                          SpellingList::Marks};

  // By first character: the one-character match and the row of two-character spellings.
  std::array<std::array<std::uint8_t, 256>, Tables> one{};
  std::array<std::array<const std::array<std::int8_t, 256>*, 256>, Tables + 1> two_rows{};
  std::array<bool, 256 / 8> has_two{};  // by eight first characters: any two-character spelling
  for (unsigned c1 = 0; c1 < 256; ++c1) {
    const auto first = static_cast<unsigned char>(c1);
    for (int t = 0; t < Tables; ++t) {
      one[t][c1] = OrNone(Match(index.FindOne(Lists[t], first), 1), t).bits;
      two_rows[t][c1] = &index.TwoFrom(Lists[t], first);
      built.last[t][c1 / 8] |= std::uint64_t{one[t][c1]} << (8 * (c1 % 8));
    }
    two_rows[Tables][c1] = &index.TwoFrom(SpellingList::LongVowels, first);
    for (const auto& rows : two_rows) has_two[c1 / 8] |= rows[c1] != &index.NoTwo();
  }

  // Where no two-character spelling begins, every second character finds the one-character match.
  for (unsigned c1 = 0; c1 < 256; c1 += 8) {
    std::uint64_t signs = 0, letters = 0, vowels = 0;
    std::array<std::uint64_t, 2> heads{};
    for (unsigned k = 0; k < 8; ++k) {
      const std::uint64_t s = one[0][c1 + k], l = one[1][c1 + k], v = one[2][c1 + k];
      signs |= s << (8 * k);
      letters |= l << (8 * k);
      vowels |= v << (8 * k);
      heads[k / 4] |= Head(s, l) << (16 * (k % 4));
    }
    for (unsigned c2 = 0; c2 < 256; ++c2) {
      const unsigned at = c1 | (c2 << 8);
      built.two[0][at / 8] = signs;
      built.two[1][at / 8] = letters;
      built.two[2][at / 8] = vowels;
      for (unsigned k = 0; k < 2; ++k) built.heads[at / 4 + k] = heads[k];
    }
  }

  for (unsigned c1 = 0; c1 < 256; c1 += 8) {
    if (!has_two[c1 / 8]) continue;
    for (unsigned c2 = 0; c2 < 256; ++c2) {
      std::uint64_t signs = 0, letters = 0, vowels = 0;
      std::array<std::uint64_t, 2> heads{};
      for (unsigned k = 0; k < 8; ++k) {
        // A two-character spelling before a one-character one, a long vowel before a mark.
        const int sign = (*two_rows[0][c1 + k])[c2];
        const bool marked_tatweel =
            c1 + k == static_cast<unsigned char>(MarkedTatweelSpelling.chars[0]) &&
            c2 == static_cast<unsigned char>(MarkedTatweelSpelling.chars[1]);
        const int letter = marked_tatweel ? MarkedTatweelRead : (*two_rows[1][c1 + k])[c2];
        const int long_vowel = (*two_rows[3][c1 + k])[c2];
        const int mark = long_vowel >= 0 ? LongVowelCode + long_vowel : (*two_rows[2][c1 + k])[c2];
        const std::uint64_t s = sign >= 0 ? (sign | 2u << 6) : one[0][c1 + k];
        const std::uint64_t l = letter >= 0 ? (letter | 2u << 6) : one[1][c1 + k];
        const std::uint64_t v = mark >= 0 ? (mark | 2u << 6) : one[2][c1 + k];
        signs |= s << (8 * k);
        letters |= l << (8 * k);
        vowels |= v << (8 * k);
        heads[k / 4] |= Head(s, l) << (16 * (k % 4));
      }
      const unsigned at = c1 | (c2 << 8);
      built.two[0][at / 8] = signs;
      built.two[1][at / 8] = letters;
      built.two[2][at / 8] = vowels;
      for (unsigned k = 0; k < 2; ++k) built.heads[at / 4 + k] = heads[k];
    }
  }
  return std::bit_cast<TReaderIndex>(built);
}

#if SULAM_READER_INDEX_AT_START
// The web module is fetched over the network, where the index's 320 KB in the module's data
// would cost far more than making it on first use (about a millisecond there). Made on the heap:
// only its building needs it on the stack.
const TReaderIndex& ReaderIndex() {
  static const std::unique_ptr<const TReaderIndex> index =
      std::make_unique<const TReaderIndex>(TReaderIndex::Build(TableOf<TSearchIndex::Build>()));
  return *index;
}
#else
namespace {

// Built by the compiler: the program starts with it ready. Evaluating it takes more steps than
// the compilers allow by default (see this directory's CMakeLists.txt).
constinit const TReaderIndex reader_index = TReaderIndex::Build(SearchIndex());

}  // namespace

const TReaderIndex& ReaderIndex() { return reader_index; }
#endif

}  // namespace sulam
