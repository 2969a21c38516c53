#include "app/text_files.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace sulam {

TextFileReading ReadTextFile(const QString& path) {
  TextFileReading too_large{{}, QStringLiteral("it is larger than 16 MB")};  // moved out
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
  if (file.size() > MaxTextFileBytes) return too_large;
  // Read one byte past the limit: a file that grows while it is read, or one whose size the
  // system does not know, is refused all the same.
  QByteArray bytes = file.read(MaxTextFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return {{}, file.errorString()};
  if (bytes.size() > MaxTextFileBytes) return too_large;
  if (bytes.contains('\0'))
    return {{}, QStringLiteral("it is not a text file (it holds NUL bytes)")};
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return {{}, QStringLiteral("it is not a text file in UTF-8")};
  if (text.endsWith(QLatin1String("\r\n"))) {
    text.chop(2);
  } else if (text.endsWith(QLatin1Char('\n'))) {
    text.chop(1);
  }
  return {text, {}};
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return file.errorString();
  }
  return {};
}

QString WriteTextFile(const QString& path, const QString& text) {
  return WriteWholeFile(path, text.toUtf8() + '\n');
}

}  // namespace sulam
