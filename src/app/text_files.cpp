#include "app/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSaveFile>

#include "translit/message_text.h"

namespace sulam {

QString FileNameFromBytes(std::string_view bytes) {
  QString name;
  while (!bytes.empty()) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    std::size_t length = lead < 0x80 ? 1 : utf8_detail::Utf8CharacterLength(bytes);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(0xDC00 + lead));
      length = 1;
    } else {
      name += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
    }
    bytes.remove_prefix(length);
  }
  return name;
}

QByteArray FileNameBytes(const QString& name) {
  QByteArray bytes;
  qsizetype run = 0;  // where the characters not yet converted begin
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    const bool after_high = i > 0 && name[i - 1].isHighSurrogate();
    if (unit >= 0xDC80 && unit <= 0xDCFF && !after_high) {
      bytes += name.mid(run, i - run).toUtf8();
      bytes += static_cast<char>(unit - 0xDC00);
      run = i + 1;
    }
  }
  return bytes + name.mid(run).toUtf8();
}

namespace {

// Opened without waiting: a FIFO or a device would block open(2) until a writer came, and the
// window with it. Only a regular file is read. Returns the open file, or why not in `error`.
bool OpenRegularFile(const QString& path, QFile& file, QString& error) {
  const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = QStringLiteral("it is not a regular file");
    ::close(fd);
    return false;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    error = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace

TextFileReading ReadTextFile(const QString& path) {
  TextFileReading too_large{{}, QStringLiteral("it is larger than 16 MB")};  // moved out
  QFile file;
  if (QString error; !OpenRegularFile(path, file, error)) return {{}, error};
  if (file.size() > MaxTextFileBytes) return too_large;
  // Read one byte past the limit: a file that grows while it is read, or one whose size the
  // system does not know, is refused all the same.
  const QByteArray bytes = file.read(MaxTextFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return {{}, file.errorString()};
  if (bytes.size() > MaxTextFileBytes) return too_large;
  return DecodeTextBytes(bytes);
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  // The toolkit's save cannot name a file whose name is not UTF-8: it would write another file.
  if (FileNameBytes(path) != path.toUtf8()) {
    return QStringLiteral("its name is not UTF-8 (choose a name with Save As)");
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // QSaveFile holds the bytes in a buffer: a write that fails when the buffer goes out (a full
  // disk) shows only in flush(), and commit() would rename the short file over the old one all
  // the same. So every result is checked, and any failure throws the new file away.
  if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
    QString why = file.errorString();
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

QString WriteTextFile(const QString& path, const QString& text, LineEnds ends) {
  return WriteWholeFile(path, EncodeTextLines(text, ends));
}

}  // namespace sulam
