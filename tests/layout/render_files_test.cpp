// `sulam render -o FILE` writes its file as `>` would, and keeps the old one whole when it can:
// links followed, descriptors written as they are, permissions, owners and hard links kept,
// files the user may not write refused, the new file on the disk before it replaces the old, and
// no temporary file left behind by a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sulam_process.h"

namespace sulam {
namespace {

namespace fs = std::filesystem;
using testing_support::ShellQuoted;

constexpr uid_t Nobody = 65534;

struct ShellRun {
  int raw = -1;  // as wait(2) gives it
  std::string err;
  int Status() const { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
};

class RenderFilesTest : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return process_.Dir() / name; }
  std::string Quoted(const std::string& name) const { return ShellQuoted(Path(name).string()); }

  // Runs the shell command with @SULAM@ standing for the program, in bash; stderr comes back.
  ShellRun Shell(const std::string& command) const {
    std::string line = command;
    for (std::size_t at; (at = line.find("@SULAM@")) != std::string::npos;) {
      line.replace(at, 7, ShellQuoted(SULAM_BINARY));
    }
    line += " 2> " + Quoted("err");
    const int raw = std::system(("bash -c " + ShellQuoted(line)).c_str());
    return {raw, testing_support::ReadWholeFile(Path("err"))};
  }

  ShellRun Render(const std::string& output, const std::string& around = "") const {
    return Shell(around + "@SULAM@ render kitaabun -o " + output);
  }

  // What `render kitaabun` writes to a file of this name's format.
  static std::string Picture(const std::string& name = "p.pbm") {
    const testing_support::SulamProcess scratch;
    scratch.Run("render kitaabun -o " + scratch.QuotedPath(name));
    return testing_support::ReadWholeFile(scratch.Dir() / name);
  }

  void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    ::chmod(Path(name).c_str(), mode);
  }
  std::string Bytes(const std::string& name) const {
    return testing_support::ReadWholeFile(Path(name));
  }
  struct stat Stat(const std::string& name) const {
    struct stat status {};
    ::lstat(Path(name).c_str(), &status);
    return status;
  }

  void ExpectNoTemporaryLeft() const {
    for (const auto& entry : fs::recursive_directory_iterator(process_.Dir())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".sulam-"))
          << "left behind: " << entry.path();
    }
  }

  testing_support::SulamProcess process_;
};

TEST_F(RenderFilesTest, LinksAreFollowedToTheFileTheyNameAndALoopIsRefused) {
  ASSERT_FALSE(Picture().empty());
  Put("real.pbm", "old");
  fs::create_directory(Path("sub"));
  fs::create_symlink("real.pbm", Path("link.pbm"));
  fs::create_symlink("sub/new.pbm", Path("dangling.pbm"));
  fs::create_symlink("loop2.pbm", Path("loop1.pbm"));
  fs::create_symlink("loop1.pbm", Path("loop2.pbm"));

  EXPECT_EQ(Render(Quoted("link.pbm")).Status(), 0);
  EXPECT_TRUE(fs::is_symlink(Path("link.pbm")));
  EXPECT_EQ(Bytes("real.pbm"), Picture());

  EXPECT_EQ(Render(Quoted("dangling.pbm")).Status(), 0);
  EXPECT_TRUE(fs::is_symlink(Path("dangling.pbm")));
  EXPECT_EQ(Bytes("sub/new.pbm"), Picture());

  const ShellRun loop = Render(Quoted("loop1.pbm"));
  EXPECT_EQ(loop.Status(), 1);
  EXPECT_NE(loop.err.find("Too many levels of symbolic links"), std::string::npos) << loop.err;
  EXPECT_TRUE(fs::is_symlink(Path("loop1.pbm")) && fs::is_symlink(Path("loop2.pbm")));
  ExpectNoTemporaryLeft();
}

// /dev/stdout is the descriptor as the shell set it up: appended to after ">>", an error when
// closed, never the link in /dev replaced. A FIFO is written into, not replaced.
TEST_F(RenderFilesTest, DescriptorsAndFifosAreWrittenAsTheyAre) {
  const std::string png = Picture("p.png");
  ASSERT_FALSE(png.empty());
  Put("log", "old\n");
  EXPECT_EQ(Shell("@SULAM@ render kitaabun -o /dev/stdout >> " + Quoted("log")).Status(), 0);
  EXPECT_EQ(Shell("@SULAM@ render kitaabun -o /dev/fd/3 3>> " + Quoted("log")).Status(), 0);
  EXPECT_EQ(Bytes("log"), "old\n" + png + png);
  EXPECT_EQ(Stat("log").st_nlink, 1u);

  // Through a link too. With the descriptor closed, an error: once the link in the folder was
  // replaced (and as root, /dev/stdout itself).
  fs::create_symlink("/dev/stdout", Path("to-stdout"));
  EXPECT_EQ(
      Shell("@SULAM@ render kitaabun -o " + Quoted("to-stdout") + " >> " + Quoted("log")).Status(),
      0);
  EXPECT_EQ(Bytes("log"), "old\n" + png + png + png);
  const ShellRun closed = Shell("@SULAM@ render kitaabun -o " + Quoted("to-stdout") + " >&-");
  EXPECT_EQ(closed.Status(), 1);
  EXPECT_NE(closed.err.find("to-stdout': the descriptor is not open (Bad file descriptor)"),
            std::string::npos)
      << closed.err;
  EXPECT_TRUE(fs::is_symlink(Path("to-stdout")));

  ASSERT_EQ(::mkfifo(Path("fifo.pbm").c_str(), 0600), 0);
  EXPECT_EQ(Shell("cat " + Quoted("fifo.pbm") + " > " + Quoted("read.pbm") +
                  " & @SULAM@ render kitaabun -o " + Quoted("fifo.pbm") + "; wait")
                .Status(),
            0);
  EXPECT_TRUE(fs::is_fifo(Path("fifo.pbm")));
  EXPECT_EQ(Bytes("read.pbm"), Picture());
}

// A new picture gets 0666 less the umask; an old one keeps its permission bits and its group but
// never set-user-ID or set-group-ID; every name of a hard-linked file shows the new picture; a name
// of 255 bytes, the most a folder entry takes, works.
TEST_F(RenderFilesTest, ModesAndHardLinksAreKept) {
  const std::string picture = Picture();
  ASSERT_FALSE(picture.empty());
  struct Case {
    const char* name;
    const char* umask;
    mode_t old_mode;  // 0: no old file
    mode_t mode;
  };
  const Case cases[] = {
      {"new.pbm", "022", 0, 0644},        {"private.pbm", "077", 0, 0600},
      {"kept.pbm", "022", 0640, 0640},    {"setuid.pbm", "022", 04755, 0755},
      {"setgid.pbm", "000", 02770, 0770},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.old_mode != 0) Put(c.name, "old", c.old_mode);
    EXPECT_EQ(Render(Quoted(c.name), std::string("umask ") + c.umask + "; ").Status(), 0);
    EXPECT_EQ(Stat(c.name).st_mode & 07777, c.mode);
    EXPECT_EQ(Bytes(c.name), picture);
  }

  Put("first.pbm", "old");
  fs::create_hard_link(Path("first.pbm"), Path("second.pbm"));
  EXPECT_EQ(Render(Quoted("first.pbm")).Status(), 0);
  EXPECT_EQ(Bytes("second.pbm"), picture);
  EXPECT_EQ(Stat("first.pbm").st_nlink, 2u);

  const std::string longest = std::string(251, 'x') + ".pbm";
  EXPECT_EQ(Render(Quoted(longest)).Status(), 0);
  EXPECT_EQ(Bytes(longest), picture);
  ExpectNoTemporaryLeft();
}

// As the unprivileged user nobody (run as that user when the test runs as root): a file the user
// may not write is refused as `>` refuses it; one in a folder the user may not write into is
// written in place, as is (set up as root) another user's world-writable file in a sticky
// folder; and root writing another user's file leaves it that user's.
TEST_F(RenderFilesTest, PermissionsAndOwnersAreThoseOfTheShell) {
  const std::string picture = Picture();
  std::string as_user;  // the prefix that runs a command as the unprivileged user
  const fs::path own = Path("own");
  fs::create_directory(own);
  if (::geteuid() == 0) {
    if (::system("setpriv --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
    ASSERT_EQ(::chown(own.c_str(), Nobody, Nobody), 0);
    // A build under a folder closed to others (/root) cannot be run by that user.
    if (Render("/dev/null", as_user).Status() != 0) {
      GTEST_SKIP() << "the user nobody cannot run the program here";
    }
  }
  const auto put_own = [&](const std::string& name, mode_t mode) {
    Put(name, "old", mode);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(Path(name).c_str(), Nobody, Nobody), 0);
    }
  };

  put_own("own/read-only.pbm", 0444);
  const ShellRun refused = Render(Quoted("own/read-only.pbm"), as_user);
  EXPECT_EQ(refused.Status(), 1);
  EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << refused.err;
  EXPECT_EQ(Bytes("own/read-only.pbm"), "old");

  put_own("own/in-closed-folder.pbm", 0644);
  ASSERT_EQ(::chmod(own.c_str(), 0555), 0);
  const ShellRun closed = Render(Quoted("own/in-closed-folder.pbm"), as_user);
  ::chmod(own.c_str(), 0755);
  EXPECT_EQ(closed.Status(), 0) << closed.err;
  EXPECT_EQ(Bytes("own/in-closed-folder.pbm"), picture);
  ExpectNoTemporaryLeft();

  if (::geteuid() != 0) GTEST_SKIP() << "another user's files need root to set up";
  const fs::path sticky = Path("sticky");
  fs::create_directory(sticky);
  ::chmod(sticky.c_str(), 01777);
  Put("sticky/shared.pbm", "old", 0666);
  const ShellRun shared = Render(Quoted("sticky/shared.pbm"), as_user);
  EXPECT_EQ(shared.Status(), 0) << shared.err;
  EXPECT_EQ(Bytes("sticky/shared.pbm"), picture);
  EXPECT_EQ(Stat("sticky/shared.pbm").st_uid, 0u);

  put_own("theirs.pbm", 0644);
  EXPECT_EQ(Render(Quoted("theirs.pbm")).Status(), 0);
  EXPECT_EQ(Bytes("theirs.pbm"), picture);
  EXPECT_EQ(Stat("theirs.pbm").st_uid, Nobody);
}

std::string PreloadedCalls(const std::string& settings) {
  return "LD_PRELOAD=" + ShellQuoted(SULAM_FILE_CALLS) + " " + settings + " ";
}

// The new picture is on the disk before it replaces the old one, and the folder after, so that a
// crash leaves one or the other whole; a signal that stops the program part way removes the
// temporary file and leaves the old picture.
TEST_F(RenderFilesTest, SyncedBeforeTheRenameAndCleanedUpOnSignals) {
  if (testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's runtime must come first";
  Put("p.pbm", "old");
  const std::string log = Path("calls").string();
  ASSERT_EQ(
      Render(Quoted("p.pbm"), PreloadedCalls("SULAM_FILE_CALLS_LOG=" + ShellQuoted(log))).Status(),
      0);
  const std::string folder = fs::canonical(process_.Dir()).string();
  const std::string calls = testing_support::ReadWholeFile(log);
  const std::string temporary = folder + "/.sulam-";
  const std::size_t synced = calls.find("fsync " + temporary);
  const std::size_t renamed = calls.find("rename " + temporary);
  const std::size_t folder_synced = calls.find("fsync " + folder + "\n");
  EXPECT_NE(synced, std::string::npos) << calls;
  EXPECT_LT(synced, renamed) << calls;
  EXPECT_LT(renamed, folder_synced) << calls;
  EXPECT_NE(calls.find(" " + folder + "/p.pbm\n", renamed), std::string::npos) << calls;

  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const ShellRun stopped = Render(
        Quoted("p.pbm"), PreloadedCalls("SULAM_SIGNAL_IN_FSYNC=" + std::to_string(signal_number)));
    EXPECT_NE(stopped.Status(), 0);
    EXPECT_EQ(Bytes("p.pbm"), Picture());
    ExpectNoTemporaryLeft();
  }
}

}  // namespace
}  // namespace sulam
