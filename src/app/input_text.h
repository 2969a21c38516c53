// What a paste, a drop, typed Arabic or an opened file puts into the editor, which holds lines of
// Latin transliteration.
#pragma once

#include <cstddef>

#include <QString>

namespace sulam {

struct InputText {
  QString text;
  bool read_arabic = false;  // it held Arabic letters, read into transliteration
  std::size_t dropped = 0;   // characters the Arabic reader found no letter, mark or sign for
  bool kept_latin = false;   // Latin words among the Arabic were kept as typed
};

// Line and paragraph separators and CR LF become line breaks; tabs and no-break spaces plain
// spaces. Runs of Arabic words are read as `sulam translit` reads them and given back in
// canonical transliteration; the other words stay as they are, to be read as typed.
InputText TextForInput(const QString& given);

// Arabic typed at the keyboard, read into transliteration as a paste is.
QString ArabicAsLatin(const QString& arabic);

// Whether the text holds a letter or mark of the Arabic script.
bool HasArabic(const QString& text);

// What the status bar says about it, or an empty text when there is nothing to say.
QString InputNotice(const InputText& input);

}  // namespace sulam
