// Verses typed in the two conventions in which the Uthmani text is shared (verses_a.txt,
// verses_b.txt: reference, tab, verse): each one reads without loss, through the Latin
// transliteration too, and comes back exactly, after NFC, written in its own convention.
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
  std::string reference;
  std::string text;
};

std::vector<Verse> LoadVerses(const char* path) {
  std::vector<Verse> verses;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (!line.starts_with("#") && tab != std::string::npos)
      verses.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return verses;
}

// Each character of `from` in text replaced by the one at the same place in `to`, then NFC (a
// tanwin orders before a shadda where an open dammatan of A does not).
std::u32string ReplacedNfc(const std::string& utf8, std::u32string_view from,
                           std::u32string_view to) {
  std::string replaced;
  for (char32_t c : testing_support::Utf8ToUtf32(utf8)) {
    if (const std::size_t k = from.find(c); k != std::u32string_view::npos) c = to[k];
    if (c < 0x80) {
      replaced += static_cast<char>(c);
    } else if (c < 0x800) {
      replaced += static_cast<char>(0xC0 | (c >> 6));
      replaced += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      replaced += static_cast<char>(0xE0 | (c >> 12));
      replaced += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      replaced += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return ArabicNfc(replaced);
}

struct Edition {
  const char* path;
  QuranicConvention convention;
  // The Naskh spelling of a verse of the edition: the ordinary sukun, round zero and tanwin, and a
  // plain alif for wasla.
  std::u32string_view quranic, naskh;
};

class Uthmani : public ::testing::TestWithParam<Edition> {};

TEST_P(Uthmani, EveryVerseReadsAndComesBackAsItCame) {
  const Edition& edition = GetParam();
  const std::vector<Verse> verses = LoadVerses(edition.path);
  ASSERT_GE(verses.size(), 80u);
  for (const Verse& verse : verses) {
    SCOPED_TRACE(verse.reference);
    // Each line tells its convention by itself; told, the reader reads the same.
    const UnicodeReading reading = UnicodeToCodes(verse.text);
    EXPECT_EQ(reading.codes, UnicodeToCodes(verse.text, edition.convention).codes);
    EXPECT_EQ(reading.dropped_characters + reading.invalid_bytes, 0u);
    // The quick step reads as the rules do, whichever convention the reader is told.
    for (const QuranicConvention told :
         {QuranicConvention::None, QuranicConvention::A, QuranicConvention::B}) {
      EXPECT_EQ(UnicodeToCodes(verse.text, told).codes,
                UnicodeToCodesStepByStep(verse.text, told).codes);
    }
    EXPECT_EQ(LatinToCodes(CodesToLatin(reading.codes)), reading.codes)
        << CodesToLatin(reading.codes);

    const std::u32string expected = ArabicNfc(verse.text);
    EXPECT_TRUE(ArabicNfc(CodesToUnicodeWith(reading.codes, {edition.convention, {}, {}})) ==
                expected);
    EXPECT_TRUE(ArabicNfc(CodesToUnicode(reading.codes)) ==
                ReplacedNfc(verse.text, edition.quranic, edition.naskh));
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, Uthmani,
                         ::testing::Values(Edition{SULAM_VERSES_A, QuranicConvention::A,
                                                   U"\u06E1\u0652\u0671\u08F0\u065E\u08F2",
                                                   U"\u0652\u06DF\u0627\u064B\u064C\u064D"},
                                           Edition{SULAM_VERSES_B, QuranicConvention::B, U"\u0671",
                                                   U"\u0627"}),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param.convention == QuranicConvention::A ? "ConventionA"
                                                                                : "ConventionB";
                         });

// The two files hold the same verses (B has two more, its marks in other canonically equal orders),
// and they read into the same codes, but for the open tanwin, which B writes as the ordinary one:
// one spelling per meaning, two ways to write it.
CodeText WithoutOpenTanwin(CodeText codes) {
  CodeText kept;
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    const CodePair p = PairAt(codes, i);
    if (!(IsSignPair(p) && FieldOf(p) == OpenTanwinSign)) AppendPair(kept, p);
  }
  return kept;
}

TEST(UthmaniEditions, BothConventionsReadIntoTheSameCodes) {
  const std::vector<Verse> a = LoadVerses(SULAM_VERSES_A);
  const std::vector<Verse> b = LoadVerses(SULAM_VERSES_B);
  ASSERT_GE(b.size(), a.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(a[k].reference);
    ASSERT_EQ(a[k].reference, b[k].reference);
    EXPECT_EQ(WithoutOpenTanwin(UnicodeToCodes(a[k].text).codes), UnicodeToCodes(b[k].text).codes);
  }
  // Read the wrong way, a sukun of B is a round zero of A: the line decides, or the user.
  EXPECT_NE(UnicodeToCodes(b[0].text, QuranicConvention::A).codes, UnicodeToCodes(b[0].text).codes);
}

// The normalisation the comparison relies on, on the cases that matter for Arabic.
TEST(ArabicNfcCheck, OrdersMarksAndComposesAlifWithMaddah) {
  EXPECT_TRUE(ArabicNfc("\u0628\u0651\u064E") == U"\u0628\u064E\u0651");  // fatha before shadda
  EXPECT_TRUE(ArabicNfc("\u0640\u0654\u064E\u0670") == U"\u0640\u064E\u0670\u0654");
  EXPECT_TRUE(ArabicNfc("\u0627\u0653") == U"\u0622");
  EXPECT_TRUE(ArabicNfc("\u0627\u0651\u0653") == U"\u0622\u0651");  // not blocked by a lower class
  EXPECT_TRUE(ArabicNfc("\u0627\u06E2\u0653") ==
              U"\u0627\u06E2\u0653");  // blocked by the same class
}

}  // namespace
}  // namespace sulam
