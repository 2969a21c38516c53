#include "translit/pasted_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "paste_cases.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

// The cases that the window and the page run too.
TEST(PastedTextTest, TheSharedCases) {
  const auto cases = testing_support::ReadPasteCases(SULAM_PASTE_CASES);
  ASSERT_GT(cases.size(), 10u);
  for (const auto& c : cases) {
    const PastedText pasted = NormalisePastedText(c.pasted);
    EXPECT_EQ(pasted.text, c.put_in) << "paste.tests:" << c.line;
    EXPECT_EQ(PasteNotice(pasted), c.notice) << "paste.tests:" << c.line;
  }
}

TEST(PastedTextTest, CountsWhatItConverted) {
  const PastedText pasted = NormalisePastedText("a\r\nb\u2028c\td\u00A0e\n\u0643\u062A\u0628 kh");
  EXPECT_EQ(pasted.line_breaks, 2u);  // the LF was one already
  EXPECT_EQ(pasted.spaces, 2u);
  EXPECT_EQ(pasted.arabic_words, 1u);
  EXPECT_EQ(pasted.latin_words, 6u);
}

// Bytes that are not UTF-8 stay as they were where nothing is read as Arabic, and count as
// dropped where they are.
TEST(PastedTextTest, BytesThatAreNotUtf8) {
  EXPECT_EQ(NormalisePastedText("ba\xFF\xC3 \xE2\x80").text, "ba\xFF\xC3 \xE2\x80");
  const PastedText arabic = NormalisePastedText("\u0643\u062A\u0628\xFF");
  EXPECT_EQ(arabic.text, "[ktb");
  EXPECT_EQ(arabic.dropped, 1u);
}

// A paste of Arabic alone gives each line as `sulam translit` gives it.
TEST(PastedTextTest, ArabicLinesReadAsTranslitReadsThem) {
  std::ifstream verses(SULAM_UTHMANI_VERSES);
  ASSERT_TRUE(verses);
  std::string pasted, expected;
  for (std::string line; std::getline(verses, line);) {
    line = line.substr(line.find('\t') + 1);
    if (line.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
        std::string::npos)
      continue;
    pasted += line + "\r\n";
    expected += CodesToLatin(UnicodeToCodes(line).codes) + "\n";
  }
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(NormalisePastedText(pasted).text, expected);
}

}  // namespace
}  // namespace sulam
