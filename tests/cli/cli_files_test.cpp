// The command-line tool's edges: its version, arguments it refuses, messages that echo what it
// was given, a line too long to keep in the temporary folder, a read error inside a long line.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cli/cli.h"
#include "sulam_process.h"

// The usage text lives in the program's main.cpp, which the test does not link; the library's
// argument parsing refers to it.
namespace sulam::cli {
int PrintUsage(bool) { return ExitOk; }
int UsageError(std::string_view) { return ExitUsage; }
}  // namespace sulam::cli

namespace {

namespace fs = std::filesystem;
using sulam::testing_support::ReadWholeFile;
using sulam::testing_support::ShellQuoted;
using sulam::testing_support::SulamProcess;

class CliFilesTest : public testing::Test {
 protected:
  // Runs the shell command with @SULAM@ standing for the program; standard error comes back.
  int Shell(std::string command, std::string& err) const {
    for (std::size_t at; (at = command.find("@SULAM@")) != std::string::npos;) {
      command.replace(at, 7, ShellQuoted(SULAM_BINARY));
    }
    command += " 2> " + process_.QuotedPath("err");
    const int raw = std::system(("bash -c " + ShellQuoted(command)).c_str());
    err = ReadWholeFile(process_.Dir() / "err");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Quoted(const char* name) const { return process_.QuotedPath(name); }

  SulamProcess process_;
};

TEST_F(CliFilesTest, VersionIsPrintedAndASecondOutputFileRefused) {
  const auto version = process_.Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "sulam " SULAM_VERSION "\n");
  EXPECT_EQ(process_.Run("--version", "", "> /dev/full").status, 1);

  const auto twice = process_.Run("render bi -o " + Quoted("a.png") + " -o " + Quoted("b.png"));
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("more than one output file"), std::string::npos) << twice.err;
  EXPECT_FALSE(fs::exists(process_.Dir() / "a.png") || fs::exists(process_.Dir() / "b.png"));
}

// A terminal would act on an escape sequence in an argument or a file name echoed raw.
TEST_F(CliFilesTest, MessagesShowControlCharactersEscaped) {
  const std::string escape = "\x1B]0;owned\x07";
  const std::string cases[] = {
      ShellQuoted(escape),
      "codes " + ShellQuoted("--" + escape),
      "render " + ShellQuoted(escape) + " " + ShellQuoted(escape) + " -o x.png",
      "render bi --width " + ShellQuoted(escape) + " -o x.png",
      "render bi -o " + ShellQuoted((process_.Dir() / ("no" + escape) / "x.png").string()),
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const auto run = process_.Run(args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("\\x1B]0;owned\\x07"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
  }
}

// tally keeps a long line's values until the line ends: beyond a few megabytes in a file of the
// temporary folder that TMPDIR names, and never beyond a bound or the room there.
TEST_F(CliFilesTest, LongLineOfTallyStaysInTmpdirAndItsBounds) {
  std::string err;
  const std::string missing = (process_.Dir() / "missing").string();
  const std::string line = "head -c 12000000 /dev/zero | tr '\\0' b | ";
  EXPECT_EQ(Shell(line + "TMPDIR=" + ShellQuoted(missing) + " @SULAM@ tally > /dev/null", err), 1);
  EXPECT_NE(err.find("cannot make a temporary file in '" + missing + "': No such file"),
            std::string::npos)
      << err;

  sulam::cli::SpilledText values(8 << 20);
  const std::string megabyte(1 << 20, '2');
  EXPECT_THROW(
      {
        try {
          for (int k = 0; k < 12; ++k) values.Append(megabyte);
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("more than 8 MiB"), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);

  // The room left: a small file system of its own, which only root can mount.
  const fs::path small = process_.Dir() / "small";
  fs::create_directory(small);
  if (::geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=6m") != 0) {
    GTEST_SKIP() << "no small file system to fill (needs root)";
  }
  const int status =
      Shell(line + "TMPDIR=" + ShellQuoted(small.string()) + " @SULAM@ tally > /dev/null", err);
  ::umount(small.c_str());
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("no more room in the temporary folder"), std::string::npos) << err;
}

// A read error in the middle of a line longer than a batch: its front was converted and written
// without a line end, and the message says so beside the error.
TEST_F(CliFilesTest, ReadErrorInsideALongLineSaysTheLineIsCut) {
  if (sulam::testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's runtime must come first";
  std::ofstream(process_.Dir() / "in", std::ios::binary) << std::string(400000, 'b');
  std::string err;
  const int status = Shell("LD_PRELOAD=" + ShellQuoted(SULAM_FAILING_READ) +
                               " SULAM_READ_FAILS_AFTER=300000 taskset -c 0 @SULAM@ codes < " +
                               Quoted("in") + " > " + Quoted("out"),
                           err);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("cannot read input: Input/output error"), std::string::npos) << err;
  EXPECT_NE(err.find("the last line is cut"), std::string::npos) << err;
  const std::string out = ReadWholeFile(process_.Dir() / "out");
  EXPECT_FALSE(out.empty());
  EXPECT_NE(out.back(), '\n');
}

}  // namespace
