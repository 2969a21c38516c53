// The editor's text in a file, kept as its lines; and the safe write that every save uses.
#pragma once

#include <QString>

#include "app/text_decoding.h"

namespace sulam {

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
