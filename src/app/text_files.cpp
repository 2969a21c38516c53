#include "app/text_files.h"

#include <QFile>
#include <QSaveFile>

namespace sulam {

TextFileReading ReadTextFile(const QString& path) {
  const TextFileReading too_large{{}, QStringLiteral("it is larger than 16 MB")};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
  if (file.size() > MaxTextFileBytes) return too_large;
  // Read one byte past the limit: a file that grows while it is read, or one whose size the
  // system does not know, is refused all the same.
  const QByteArray bytes = file.read(MaxTextFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return {{}, file.errorString()};
  if (bytes.size() > MaxTextFileBytes) return too_large;
  return DecodeTextBytes(bytes);
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return file.errorString();
  }
  return {};
}

QString WriteTextFile(const QString& path, const QString& text, LineEnds ends) {
  return WriteWholeFile(path, EncodeTextLines(text, ends));
}

}  // namespace sulam
