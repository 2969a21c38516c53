// The window's document: the editor's lines as the core reads and lays them out, kept line by
// line so that an edit reads again only the lines it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "font/bitmap.h"
#include "translit/codetext.h"

namespace sulam {

class DocumentPicture {
 public:
  DocumentPicture();

  // All lines anew, the text split at LF.
  void SetText(const QString& text);
  // Lines first .. first + removed (excluded) become the given lines.
  void ReplaceLines(int first, int removed, const QStringList& lines);
  int LineCount() const { return static_cast<int>(lines_.size()); }

  // The width the lines wrap at, in the picture's pixels.
  void SetWidth(std::int32_t width);
  std::int32_t Width() const { return width_; }

  // The whole picture's height, and where a line's rows begin.
  std::int64_t Height() const;
  std::int64_t LineTop(int line) const;
  std::int64_t LineHeight(int line) const;
  // The line whose rows hold the row (the last line for rows below the picture).
  int LineAtRow(std::int64_t row) const;

  // Draws the rows from first_row down on the white canvas, laying out only the lines that reach
  // it.
  void Draw(Bitmap& canvas, std::int64_t first_row) const;

  // The codes of lines first .. last (included), and their tally.
  CodeText Codes(int first, int last) const;
  std::string Tally() const;

 private:
  std::vector<CodeText> lines_;
  std::vector<std::int64_t> heights_;
  std::int32_t width_ = 0;
};

}  // namespace sulam
