#include "translit/latin_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pair_notation.h"
#include "sample_text.h"
#include "translit/latin_reader.h"

namespace sulam {
namespace {

class LatinWriterTest : public testing::Test {};

std::string Members(const TCharSet& set) {
  std::string chars;
  for (int c = 0; c < 256; ++c) {
    if (set[c]) chars += static_cast<char>(c);
  }
  return chars;
}

TEST_F(LatinWriterTest, CharSets) {
  EXPECT_EQ(Members(LetterEndChars()), "#'@AHTY`bdfhjklmnqrstwyz");
  EXPECT_EQ(Members(MarkStartChars()), "*Maiu");
}

TEST_F(LatinWriterTest, InitialTextIsRewrittenAndReadsBack) {
  const CodeText codes = LatinToCodes(InitialText);
  const std::string latin = CodesToLatin(codes);
  EXPECT_EQ(latin, "bis#_#_#_#_#mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#_#_#_#_#mi");
  EXPECT_EQ(LatinToCodes(latin), codes);
}

// Typed text, and what the writer makes of what the reader made of it.
struct RewriteCase {
  const char* typed;
  const char* written;
};

TEST_F(LatinWriterTest, Rewrites) {
  const RewriteCase cases[] = {
      {"", ""},
      // Long vowels.
      {"baw", "bau"},
      {"bay", "bai"},
      {"baa", "baa"},
      {"bii#", "bii#"},
      {"ba~w", "ba~w"},
      {"bauw", "bau_w"},
      {"bbuu", "bbuu"},
      {"baa~", "baa~"},
      // Alifs.
      {"@a", "a"},
      {"a", "a"},
      {"@", "@"},
      {"A", "A"},
      {"aa", "aa"},
      {"#a", "#_a"},
      // Brackets.
      {"[@l]", "[@l"},
      {"[@l] bi", "[@l ]bi"},
      {"[bb]", "[bb"},
      {"[y]y", "[y]y"},
      {"[b#]b", "[b#]b"},
      {"#b", "#b"},
      // Tilde.
      {"ba~", "ba~"},
      {"bb~", "bb~"},
      {"b~", "b~"},
      {".~", ".~"},
      {"#~", "#~"},
      {"b~~", "b~~"},
      // Separators, by rule.
      {"bba", "bba"},
      {"b_ba", "b_ba"},        // 1
      {"#####", "#_#_#_#_#"},  // 1
      {"k_kh", "k_kh"},        // 2
      {"b_a", "b_a"},          // 3
      {"t_s", "t_s"},
      {"kkh", "kk_h"},
      {"ssy", "ss_y"},
      {"s_y", "s_y"},  // 4
      {"ba_a", "ba_a"},
      {"ba_i", "ba_i"},  // 5
      {"b^M", "b^M"},    // no separator around signs
      // Digits.
      {"12 34", "12 34"},
      {"12,", "12,"},
      {",12", ",12"},
      {"12,345", "12,345"},
      {"3.14", "3.14"},
      {"1.5.7,9", "1.5.7,9"},
      {"12:05 1/2 15/3/2024", "12:05 1/2 15/3/2024"},
      {":12/ 1:: 1/:2", ":12/ 1:: 1/:2"},
      {"1bu", "1bu"},
      {"1,,2", "1,,2"},
      {"(1, 2.)", "(1, 2.)"},
      // Where the rewrite used to read back differently.
      {"Aa", "Aa"},
      {"A~", "A~"},
      {"@@a", "@@a"},
      {"AA", "AA"},
      {"@@", "@@"},
      {"b_~", "b_~"},
      {"baa_~", "baa_~"},
      {"ba_A", "ba_A"},
      {"ba_M", "ba_M"},
      {"baww", "baww"},
      {"ba[@@]", "ba[@@"},
      {"t_sh", "t_sh"},
      {"Y_`@", "Y_`@"},
  };
  for (const RewriteCase& c : cases) {
    const CodeText codes = LatinToCodes(c.typed);
    const std::string written = CodesToLatin(codes);
    EXPECT_EQ(written, c.written) << '"' << c.typed << "\" " << Notation(codes);
    EXPECT_EQ(Notation(LatinToCodes(written)), Notation(codes)) << '"' << c.typed << '"';
  }
}

// Pairs given directly, for the separator rules and the codes no typed text reaches.
TEST_F(LatinWriterTest, SeparatorRulesFromPairs) {
  const RewriteCase cases[] = {
      // clang-format off
      {"8/8 8/1", "b_ba"},   {"28/8 13/8", "k_kh"}, {"8/8 4/1", "b_a"},
      {"9/8 18/8", "t_s"},   {"8/1 4/1", "ba_a"},   {"8/1 33/8", "bau"},
      {"9/8 20/8", "t_sh"},  {"9/24 20/8", "ttsh"}, {"8/8 4/40", "b_~"},
      {"37/0 4/40", "#~"},   {"8/40 4/40", "b~~"},  {"8/1 7/8", "ba_A"},
      {"8/1 4/12", "ba_M"},  {"S1 4/1", ".a"},
      // clang-format on
  };
  for (const RewriteCase& c : cases) {
    const CodeText codes = FromNotation(c.typed);
    EXPECT_EQ(CodesToLatin(codes), c.written) << c.typed;
    EXPECT_EQ(Notation(LatinToCodes(CodesToLatin(codes))), c.typed);
  }
}

TEST_F(LatinWriterTest, LongDigitRunIsWrittenWhole) {
  std::string digits;
  for (int k = 0; k < 300; ++k) {
    if (k % 10 == 9) digits += ',';  // a comma between two digits is part of the number
    digits += static_cast<char>('0' + (k * 7) % 10);
  }
  const std::string typed = std::string("b").append(digits).append(",");
  const std::string written = CodesToLatin(LatinToCodes(typed));
  EXPECT_EQ(written, std::string("b").append(digits).append(","));
  EXPECT_EQ(LatinToCodes(written), LatinToCodes(typed));

  // Long texts are written in blocks of pairs; a run may go on past the end of one.
  std::string long_typed;
  for (int k = 0; k < 4000; ++k) long_typed += "ba";
  for (int k = 0; k < 10000; ++k) long_typed += static_cast<char>('0' + k % 7);
  long_typed += "ba";
  EXPECT_EQ(CodesToLatin(LatinToCodes(long_typed)), long_typed);
}

TEST_F(LatinWriterTest, CodesNoReaderMakesWriteNothingAndNeverOverrun) {
  // Sign codes without spelling, letter bytes beyond the tables, a dangling byte.
  const std::string codes = std::string("\x80\xFB") + "\xBF\xFF" + "\x80\xFF" + "\x88\xC1" + "\x7F";
  EXPECT_EQ(CodesToLatin(codes), "ba");
  std::string all;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; b += 5) {
      all += static_cast<char>(a);
      all += static_cast<char>(b);
    }
  }
  const std::string latin = CodesToLatin(all);
  EXPECT_LE(latin.size(), all.size() * 5);
}

// The writer's shortcut must write exactly what the steps write: every letter pair after every
// letter pair, in and out of brackets, and random texts of any pairs, signs and digits among them.
TEST_F(LatinWriterTest, ShortcutWritesAsTheSteps) {
  auto pair = [](int letter, int field) {
    return std::string{static_cast<char>(LetterByteBase | letter),
                       static_cast<char>(MarkByteBase | field)};
  };
  for (int before = 1; before <= LastLetterCode; ++before) {
    for (int before_field = 0; before_field < 64; ++before_field) {
      // Each letter pair both after "before" and before it; a bracket opens in front of some.
      std::string codes;
      for (int letter = 1; letter <= LastLetterCode; ++letter) {
        for (int field = 0; field < 64; ++field)
          codes += pair(before, before_field) + pair(letter, field);
      }
      ASSERT_EQ(CodesToLatin(codes), CodesToLatinStepByStep(codes))
          << before << '/' << before_field;
    }
  }
  std::mt19937 random(15);
  std::uniform_int_distribution<int> letter(0, LastLetterCode), field(0, 63), kind(0, 9),
      length(0, 80);
  std::uniform_int_distribution<int> any_byte(0, 255), digit(FirstDigitSign, LastDigitSign);
  for (int n = 0; n < 3000; ++n) {
    std::string codes;
    for (int k = length(random); k > 0; --k) {
      const int what = kind(random);
      if (what == 0) {
        codes += pair(SignLetter, digit(random));
      } else if (what == 1) {
        codes += pair(SignLetter, random() % 2 ? CommaSign : SpaceSign);
      } else if (what == 2 && n % 3 == 0) {
        codes += static_cast<char>(any_byte(random));
      } else {
        // Mostly a few common fields, so that long vowels and brackets come often.
        const int common[] = {0, 1, 2, 3, 8, 8, 16 + 1, 32 + 1};
        codes += pair(letter(random), what < 6 ? common[random() % 8] : field(random));
      }
    }
    ASSERT_EQ(CodesToLatin(codes), CodesToLatinStepByStep(codes)) << Notation(codes);
  }
}

// Lines in one text of codes, each ending at the matching entry of ends.
struct CodeLines {
  CodeText codes;
  std::vector<std::size_t> ends;
};

CodeLines ReadLines(const std::vector<std::string>& typed) {
  CodeLines lines;
  for (const std::string& line : typed) {
    AppendLatinToCodes(line, lines.codes);
    lines.ends.push_back(lines.codes.size());
  }
  return lines;
}

// Many lines written at once must come out as each line written alone, followed by a line feed:
// nothing of one line (open brackets, a letter before, a digit run) may reach the next.
void ExpectLinesAsEachAlone(const CodeLines& lines, const std::string& what) {
  std::string each_alone = "x";
  std::size_t begin = 0;
  for (const std::size_t end : lines.ends) {
    AppendCodesToLatin(CodeView(lines.codes).substr(begin, end - begin), each_alone);
    each_alone += '\n';
    begin = end;
  }
  std::string at_once = "x";
  AppendCodeLinesToLatin(lines.codes, lines.ends, at_once);
  ASSERT_EQ(at_once, each_alone) << what << ": " << Notation(lines.codes);
}

TEST_F(LatinWriterTest, LinesAtOnceAsEachAlone) {
  const std::vector<std::vector<std::string>> typed_cases = {
      {},
      {""},
      {"", "", ""},
      {"bismi"},
      {"[@l", "bi", "[@l]", "ba"},                  // brackets open at a line's end
      {"b", "ba", "k", "h", "ba", "w", "ba", "a"},  // separators and long vowels a carry would make
      {"12", "34", "5 ba", "6,", "7", ",8", "[@l 9"},
      {"ba 123", "456 bu", "", "78", "9"},
      {"[y", "]y", "b~", "~", "#", "a"},
  };
  for (const auto& typed : typed_cases) ExpectLinesAsEachAlone(ReadLines(typed), "typed lines");

  // Realistic text cut into lines anywhere, in batches of up to a few hundred lines.
  std::mt19937 random(16);
  const std::string text = bench::RealisticText(1 << 16);
  for (std::size_t at = 0; at < text.size();) {
    std::vector<std::string> typed(random() % 300);
    for (std::string& line : typed) {
      line = text.substr(at, random() % 200);
      at += line.size();
    }
    ExpectLinesAsEachAlone(ReadLines(typed), "realistic text");
  }

  // Random pairs, signs, digits and stray bytes cut anywhere, at odd offsets too.
  auto pair = [](int letter, int field) {
    return std::string{static_cast<char>(LetterByteBase | letter),
                       static_cast<char>(MarkByteBase | field)};
  };
  for (int n = 0; n < 500; ++n) {
    CodeLines lines;
    for (int k = static_cast<int>(random() % 400); k > 0; --k) {
      const int what = static_cast<int>(random() % 10);
      if (what == 0) {
        lines.codes += pair(SignLetter, FirstDigitSign + static_cast<int>(random() % 10));
      } else if (what == 1) {
        lines.codes += pair(SignLetter, random() % 2 ? CommaSign : SpaceSign);
      } else if (what == 2) {
        lines.codes += static_cast<char>(random());
      } else {
        const int common[] = {0, 1, 2, 3, 8, 8, 16 + 1, 32 + 1};
        lines.codes += pair(static_cast<int>(random() % LetterCount),
                            what < 6 ? common[random() % 8] : random() % 64);
      }
    }
    for (std::size_t end = 0; end < lines.codes.size(); end += random() % 40)
      lines.ends.push_back(end);
    lines.ends.push_back(lines.codes.size());
    ExpectLinesAsEachAlone(lines, "random codes");
  }
}

// Ends past the codes stop at their end, an end below the one before makes an empty line.
TEST_F(LatinWriterTest, LineEndsOutsideTheCodesNeverOverrun) {
  const CodeText codes = LatinToCodes("babu");
  const std::size_t ends[] = {2, 100, 0, 4, 1000};
  std::string out;
  AppendCodeLinesToLatin(codes, ends, out);
  EXPECT_EQ(out, "ba\nbu\n\n\n\n");
}

TEST_F(LatinWriterTest, AppendKeepsWhatIsThere) {
  std::string out = "x";
  AppendCodesToLatin(LatinToCodes("ba"), out);
  EXPECT_EQ(out, "xba");
}

}  // namespace
}  // namespace sulam
