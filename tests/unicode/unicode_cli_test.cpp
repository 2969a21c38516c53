// sulam unicode and sulam translit, run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sulam_process.h"

namespace {

using sulam::testing_support::ProgramRun;
using sulam::testing_support::ShellQuoted;
using sulam::testing_support::SulamProcess;

// Runs "sulam COMMAND [TEXT]" with input on stdin; TEXT may hold any byte but NUL.
ProgramRun RunSulam(const std::string& command, const std::string& input,
                    const std::string* text = nullptr) {
  std::string arguments = command;
  if (text) arguments.append(" ").append(ShellQuoted(*text));
  const SulamProcess process;
  return process.Run(arguments, input);
}

TEST(UnicodeCli, UnicodeWritesEachLine) {
  const std::string text = "bismi";
  EXPECT_EQ(RunSulam("unicode", "", &text).out, "\u0628\u0650\u0633\u0652\u0645\u0650\n");
  const ProgramRun lines = RunSulam("unicode", "rra\r\n12,3\n\n[l@]\n");
  EXPECT_EQ(lines.status, 0);
  EXPECT_EQ(lines.out, "\u0631\u0651\u064E\n\u0661\u0662\u066C\u0663\n\n\u0644\u0627\n");
  EXPECT_EQ(lines.err, "");
}

TEST(UnicodeCli, TranslitWritesCanonicalLatinAndNamesWhatItDrops) {
  const ProgramRun clean = RunSulam("translit", "\u0628\u064E\u0651\n\uFEFB\n");
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "bba\n[l@\n");  // the writer leaves a bracket open at the end
  EXPECT_EQ(clean.err, "");            // nothing dropped, nothing said

  // Columns count characters, an invalid byte as one; lines count from 1.
  const ProgramRun dropped = RunSulam("translit", "\u067E\u0628\xFF\nabc\n");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.out, "[b\n\n");
  EXPECT_EQ(dropped.err,
            "sulam: translit: line 1, column 1: dropped U+067E\n"
            "sulam: translit: line 1, column 3: dropped byte 0xFF (not UTF-8)\n"
            "sulam: translit: line 2, column 1: dropped U+0061\n"
            "sulam: translit: line 2, column 2: dropped U+0062\n"
            "sulam: translit: line 2, column 3: dropped U+0063\n"
            "sulam: translit: dropped 4 characters without a letter, mark or sign and 1 byte of "
            "invalid UTF-8\n");
  const std::string emoji = "\u0628\U0001F600";
  EXPECT_EQ(RunSulam("translit", "", &emoji).err,
            "sulam: translit: line 1, column 2: dropped U+01F600\n"
            "sulam: translit: dropped 1 character without a letter, mark or sign\n");

  // At most 20 named, from all lines together; the total counts them all.
  std::string many;
  for (int line = 0; line < 3; ++line) many += "abcdefghij\n";
  const std::string err = RunSulam("translit", many).err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 21);
  EXPECT_NE(err.find("line 2, column 10: dropped U+006A\n"), std::string::npos);
  EXPECT_EQ(err.find("line 3,"), std::string::npos);
  EXPECT_NE(err.find("dropped 30 characters"), std::string::npos);
}

// Input read in several batches and shared among threads, and a line too long for one batch, which
// is read in pieces: the places named are still those of the whole input.
TEST(UnicodeCli, TranslitNamesPlacesAcrossBatchesAndPiecesOfALongLine) {
  std::string input;
  for (int line = 0; line < 300000; ++line) input += "\u0628\u064E\n";
  input += "\u0628\u067E\n";                                  // line 300001, column 2
  for (int k = 0; k < 1000000; ++k) input += "\u0628\u064E";  // line 300002: 2 million characters
  input += "x\n";
  const ProgramRun run = RunSulam("translit", input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "sulam: translit: line 300001, column 2: dropped U+067E\n"
            "sulam: translit: line 300002, column 2000001: dropped U+0078\n"
            "sulam: translit: dropped 2 characters without a letter, mark or sign\n");
}

// Every line drops a character, over several batches: the first 20 of the input are named, by
// their lines, whichever threads read them, and all are counted.
TEST(UnicodeCli, TranslitNamesTheFirstDropsWhenEveryLineHasOne) {
  std::string input;
  for (int line = 0; line < 600000; ++line) input += line % 2 == 0 ? "\u0628x\n" : "\u0628\n";
  const ProgramRun run = RunSulam("translit", input);
  EXPECT_EQ(run.status, 0);
  std::string expected;
  for (int line = 1; line <= 39; line += 2) {
    expected += "sulam: translit: line " + std::to_string(line) + ", column 2: dropped U+0078\n";
  }
  expected += "sulam: translit: dropped 300000 characters without a letter, mark or sign\n";
  EXPECT_EQ(run.err, expected);
}

TEST(UnicodeCli, QuranicWritesTheUthmaniConventions) {
  const std::string latin = "[^@l]rrahma^#aAni baN^- ^`a";
  EXPECT_EQ(RunSulam("unicode --quranic", "", &latin).out,
            "\u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0640\u0670\u0646\u0650 "
            "\u0628\u08F0 \u0640\u064E\u0654\n");
  EXPECT_EQ(RunSulam("unicode", "", &latin).out,
            "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0640\u0670\u0646\u0650 "
            "\u0628\u064B \u0640\u064E\u0654\n");
  EXPECT_EQ(RunSulam("unicode", "ba\n", nullptr).out, RunSulam("unicode --quranic", "ba\n").out);
  EXPECT_EQ(RunSulam("unicode - --quranic", "b\n").out, "\u0628\u06E1\n");  // the flag anywhere
  EXPECT_EQ(RunSulam("unicode --koranic", "").status, 2);
}

// The choices of the writer, each with what it changes, and the values it refuses.
TEST(UnicodeCli, UnicodeOptionsChooseConventionDigitsAndMarks) {
  struct Case {
    const char* options;
    const char* latin;
    const char* unicode;
  };
  const Case cases[] = {
      // A: sukun U+06E1, round zero U+0652, open dammatan U+065E; B: sukun U+0652, round zero
      // U+06DF
      {"--quranic=a", "qul `aamanuu@* buN^-", "قُلۡ ءَامَنُوۡاْ بٞ"},
      {"--quranic=b", "qul `aamanuu@* buN^-", "قُلْ ءَامَنُوْا۟ بٌ"},
      {"--quranic=b", "[^@l]", "ٱل"},
      {"--digits=arabic", "12.5", "١٢٫٥"},
      {"--digits=european", "12.5 1,000", "12.5 1,000"},
      {"--digits=persian", "12.5", "۱۲٫۵"},
      {"--marks=full", "kitaabun", "كِتَابُنْ"},
      {"--marks=light", "kitaabun nuur", "كِتَابُن نُور"},
      {"--marks=none", "kitaabuN rabbii ^`a", "كتاب ربي ـٔ"},
      {"--quranic=b --marks=light --digits=european", "qul 7", "قُل 7"},
  };
  for (const Case& c : cases) {
    const std::string latin = c.latin;
    const sulam::testing_support::ProgramRun run =
        RunSulam(std::string("unicode ") + c.options, "", &latin);
    EXPECT_EQ(run.status, 0) << c.options;
    EXPECT_EQ(run.out, std::string(c.unicode) + "\n") << c.options << " " << c.latin;
  }
  for (const char* bad : {"--quranic=c", "--digits=roman", "--digits", "--marks=some"}) {
    const sulam::testing_support::ProgramRun run = RunSulam(std::string("unicode ") + bad, "");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find(bad), std::string::npos) << run.err;
  }
}

// U+0652 by its line, or as told; invisible direction marks counted in one line.
TEST(UnicodeCli, TranslitReadsBothConventionsAndCountsInvisibleMarks) {
  // A line with U+06E1 is of convention A: its U+0652 is a round zero; a line without is of B.
  const std::string input =
      "قُلۡ كَانُواْ\n"
      "قُلْ كَانُوا۟\n"
      "بْ\n";
  EXPECT_EQ(RunSulam("translit", input).out, "qul kaanu[w]*\nqul kaanu[w]*\nb\n");
  EXPECT_EQ(RunSulam("translit --convention=a", "بْ\n").out, "b*\n");
  EXPECT_EQ(RunSulam("translit --convention=b", "بۡقْ\n").out, "bq\n");
  EXPECT_EQ(RunSulam("translit --convention=c", "").status, 2);

  std::string marked;
  for (int line = 0; line < 3367; ++line) marked += "‏بَ\n";
  const sulam::testing_support::ProgramRun run = RunSulam("translit", marked);
  EXPECT_EQ(run.err, "sulam: translit: dropped 3,367 invisible direction marks\n");
  EXPECT_EQ(run.out.substr(0, 3), "ba\n");
}

// What one command writes the other reads back: the same canonical spelling as "sulam latin".
TEST(UnicodeCli, UnicodeThenTranslitIsLatin) {
  const std::string texts =
      "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi\n"
      "12,345 1, 2 ,3 (b) {b} qaala ^Q ^N\n"
      "ba~ bba~ aa #a [bism]a shshaa kitaabuN\n";
  const ProgramRun unicode = RunSulam("unicode", texts);
  EXPECT_EQ(RunSulam("translit", unicode.out).out, RunSulam("latin", texts).out);
}

}  // namespace
