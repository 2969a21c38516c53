#include "app/text_decoding.h"

#include <QStringDecoder>

namespace sulam {
namespace {

// Every line end as LF: CR LF and a CR alone become one LF. The first line end tells the file's
// style, which a save writes back.
QString LinesWithLf(const QString& text, LineEnds& ends) {
  const qsizetype first_break = text.indexOf(QLatin1Char('\n'));
  ends.crlf = first_break > 0 && text[first_break - 1] == QLatin1Char('\r');
  QString lines = text;
  if (lines.contains(QLatin1Char('\r'))) {
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  }
  ends.final_break = lines.endsWith(QLatin1Char('\n'));
  if (ends.final_break) lines.chop(1);
  return lines;
}

TextFileReading Decoded(const QString& text, TextEncoding encoding) {
  TextFileReading reading;
  reading.encoding = encoding;
  reading.text = LinesWithLf(text, reading.ends);
  return reading;
}

TextFileReading Refused(const char* why) {
  TextFileReading reading;
  reading.error = QString::fromLatin1(why);
  return reading;
}

}  // namespace

TextFileReading DecodeTextBytes(const QByteArray& bytes) {
  const bool utf16_le = bytes.startsWith("\xFF\xFE");
  if (utf16_le || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(utf16_le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes.mid(2));
    if (decoder.hasError() || (bytes.size() % 2) != 0 || text.contains(QChar(0))) {
      return Refused("it is not a text file in UTF-16");
    }
    return Decoded(text, TextEncoding::Utf16);
  }
  if (bytes.contains('\0')) return Refused("it is not a text file (it holds NUL bytes)");
  const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  if (!utf8.hasError()) return Decoded(text, TextEncoding::Utf8);
  // Not UTF-8: an Arabic text of the code page every Arabic edition of the older systems wrote.
  QStringDecoder code_page("windows-1256", QStringDecoder::Flag::Stateless);
  if (!code_page.isValid()) return Refused("it is not a text file in UTF-8");
  const QString old_text = code_page.decode(body);
  if (code_page.hasError()) return Refused("it is not a text file in UTF-8 or Windows-1256");
  return Decoded(old_text, TextEncoding::Windows1256);
}

QByteArray EncodeTextLines(const QString& text, LineEnds ends) {
  QByteArray bytes = text.toUtf8();
  if (ends.crlf) bytes.replace("\n", "\r\n");
  if (ends.final_break) bytes += ends.crlf ? "\r\n" : "\n";
  return bytes;
}

}  // namespace sulam
