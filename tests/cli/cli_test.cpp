// Runs the built sulam binary as a user would, through the shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "sulam_process.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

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
  // A bracket left open at a line's end does not reach into the next line.
  EXPECT_EQ(Run({"tally"}, "[@l\r\nlam").out, "(2)31=sum(1 30 )\n(2)70=sum(30 40 )\n");
  EXPECT_EQ(Run({"unicode"}, "[@l\r\nlam").out, "\u0627\u0644\n\u0644\u064E\u0645\u0652\n");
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
  for (const auto& args : {std::initializer_list<std::string>{"help"},
                           {"--help"},
                           {"-h"},
                           {"latin", "--help"},
                           {"codes", "-h"},
                           {"render", "--help"}}) {
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: sulam"), std::string::npos);
    if (std::filesystem::exists("/dev/full")) {  // usage that cannot be written is a failure
      const ProgramRun full = Run(args, "", "> /dev/full");
      EXPECT_EQ(full.status, 1) << *args.begin();
      EXPECT_NE(full.err.find("cannot write output"), std::string::npos);
    }
  }
  // After "--", "-" is a TEXT; before it, standard input.
  EXPECT_EQ(Run({"codes", "--", "-"}, "b").out, "80c8\n");
  EXPECT_EQ(Run({"codes", "-"}, "b").out, "88c8\n");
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
  EXPECT_NE(ReadWholeFile(process_.Dir() / "err").find("cannot write output: Broken pipe"),
            std::string::npos);
}

std::string HexPairs(std::string_view codes) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    if (i > 0) out += ' ';
    for (const char c : codes.substr(i, 2)) {
      out += Hex[static_cast<unsigned char>(c) >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}

// Lines far longer than what the tool holds at once are converted in pieces, yet come out as
// converted whole: brackets open across spaces and piece ends, digit runs and long vowels cut.
TEST_F(CliTest, LongLinesComeOutAsConvertedWhole) {
  std::mt19937 random(4);
  const std::vector<std::string> parts = {"ba",   "kh", "[@l]", "[@l ", "] ", "12,",
                                          "345",  "aa", "ii~",  "bb",   "_",  " ",
                                          "sysh", "#",  "x",    "^M",   "e",  "~"};
  auto line = [&](std::size_t size) {
    std::string text;
    while (text.size() < size) text += parts[random() % parts.size()];
    return text;
  };
  const std::vector<std::string> lines = {line(3'000'000), "ba", "", line(2'500'000) + "\r",
                                          line(1'200'000)};
  std::string input;
  for (const std::string& l : lines) input += l + "\n";
  input.pop_back();  // the last line without its LF
  struct Command {
    const char* name;
    std::string (*convert)(std::string_view line);
  };
  const Command commands[] = {
      {"codes", [](std::string_view l) { return HexPairs(sulam::LatinToCodes(l)); }},
      {"latin", [](std::string_view l) { return sulam::CodesToLatin(sulam::LatinToCodes(l)); }},
      {"tally", [](std::string_view l) { return sulam::AbjadTally(sulam::LatinToCodes(l)); }},
      {"unicode", [](std::string_view l) { return sulam::CodesToUnicode(sulam::LatinToCodes(l)); }},
  };
  for (const Command& c : commands) {
    std::string expected;
    for (const std::string& l : lines)
      expected += c.convert(std::string_view(l).substr(0, l.size() - l.ends_with('\r'))) + "\n";
    const ProgramRun r = Run({c.name}, input);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_TRUE(r.out == expected)
        << c.name << ": output of " << r.out.size() << " bytes, not " << expected.size();
  }
  // translit reads Unicode: the same lines as Arabic, with stray bytes.
  std::string unicode_input, expected;
  for (const std::string& l : lines) {
    const std::string arabic = sulam::CodesToUnicode(sulam::LatinToCodes(l)) + "\xD8";
    unicode_input += arabic + "\n";
    expected += sulam::CodesToLatin(sulam::UnicodeToCodes(arabic).codes) + "\n";
  }
  const ProgramRun r = Run({"translit"}, unicode_input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == expected) << "translit: output of " << r.out.size() << " bytes, not "
                                 << expected.size();
}

// Input without a line end, endless or a single line of a hundred megabytes, goes through every
// command in memory that does not grow with it (the address space here is 120 MB).
TEST_F(CliTest, MemoryStaysBoundedWhateverTheInput) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the address space is not limited under the sanitizer";
  struct Case {
    const char* source;
    const char* command;
    const char* output_end;
  };
  const Case cases[] = {
      {"head -c 200000000 /dev/zero", "codes", "\n"},
      {"head -c 200000000 /dev/zero", "latin", "\n"},
      {"head -c 200000000 /dev/zero", "unicode", "\n"},
      {"head -c 200000000 /dev/zero", "translit", "\n"},
      {"yes ba | tr -d '\\n' | head -c 100000000", "codes", "88c1 88c1\n"},
      {"yes ba | tr -d '\\n' | head -c 100000000", "tally", "2 2 2 )\n"},
      {"yes '[@l ' | tr -d '\\n' | head -c 100000000", "latin", " @l @l \n"},
      {"yes 'bu ' | tr -d '\\n' | head -c 99999999", "unicode", "\xD8\xA8\xD9\x8F \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " | sulam " + c.command);
    // One CPU, so that the threads' own reservations of address space stay out of the figure.
    const std::string command =
        std::string("ulimit -v 120000; ") + c.source + " | taskset -c 0 " +
        ShellQuoted(SULAM_BINARY) + " " + c.command + " 2> " + process_.QuotedPath("err") +
        " | tail -c " + std::to_string(std::string_view(c.output_end).size()) + " > " +
        process_.QuotedPath("out") + "; exit ${PIPESTATUS[" +
        std::to_string(std::count(c.source, c.source + std::strlen(c.source), '|') + 1) + "]}";
    const int raw = std::system(("bash -c " + ShellQuoted(command)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadWholeFile(process_.Dir() / "err");
    EXPECT_EQ(ReadWholeFile(process_.Dir() / "out"), c.output_end);
  }
}

// The first `count` CPUs this test may run on, for taskset; empty when there are fewer.
std::string FirstCpus(int count) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "";
  std::string cpus;
  int found = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && found < count; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    if (found++ > 0) cpus += ',';
    cpus += std::to_string(cpu);
  }
  return found == count ? cpus : "";
}

// Twenty megabytes of short lines through a pipe, on eight CPUs, in 400 MB of address space: a
// malloc arena for each worker took 64 MB of it, and the output was cut short by "out of memory".
TEST_F(CliTest, ManyWorkersInBoundedAddressSpaceWriteEveryLine) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the address space is not limited under the sanitizer";
  const std::string eight = FirstCpus(8);
  if (eight.empty()) GTEST_SKIP() << "fewer than eight CPUs";
  const std::string source = "yes 'kitaabun [@l]llaAHi 1' | head -c 20000000 | ";
  for (const char* command : {"latin", "codes", "unicode"}) {
    SCOPED_TRACE(command);
    const std::string sulam = ShellQuoted(SULAM_BINARY) + " " + command;
    const std::string free_run = source + sulam + " | md5sum > " + process_.QuotedPath("free");
    const std::string bounded = "ulimit -v 400000; " + source + "taskset -c " + eight + " " +
                                sulam + " 2> " + process_.QuotedPath("err") + " | md5sum > " +
                                process_.QuotedPath("bounded") + "; exit ${PIPESTATUS[3]}";
    ASSERT_EQ(std::system(("bash -c " + ShellQuoted(free_run)).c_str()), 0);
    const int raw = std::system(("bash -c " + ShellQuoted(bounded)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadWholeFile(process_.Dir() / "err");
    EXPECT_EQ(ReadWholeFile(process_.Dir() / "err"), "");
    EXPECT_EQ(ReadWholeFile(process_.Dir() / "bounded"), ReadWholeFile(process_.Dir() / "free"));
  }
}

// Memory that runs out (here a picture of 32 MB in 25 MB of address space) ends the tool with a
// message and status 1, never an abort.
TEST_F(CliTest, OutOfMemoryIsAMessageAndStatusOne) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the address space is not limited under the sanitizer";
  const std::string command = "ulimit -v 25000; " + ShellQuoted(SULAM_BINARY) +
                              " render ba --width 16384 --height 16384 -o " +
                              process_.QuotedPath("x.png") + " 2> " + process_.QuotedPath("err");
  const int raw = std::system(("bash -c " + ShellQuoted(command)).c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(ReadWholeFile(process_.Dir() / "err"), "sulam: out of memory\n");
}

// Thread stacks of 100 MB in 500 MB of address space: only some of the workers can start, and
// the lines are converted by those (it aborted when a thread could not be started).
TEST_F(CliTest, WorkersThatCannotStartLeaveTheWorkToTheOthers) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the address space is not limited under the sanitizer";
  std::string input;
  while (input.size() < 4'000'000) input += "kitaabun [@l]llaAHi 12,345\n";
  const ProgramRun unlimited = Run({"latin"}, input);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  std::ofstream(process_.Dir() / "in", std::ios::binary) << input;
  const std::string command = "ulimit -s 100000; ulimit -v 500000; " + ShellQuoted(SULAM_BINARY) +
                              " latin < " + process_.QuotedPath("in") + " > " +
                              process_.QuotedPath("out") + " 2> " + process_.QuotedPath("err");
  const int raw = std::system(("bash -c " + ShellQuoted(command)).c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << ReadWholeFile(process_.Dir() / "err");
  EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadWholeFile(process_.Dir() / "err");
  EXPECT_TRUE(ReadWholeFile(process_.Dir() / "out") == unlimited.out);
}

// A read that fails (here after the first 14 bytes): every line read to its end before is
// converted and written, then the failure is reported with status 1.
TEST_F(CliTest, LinesReadBeforeAReadErrorAreWritten) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's runtime must come first";
  const std::string input = "ba\nbi\nbu\nkh\nbaa\nkitaab\n";  // bytes 0-13: four lines and "ba"
  for (const char* command : {"codes", "latin", "tally", "unicode", "translit"}) {
    SCOPED_TRACE(command);
    const ProgramRun lines_read = Run({command}, "ba\nbi\nbu\nkh\n");
    std::ofstream(process_.Dir() / "in", std::ios::binary) << input;
    const std::string line = std::string("LD_PRELOAD=") + ShellQuoted(SULAM_FAILING_READ) +
                             " SULAM_READ_FAILS_AFTER=14 " + ShellQuoted(SULAM_BINARY) + " " +
                             command + " < " + process_.QuotedPath("in") + " > " +
                             process_.QuotedPath("out") + " 2> " + process_.QuotedPath("err");
    const int raw = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadWholeFile(process_.Dir() / "out"), lines_read.out);
    EXPECT_NE(ReadWholeFile(process_.Dir() / "err").find("cannot read input: Input/output error"),
              std::string::npos);
  }
}

// Standard input a regular file, of many batches read side by side: a bad block in the middle
// (bytes 600001 to 600099 cannot be read, wherever they are read from) leaves the lines before it
// written and none after, with status 1; a file is read from where its position is to its end,
// where the position is left for whoever reads it next.
TEST_F(CliTest, RegularFilesAreReadFromTheirPositionToTheFirstError) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's runtime must come first";
  std::string input;
  for (int k = 0; input.size() < 1'000'000; ++k)
    input.append(k % 2 ? "kitaabun [@l]llaAHi " : "bis#####mi ").append(std::to_string(k) + "\n");
  std::ofstream(process_.Dir() / "whole", std::ios::binary) << input;
  const std::string in = process_.QuotedPath("whole");  // not "in", which Run writes
  const std::string sulam = ShellQuoted(SULAM_BINARY);
  for (const char* command : {"latin", "codes"}) {
    SCOPED_TRACE(command);
    const std::size_t lf = input.rfind('\n', 600000);
    const ProgramRun before_error = Run({command}, input.substr(0, lf + 1));
    const std::string failing = "LD_PRELOAD=" + ShellQuoted(SULAM_FAILING_READ) +
                                " SULAM_READ_FAILS_AFTER=600001 SULAM_READ_FAILS_UNTIL=600100 " +
                                sulam + " " + command + " < " + in + " > " +
                                process_.QuotedPath("out") + " 2> " + process_.QuotedPath("err");
    const int raw = std::system(failing.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_TRUE(ReadWholeFile(process_.Dir() / "out") == before_error.out);
    EXPECT_NE(ReadWholeFile(process_.Dir() / "err").find("cannot read input: Input/output error"),
              std::string::npos);

    const std::size_t first_end = input.find('\n') + 1;
    const ProgramRun rest = Run({command}, input.substr(first_end));
    const std::string from_second_line = "{ IFS= read -r first; " + sulam + " " + command + " > " +
                                         process_.QuotedPath("out") + "; cat > " +
                                         process_.QuotedPath("after") + "; } < " + in;
    ASSERT_EQ(std::system(("bash -c " + ShellQuoted(from_second_line)).c_str()), 0);
    EXPECT_TRUE(ReadWholeFile(process_.Dir() / "out") == rest.out);
    EXPECT_EQ(ReadWholeFile(process_.Dir() / "after"), "");
  }
}

// sulam started with standard input on a terminal (the slave of a pseudo-terminal that the test
// holds the master of) and standard output into a pipe.
class TerminalRun {
 public:
  TerminalRun(const char* command, const char* cpus) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(slave, 0);  // dup2 leaves out close-on-exec
      ::dup2(out[1], 1);
      ::execlp("taskset", "taskset", "-c", cpus, SULAM_BINARY, command,
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(slave);
    ::close(out[1]);
    output_ = out[0];
  }
  ~TerminalRun() {
    if (master_ >= 0) ::close(master_);
    ::close(output_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  void Type(std::string_view text) {
    EXPECT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // What the program has written, waiting up to 10 s for `lines` lines.
  std::string Answer(int lines) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::count(answer_.begin(), answer_.end(), '\n') < lines &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(output_, chunk, sizeof chunk);
      if (got <= 0) break;
      answer_.append(chunk, static_cast<std::size_t>(got));
    }
    return answer_;
  }
  // Hangs the terminal up: the program's next read fails. Returns its exit status.
  int HangUp() {
    ::close(master_);
    master_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // How many threads the program runs now.
  int Threads() const {
    int n = 0;
    for ([[maybe_unused]] const auto& t :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
      ++n;
    }
    return n;
  }

 private:
  int master_ = -1;
  int output_ = -1;
  pid_t pid_ = -1;
  std::string answer_;
};

// Typed lines are answered as they come, not when a batch fills or the input ends, by one
// thread or by several (where the one reading waits for the terminal while the others wait for
// it); a hang-up (a read error) loses none of them and ends with status 1; the threads are as
// many as the CPUs the tool may use.
TEST_F(CliTest, ATerminalIsAnsweredLineByLine) {
  std::vector<std::pair<std::string, int>> cpu_sets = {{"0", 1}};
  if (const std::string four = FirstCpus(4); !four.empty()) cpu_sets.emplace_back(four, 4);
  for (const auto& [cpus, threads] : cpu_sets) {
    for (const char* command : {"codes", "latin", "tally", "unicode", "translit"}) {
      SCOPED_TRACE(std::string(command) + " on CPUs " + cpus);
      TerminalRun run(command, cpus.c_str());
      run.Type("ba\n");
      const std::string first = run.Answer(1);
      EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1);
      // The threads start one another: the last may come a little after the first answer.
      for (int k = 0; k < 100 && run.Threads() < threads; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(run.Threads(), threads);
      run.Type("b\nbi\nbu\nkh\n");
      const std::string all = run.Answer(5);
      EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 5) << all;
      // The next read fails (EIO), or, as the kernel sometimes has it, finds the end of input.
      const int status = run.HangUp();
      EXPECT_TRUE(status == 1 || status == 0) << status;
    }
  }
}

}  // namespace
