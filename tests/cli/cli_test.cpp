// Runs the built sulam binary as a user would, through the shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sulam_process.h"

namespace {

using sulam::testing_support::ProgramRun;
using sulam::testing_support::ReadWholeFile;
using sulam::testing_support::ShellQuoted;
using sulam::testing_support::SulamProcess;

class CliTest : public testing::Test {
 protected:
  // args are quoted one by one; redirect is added to the command line as it is.
  ProgramRun Run(std::initializer_list<std::string> args, const std::string& input = "",
                const std::string& redirect = "") {
    std::string arguments;
    for (const std::string& arg : args) arguments.append(" ").append(ShellQuoted(arg));
    return process_.Run(arguments, input, redirect);
  }

  SulamProcess process_;
};

constexpr const char* Initial = "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi";

TEST_F(CliTest, CommandsOnText) {
  struct Case {
    std::initializer_list<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"codes", "bi kh"}, "88c3 80c0 8dc8\n"},
      {{"codes", ""}, "\n"},
      {{"codes", "12"}, "80f2 80f1\n"},
      {{"latin", Initial}, "bis#_#_#_#_#mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#_#_#_#_#mi\n"},
      {{"latin", "--", "-12,"}, "-12,\n"},
      {{"tally", Initial}, "(19)786=sum(2 60 40 1 30 30 5 1 30 200 8 40 50 1 30 200 8 10 40 )\n"},
      {{"tally", "x"}, "(0)0=sum()\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Run(c.args);
    EXPECT_EQ(r.status, 0) << *c.args.begin();
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliTest, StandardInputLineByLine) {
  const std::string input = "bi\r\nkh\n\n12,345\nbaa";  // CR LF, an empty line, no final LF
  for (const auto& args : {std::initializer_list<std::string>{"codes"}, {"codes", "-"}}) {
    const ProgramRun r = Run(args, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "88c3\n8dc8\n\n80f5 80f4 80f3 80c2 80f2 80f1\n88c1 84c0\n");
  }
  EXPECT_EQ(Run({"latin"}, "b_ba\n#####\n").out, "b_ba\n#_#_#_#_#\n");
  EXPECT_EQ(Run({"tally"}, "gh\nbb\n").out, "(1)1000=sum(1000 )\n(1)2=sum(2 )\n");
  EXPECT_EQ(Run({"latin"}, "").out, "");
}

TEST_F(CliTest, LongInputKeepsEveryLine) {
  std::string input;
  std::string expected;
  // Numbered lines, several megabytes: the tool converts them in batches on several threads,
  // and the order must survive.
  for (int k = 0; k < 400000; ++k) {
    const std::string number = std::to_string(k);
    input.append(k % 2 ? "bis#####mi " : "12,3 a ").append(number).append(k % 3 ? "\n" : "\r\n");
    expected.append(k % 2 ? "bis#_#_#_#_#mi " : "12,3 a ").append(number).append("\n");
  }
  std::string long_line;  // longer than any read chunk
  for (int k = 0; k < 300000; ++k) long_line += "ba";
  input.append(long_line).append("\nbaa");  // and a last line without its LF
  expected.append(long_line).append("\nbaa\n");
  const ProgramRun r = Run({"latin"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == expected) << "output of " << r.out.size() << " bytes differs";
}

TEST_F(CliTest, HelpAndBadArguments) {
  for (const auto& args : {std::initializer_list<std::string>{"help"}, {"--help"}, {"latin", "--help"}}) {
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: sulam"), std::string::npos);
  }
  struct Case {
    std::initializer_list<std::string> args;
    std::string first_line;
  };
  const Case cases[] = {
      {{}, "sulam: no command given"},
      {{"frobnicate"}, "sulam: unknown command 'frobnicate'"},
      {{"--frobnicate"}, "sulam: unknown option '--frobnicate'"},
      {{"latin", "-x"}, "sulam: unknown option '-x' for 'latin'"},
      {{"codes", "a", "b"}, "sulam: 'codes' takes one TEXT at most"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
    EXPECT_NE(r.err.find("usage: sulam"), std::string::npos);
  }
}

TEST_F(CliTest, OutputErrorsAreReported) {
  if (std::filesystem::exists("/dev/full")) {
    const ProgramRun full = Run({"latin", "baa"}, "", "> /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write output"), std::string::npos);
  }
  // A reader that stops early: the tool must end with an error, not hang or claim success.
  std::string input;
  for (int k = 0; k < 200000; ++k) input += "bis#####mi [@l]llaAHi\n";
  std::ofstream(process_.Dir() / "in", std::ios::binary) << input;
  // Through bash, whose PIPESTATUS gives sulam's own status.
  std::string pipeline = ShellQuoted(SULAM_BINARY);
  pipeline.append(" latin < ").append(process_.QuotedPath("in"));
  pipeline.append(" 2> ").append(process_.QuotedPath("err"));
  pipeline.append(" | head -c 10 > /dev/null; exit ${PIPESTATUS[0]}");
  const std::string command = std::string("bash -c ").append(ShellQuoted(pipeline));
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(ReadWholeFile(process_.Dir() / "err").find("cannot write output: Broken pipe"), std::string::npos);
}

}  // namespace
