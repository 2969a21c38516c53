// Verses typed in the Uthmani encoding of the Qur'anic editions shared on the web
// (uthmani_verses.txt: reference, tab, verse): each one reads without loss, through the Latin
// transliteration too, and writes back as it came.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "arabic_nfc.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

using testing_support::ArabicNfc;

struct Verse {
  std::string reference;  // ends in "*" where the verse does not come back exactly (see below)
  std::string text;
};

std::vector<Verse> LoadVerses() {
  std::vector<Verse> verses;
  std::ifstream in(SULAM_UTHMANI_VERSES);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) verses.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return verses;
}

// Each character of `from` in text replaced by the one at the same place in `to`.
std::u32string Replaced(std::u32string text, std::u32string_view from, std::u32string_view to) {
  for (char32_t& c : text) {
    if (const std::size_t k = from.find(c); k != std::u32string_view::npos) c = to[k];
  }
  return text;
}

class Uthmani : public ::testing::Test {};

TEST_F(Uthmani, EveryVerseReadsAndComesBackAsItCame) {
  const std::vector<Verse> verses = LoadVerses();
  ASSERT_GE(verses.size(), 40u);
  for (const Verse& verse : verses) {
    SCOPED_TRACE(verse.reference);
    const UnicodeReading reading = UnicodeToCodes(verse.text);
    EXPECT_EQ(reading.dropped_characters + reading.invalid_bytes, 0u);
    EXPECT_EQ(LatinToCodes(CodesToLatin(reading.codes)), reading.codes)
        << CodesToLatin(reading.codes);

    // The one edition's open dammatan, FATHA WITH TWO DOTS, comes back as OPEN DAMMATAN.
    std::u32string expected = ArabicNfc(verse.text);
    if (verse.reference.ends_with("*")) expected = Replaced(expected, U"\u065E", U"\u08F1");
    EXPECT_TRUE(ArabicNfc(CodesToQuranicUnicode(reading.codes)) == expected);

    // Without the Qur'anic conventions: the ordinary sukun and tanwin, and a plain alif for wasla.
    const std::u32string naskh =
        Replaced(ArabicNfc(verse.text), U"\u06E1\u0671\u08F0\u08F1\u08F2\u065E",
                 U"\u0652\u0627\u064B\u064C\u064D\u064C");
    EXPECT_TRUE(ArabicNfc(CodesToUnicode(reading.codes)) == naskh);
  }
}

// The normalisation the comparison relies on, on the cases that matter for Arabic.
TEST_F(Uthmani, ArabicNfcOrdersMarksAndComposesAlifWithMaddah) {
  EXPECT_TRUE(ArabicNfc("\u0628\u0651\u064E") == U"\u0628\u064E\u0651");  // fatha before shadda
  EXPECT_TRUE(ArabicNfc("\u0640\u0654\u064E\u0670") == U"\u0640\u064E\u0670\u0654");
  EXPECT_TRUE(ArabicNfc("\u0627\u0653") == U"\u0622");
  EXPECT_TRUE(ArabicNfc("\u0627\u0651\u0653") == U"\u0622\u0651");  // not blocked by a lower class
  EXPECT_TRUE(ArabicNfc("\u0627\u06E2\u0653") ==
              U"\u0627\u06E2\u0653");  // blocked by the same class
}

}  // namespace
}  // namespace sulam
