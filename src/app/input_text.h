// What a paste, a drop or an opened file puts into the input line, which holds one line of Latin
// transliteration.
#pragma once

#include <cstddef>

#include <QString>

namespace sulam {

struct InputText {
  QString text;
  bool read_arabic = false;   // it held Arabic letters and was read into transliteration
  std::size_t dropped = 0;    // characters the Arabic reader found no letter, mark or sign for
  bool joined_lines = false;  // it had several lines, now joined by spaces
};

// Line breaks, tabs and no-break spaces become plain spaces (a CR LF pair one space), so that the
// words stay apart as they looked. A text with Arabic letters is then read as `sulam translit`
// reads it and given back in canonical transliteration.
InputText TextForInput(const QString& given);

// What the status bar says about it, or an empty text when there is nothing to say.
QString InputNotice(const InputText& input);

}  // namespace sulam
