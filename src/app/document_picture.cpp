#include "app/document_picture.h"

#include <algorithm>

#include "app/reader_bytes.h"
#include "layout/line_layout.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"

namespace sulam {

DocumentPicture::DocumentPicture() { SetText({}); }

void DocumentPicture::SetText(const QString& text) {
  lines_.clear();
  heights_.clear();
  ReplaceLines(0, 0, text.split(QLatin1Char('\n')));
}

void DocumentPicture::ReplaceLines(int first, int removed, const QStringList& lines) {
  first = std::clamp(first, 0, LineCount());
  removed = std::clamp(removed, 0, LineCount() - first);
  std::vector<CodeText> codes;
  codes.reserve(static_cast<std::size_t>(lines.size()));
  for (const QString& line : lines) codes.push_back(LatinToCodes(ReaderBytes(line)));
  lines_.erase(lines_.begin() + first, lines_.begin() + first + removed);
  lines_.insert(lines_.begin() + first, codes.begin(), codes.end());
  heights_.assign(lines_.size(), LinePitch);
}

void DocumentPicture::SetWidth(std::int32_t width) { width_ = width; }

std::int64_t DocumentPicture::Height() const { return LineTop(LineCount()); }

std::int64_t DocumentPicture::LineTop(int line) const {
  std::int64_t top = 0;
  for (int i = 0; i < line && i < LineCount(); ++i) top += heights_[static_cast<std::size_t>(i)];
  return top;
}

std::int64_t DocumentPicture::LineHeight(int line) const {
  return line >= 0 && line < LineCount() ? heights_[static_cast<std::size_t>(line)] : 0;
}

int DocumentPicture::LineAtRow(std::int64_t row) const {
  std::int64_t top = 0;
  for (int i = 0; i < LineCount(); ++i) {
    top += heights_[static_cast<std::size_t>(i)];
    if (row < top) return i;
  }
  return std::max(0, LineCount() - 1);
}

void DocumentPicture::Draw(Bitmap& canvas, std::int64_t first_row) const {
  std::int64_t top = 0;
  for (int i = 0; i < LineCount() && top - first_row < canvas.Height(); ++i) {
    const std::int64_t height = heights_[static_cast<std::size_t>(i)];
    if (top + height > first_row) {
      DrawCodeText(canvas, canvas.Width() - 1, static_cast<std::int32_t>(top - first_row),
                   lines_[static_cast<std::size_t>(i)]);
    }
    top += height;
  }
}

CodeText DocumentPicture::Codes(int first, int last) const {
  CodeText codes;
  for (int i = std::max(0, first); i <= last && i < LineCount(); ++i) {
    codes += lines_[static_cast<std::size_t>(i)];
  }
  return codes;
}

std::string DocumentPicture::Tally() const { return AbjadTally(Codes(0, LineCount() - 1)); }

}  // namespace sulam
