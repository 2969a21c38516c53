// sulam unicode and sulam translit, run as a user runs them.
#include <gtest/gtest.h>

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

TEST(UnicodeCli, TranslitWritesCanonicalLatinAndCountsWhatItDrops) {
  const ProgramRun clean = RunSulam("translit", "\u0628\u064E\u0651\n\uFEFB\n");
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "bba\n[l@\n");  // the writer leaves a bracket open at the end
  EXPECT_EQ(clean.err, "");  // nothing dropped, nothing said

  const ProgramRun dropped = RunSulam("translit", "\u067E\u0628\xFF\nabc\n");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.out, "[b\n\n");
  EXPECT_EQ(dropped.err,
            "sulam: translit: dropped 4 characters without a letter, mark or sign and 1 byte of "
            "invalid UTF-8\n");
  EXPECT_EQ(RunSulam("translit", "\xC0").err, "sulam: translit: dropped 1 byte of invalid UTF-8\n");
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
