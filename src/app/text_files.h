// The input line's text in a file: UTF-8, one line; and the safe write that every save uses.
#pragma once

#include <QString>

namespace sulam {

inline constexpr qint64 MaxTextFileBytes = qint64{16} * 1024 * 1024;

struct TextFileReading {
  QString text;   // as in the file, with its line breaks; one final line end is dropped
  QString error;  // empty when the file was read; else why it was refused
};

// Refuses a file larger than MaxTextFileBytes, one with NUL bytes and one that is not UTF-8.
TextFileReading ReadTextFile(const QString& path);

// Writes the bytes so that the old file stays whole until the new one is complete (a temporary
// file, then a rename). Returns an empty text on success, else what went wrong.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// Writes the text and a final line end. The old file stays whole until the new one is complete.
// Returns an empty text on success, else what went wrong.
QString WriteTextFile(const QString& path, const QString& text);

}  // namespace sulam
