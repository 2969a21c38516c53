// The window's files and settings when the system says no: a disk that fills during a save, a
// FIFO given to Open, a file name that is not UTF-8, help to a full device, no home folder, a
// saved size larger than the screen.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include <QDir>
#include <QFile>
#include <QScreen>

#include "app/program_start.h"
#include "app/text_files.h"
#include "window_fixture.h"

namespace sulam {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// While it lives, no file of this process may grow past `bytes`: a write beyond fails with EFBIG,
// as one onto a full disk fails with ENOSPC, and needs no privilege to arrange.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // else the signal ends the process
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(WindowTest, SaveThatFailsPartWayKeepsTheOldFileAndSaysSo) {
  QTemporaryDir dir;
  const QString text_path = dir.filePath(QStringLiteral("old.txt"));
  const QString png_path = dir.filePath(QStringLiteral("old.png"));
  const QByteArray old_bytes = "bismi allaahi alrra7maani\n";
  for (const QString& path : {text_path, png_path}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old_bytes);
  }
  ASSERT_TRUE(window_.OpenTextFile(text_path));
  SetText(Initial + QStringLiteral(" kitaabun qalamun"));

  const std::function<bool()> saves[] = {
      [&] { return window_.SaveTextFile(text_path); },
      [&] { return window_.SavePictureFile(png_path); },
  };
  for (const auto& save : saves) {
    bool saved = true;
    QString message;
    {
      const FileSizeLimit full(8);
      message = AnswerBox(QMessageBox::Ok, [&] { saved = save(); });
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save"))) << message.toStdString();
    EXPECT_FALSE(Notice().startsWith(QStringLiteral("Saved"))) << Notice().toStdString();
  }
  EXPECT_EQ(FileBytes(text_path), old_bytes);
  EXPECT_EQ(FileBytes(png_path), old_bytes);
  EXPECT_TRUE(window_.HasUnsavedText());
  // Nor is a half-written temporary file left beside them.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The same on a file system that is really full (ENOSPC), which only root can mount.
TEST_F(WindowTest, SaveOntoAFullFileSystemKeepsTheOldFile) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  if (::geteuid() != 0 || ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no small file system to fill (needs root)";
  }
  const QString path = dir.filePath(QStringLiteral("old.txt"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kitaabun\n");
    old.close();
    QFile filler(dir.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  SetText(Initial + QStringLiteral(" kitaabun qalamun"));
  bool saved = true;
  const QString message = AnswerBox(QMessageBox::Ok, [&] { saved = window_.SaveTextFile(path); });
  const QByteArray kept = FileBytes(path);
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  ::umount(folder.constData());
  EXPECT_FALSE(saved);
  EXPECT_TRUE(message.contains(QStringLiteral("No space left"))) << message.toStdString();
  EXPECT_EQ(kept, "kitaabun\n");
  EXPECT_EQ(left, (QStringList{QStringLiteral("filler"), QStringLiteral("old.txt")}));
}

TEST_F(WindowTest, OpenRefusesWhatIsNoRegularFileWithoutWaiting) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct Case {
    QString path;
    const char* why;
  };
  for (const Case& c : {Case{fifo, "not a regular file"}, Case{dir.path(), "not a regular file"}}) {
    bool opened = true;
    const QString message =
        AnswerBox(QMessageBox::Ok, [&] { opened = window_.OpenTextFile(c.path); });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(message.contains(QLatin1String(c.why))) << message.toStdString();
    EXPECT_EQ(window_.edtKata.text(), Initial);
  }
}

TEST(WindowProgram, HelpAndVersionThatCannotBeWrittenExitWithOne) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    QProcess program;
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(SULAM32_PROGRAM), {QString::fromLatin1(option)});
    ASSERT_TRUE(program.waitForFinished(10'000));
    EXPECT_EQ(program.exitCode(), 1);
  }
}

// A name given as bytes that are not UTF-8 comes back as the same bytes, so that the file is
// found; a save to it is refused rather than made to another name.
TEST_F(WindowTest, FileNamesThatAreNotUtf8AreKeptAsBytes) {
  for (const std::string name :
       {"caf\xE9.txt", "\xFF\xFE", "ok \xD8\xA8.txt", "\xED\xB2\x80", "a\xF0\x9F\x98\x80\x80"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FileNameBytes(FileNameFromBytes(name)).toStdString(), name);
  }
  EXPECT_EQ(FileNameFromBytes("\xD8\xA8.txt"), QString::fromUtf8("\xD8\xA8.txt"));

  QTemporaryDir dir;
  const std::string path = QFile::encodeName(dir.path()).toStdString() + "/caf\xE9.txt";
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "kitaabun\n", 9), 9);
    ::close(fd);
  }
  ASSERT_TRUE(window_.OpenTextFile(FileNameFromBytes(path)));
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun"));
  bool saved = true;
  const QString message =
      AnswerBox(QMessageBox::Ok, [&] { saved = window_.SaveTextFile(FileNameFromBytes(path)); });
  EXPECT_FALSE(saved);
  EXPECT_TRUE(message.contains(QStringLiteral("not UTF-8"))) << message.toStdString();
  // Qt lists no such name, nor removes it with the folder.
  const std::filesystem::path folder = QFile::encodeName(dir.path()).toStdString();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  ::unlink(path.c_str());
}

// Without HOME the toolkit would keep the settings in /.config; they go to a folder of the run.
TEST(WindowSettings, WithoutAHomeTheyAreKeptForThisRunOnly) {
  const QString kept_in =
      QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32")).fileName();
  const QByteArray home = qgetenv("HOME");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsForThisRunOnly() == nullptr, !home.isEmpty() || !config.isEmpty());
  qunsetenv("HOME");
  qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
  {
    const std::unique_ptr<QTemporaryDir> run = SettingsForThisRunOnly();
    ASSERT_NE(run, nullptr);
    const QString file = QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32")).fileName();
    EXPECT_TRUE(file.startsWith(run->path())) << file.toStdString();
  }
  qputenv("HOME", home);
  if (config.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", config);
  }
  // Back to the folder the tests keep their settings in.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QFileInfo(kept_in).dir().absolutePath().section(QLatin1Char('/'), 0, -2));
  EXPECT_EQ(QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32")).fileName(), kept_in);
}

TEST(WindowSettings, ASavedSizeLargerThanTheScreenIsMadeToFit) {
  const NoSettings none;
  QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32"))
      .setValue(QStringLiteral("window/size"), QSize(30000, 20000));
  const TdlgTemu window;
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_LE(window.width(), room.width());
  EXPECT_LE(window.height(), room.height());
  QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32")).clear();
}

// A new picture gets 0666 less the umask; a picture saved over an old file keeps its mode.
TEST_F(WindowTest, SavedPictureModesAreThoseOfTheUmaskOrTheOldFile) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath(QStringLiteral("new.png"));
  const QString old = dir.filePath(QStringLiteral("old.png"));
  QFile(old).open(QIODevice::WriteOnly);
  ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
  const mode_t mask = ::umask(022);
  const bool saved = window_.SavePictureFile(fresh) && window_.SavePictureFile(old);
  ::umask(mask);
  ASSERT_TRUE(saved);
  const auto mode = [](const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
  };
  EXPECT_EQ(mode(fresh), 0644u);
  EXPECT_EQ(mode(old), 0640u);
}

}  // namespace
}  // namespace sulam
