#include "app/document_picture.h"

#include <algorithm>

#include "app/reader_bytes.h"

namespace sulam {

void DocumentPicture::SetText(const QString& text) { document_.SetText(ReaderBytes(text)); }

void DocumentPicture::ReplaceLines(int first, int removed, const QStringList& lines) {
  const int count = LineCount();
  first = std::clamp(first, 0, count);
  removed = std::clamp(removed, 0, count - first);
  document_.ReplaceLines(static_cast<std::size_t>(first), static_cast<std::size_t>(removed),
                         ReaderBytes(lines.join(QLatin1Char('\n'))));
}

std::int64_t DocumentPicture::LineTop(int line) const {
  if (line >= LineCount()) return Height();
  return document_.LineTop(static_cast<std::size_t>(std::max(0, line)), *font_, width_);
}

std::int64_t DocumentPicture::LineHeight(int line) const {
  if (line < 0 || line >= LineCount()) return 0;
  return document_.LineHeight(static_cast<std::size_t>(line), *font_, width_);
}

int DocumentPicture::LineAtRow(std::int64_t row) const {
  return static_cast<int>(document_.LineAtRow(row, *font_, width_));
}

}  // namespace sulam
