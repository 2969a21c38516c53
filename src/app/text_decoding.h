// A text file's bytes as the editor's lines, and back: the encodings an Arabic text comes in, and
// the line ends a file had, so that saving it changes only what the user changed.
#pragma once

#include <QByteArray>
#include <QString>

namespace sulam {

enum class TextEncoding { Utf8, Utf16, Windows1256 };

struct LineEnds {
  bool crlf = false;        // CR LF between lines, else LF
  bool final_break = true;  // the last line ends with a line end too
};

struct TextFileReading {
  QString text;   // the lines joined by LF, without the final line end
  QString error;  // empty when the file was read; else why it was refused
  TextEncoding encoding = TextEncoding::Utf8;
  LineEnds ends{};
};

// UTF-16 with its byte-order mark, UTF-8 (with or without one), else Windows-1256, the older
// Arabic code page. A file with NUL bytes outside UTF-16 is refused as not text. The first line
// end found tells LF from CR LF; a CR alone also ends a line.
TextFileReading DecodeTextBytes(const QByteArray& bytes);

// The text's lines in UTF-8, each line end as given.
QByteArray EncodeTextLines(const QString& text, LineEnds ends);

}  // namespace sulam
