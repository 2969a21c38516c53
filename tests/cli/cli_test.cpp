// Runs the built sulam binary as a user would, through the shell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("sulam_cli_test_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // args are quoted one by one; redirect is added to the command line as it is.
  RunResult Run(std::initializer_list<std::string> args, const std::string& input = "",
                const std::string& redirect = "") {
    std::ofstream(dir_ / "in", std::ios::binary) << input;
    std::string command = Quoted(SULAM_BINARY);
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    command.append(" < ").append(Quoted((dir_ / "in").string()));
    command.append(" ").append(redirect.empty() ? "> " + Quoted((dir_ / "out").string()) : redirect);
    command.append(" 2> ").append(Quoted((dir_ / "err").string()));
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Slurp(dir_ / "out");
    result.err = Slurp(dir_ / "err");
    return result;
  }

  std::filesystem::path dir_;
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
      {{"latin", "--", "-12,"}, "-,12\n"},
      {{"tally", Initial}, "(19)786=sum(2 60 40 1 30 30 5 1 30 200 8 40 50 1 30 200 8 10 40 )\n"},
      {{"tally", "x"}, "(0)0=sum()\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 0) << *c.args.begin();
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliTest, StandardInputLineByLine) {
  const std::string input = "bi\r\nkh\n\n12,345\nbaa";  // CR LF, an empty line, no final LF
  for (const auto& args : {std::initializer_list<std::string>{"codes"}, {"codes", "-"}}) {
    const RunResult r = Run(args, input);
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
  for (int k = 0; k < 40000; ++k) {
    input += k % 2 ? "bis#####mi\n" : "12,3 a\n";
    expected += k % 2 ? "bis#_#_#_#_#mi\n" : "12,3 a\n";
  }
  std::string long_line;  // longer than any read chunk
  for (int k = 0; k < 300000; ++k) long_line += "ba";
  input.append(long_line).append("\n");
  expected.append(long_line).append("\n");
  const RunResult r = Run({"latin"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == expected) << "output of " << r.out.size() << " bytes differs";
}

TEST_F(CliTest, HelpAndBadArguments) {
  for (const auto& args : {std::initializer_list<std::string>{"help"}, {"--help"}, {"latin", "--help"}}) {
    const RunResult r = Run(args);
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
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
    EXPECT_NE(r.err.find("usage: sulam"), std::string::npos);
  }
}

TEST_F(CliTest, OutputErrorsAreReported) {
  if (std::filesystem::exists("/dev/full")) {
    const RunResult full = Run({"latin", "baa"}, "", "> /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write output"), std::string::npos);
  }
  // A reader that stops early: the tool must end with an error, not hang or claim success.
  std::string input;
  for (int k = 0; k < 200000; ++k) input += "bis#####mi [@l]llaAHi\n";
  std::ofstream(dir_ / "in", std::ios::binary) << input;
  // Through bash, whose PIPESTATUS gives sulam's own status.
  std::string pipeline = Quoted(SULAM_BINARY);
  pipeline.append(" latin < ").append(Quoted((dir_ / "in").string()));
  pipeline.append(" 2> ").append(Quoted((dir_ / "err").string()));
  pipeline.append(" | head -c 10 > /dev/null; exit ${PIPESTATUS[0]}");
  const std::string command = std::string("bash -c ").append(Quoted(pipeline));
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(Slurp(dir_ / "err").find("cannot write output: Broken pipe"), std::string::npos);
}

}  // namespace
