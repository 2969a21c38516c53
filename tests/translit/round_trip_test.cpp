// Whatever the user types, the rewrite must read back into the same CodeText: otherwise the
// rewrite command would change what the text says.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pair_notation.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/tables.h"

namespace sulam {
namespace {

class RoundTripTest : public testing::Test {};

// Pieces that texts are made of, weighted towards what makes the reader and writer interact.
std::vector<std::string> Pieces() {
  std::vector<std::string> pieces;
  for (int code = 1; code <= LastLetterCode; ++code) pieces.emplace_back(LatinLetters[code].view());
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (!LatinMarks[code].empty()) pieces.emplace_back(LatinMarks[code].view());
  }
  for (const TLongVowel& vowel : LongVowels) pieces.emplace_back(vowel.Spelling.view());
  for (int code = 0; code <= LastSignCode; ++code) {
    if (!LatinSigns[code].empty()) pieces.emplace_back(LatinSigns[code].view());
  }
  for (const char* extra : {"~", "~", "_", "_", "[", "]", "a", "u", "i", "A", "M", "N", "U", "I",
                            "@", "`", "#", "^", "g", "e", "o", "\xFF", "\x80", "\t", ",", "1"}) {
    pieces.emplace_back(extra);
  }
  return pieces;
}

TEST_F(RoundTripTest, RewriteReadsBackIntoTheSameCodes) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  int failures = 0;
  for (int n = 0; n < 5000 && failures < 10; ++n) {
    std::string typed;
    for (int k = length(random); k > 0; --k) typed += pieces[pick(random)];
    const CodeText codes = LatinToCodes(typed);
    const std::string written = CodesToLatin(codes);
    const CodeText again = LatinToCodes(written);
    if (again != codes) {
      ++failures;
      ADD_FAILURE() << "typed \"" << typed << "\" -> " << Notation(codes) << "\nwritten \"" << written
                    << "\" -> " << Notation(again);
    }
  }
}

// The reader's shortcut for common steps must read exactly as the steps themselves.
TEST_F(RoundTripTest, ShortcutReadsAsTheSteps) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  std::uniform_int_distribution<int> long_length(1500, 4000);  // long texts are read in two halves
  for (int n = 0; n < 5000; ++n) {
    std::string typed;
    for (int k = n % 50 == 0 ? long_length(random) : length(random); k > 0; --k) {
      typed += pieces[pick(random)];
    }
    ASSERT_EQ(Notation(LatinToCodes(typed)), Notation(LatinToCodesStepByStep(typed))) << '"' << typed << '"';
  }
}

}  // namespace
}  // namespace sulam
