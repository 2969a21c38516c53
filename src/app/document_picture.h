// The window's document: the editor's lines as the core's Document holds them, with the width the
// picture wraps them at.
#pragma once

#include <cstdint>
#include <string>

#include <QString>
#include <QStringList>

#include "font/bitmap.h"
#include "font/font.h"
#include "layout/document_layout.h"
#include "translit/codetext.h"

namespace sulam {

class DocumentPicture {
 public:
  // The font must outlive the document.
  explicit DocumentPicture(const Font& font) : font_(&font) {}

  // All lines anew, the text split at LF.
  void SetText(const QString& text);
  // Lines first .. first + removed (excluded) become the given lines.
  void ReplaceLines(int first, int removed, const QStringList& lines);
  int LineCount() const { return static_cast<int>(document_.LineCount()); }

  // The width the lines wrap at, in the picture's pixels (at least 1).
  void SetWidth(std::int32_t width) { width_ = std::max(1, width); }
  std::int32_t Width() const { return width_; }

  std::int64_t Height() const { return document_.PictureHeight(*font_, width_); }
  std::int64_t LineTop(int line) const;
  std::int64_t LineHeight(int line) const;
  int LineAtRow(std::int64_t row) const;
  TextPlace PlaceAt(std::int32_t x, std::int64_t row) const {
    return document_.PlaceAt(x, row, *font_, width_);
  }

  // The top row of the picture line that shows the word at this character of the line.
  std::int64_t RowOf(int line, int offset) const {
    return document_.RowOf({static_cast<std::size_t>(std::max(0, line)),
                            static_cast<std::size_t>(std::max(0, offset))},
                           *font_, width_);
  }

  // Draws the rows from first_row down on the canvas, which must be Width() wide.
  void Draw(Bitmap& canvas, std::int64_t first_row) const {
    DrawDocument(canvas, *font_, document_, first_row);
  }

  CodeView Codes(int line) const { return document_.Codes(static_cast<std::size_t>(line)); }
  // The tally of all lines, whole or only its first bytes.
  std::string Tally() const { return document_.TallyText(); }
  std::string TallyStart(std::size_t bytes) const { return document_.TallyStart(bytes); }

 private:
  const Font* font_;
  Document document_;
  std::int32_t width_ = 1;
};

}  // namespace sulam
