// The editor's text in a file, kept as its lines; and the safe write that every save uses.
#pragma once

#include <string_view>

#include <QByteArray>
#include <QString>

#include "app/text_decoding.h"

namespace sulam {

// A file name given as bytes (on the command line) as a QString, and back. Qt's own
// QFile::decodeName turns a byte that is not UTF-8 into U+FFFD, and the file can then not be
// found; here such a byte becomes the lone surrogate U+DC80 + (byte - 0x80), which no UTF-8 name
// holds, and comes back as the byte.
QString FileNameFromBytes(std::string_view bytes);
QByteArray FileNameBytes(const QString& name);

inline constexpr qint64 MaxTextFileBytes = qint64{16} * 1024 * 1024;

// Refuses a file larger than MaxTextFileBytes and one that DecodeTextBytes refuses.
TextFileReading ReadTextFile(const QString& path);

// Writes the bytes so that the old file stays whole until the new one is complete (a temporary
// file, then a rename). Returns an empty text on success, else what went wrong.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// Writes the text's lines in UTF-8 with the line ends given. The old file stays whole until the
// new one is complete. Returns an empty text on success, else what went wrong.
QString WriteTextFile(const QString& path, const QString& text, LineEnds ends = {});

}  // namespace sulam
