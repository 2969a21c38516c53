// The window's files when the system says no: a disk that fills during a save, a FIFO given to
// Open.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QDir>
#include <QFile>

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

}  // namespace
}  // namespace sulam
