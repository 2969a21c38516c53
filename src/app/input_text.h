// What a paste, a drop, typed Arabic or an opened file puts into the editor, which holds lines of
// Latin transliteration: the core's one rule for pastes, in the window's strings.
#pragma once

#include <QString>

namespace sulam {

struct InputText {
  QString text;
  QString notice;            // what the status bar says about it, empty for nothing
  bool read_arabic = false;  // it held Arabic words, read into transliteration
};

// Line breaks of every kind become LF, tabs and no-break spaces plain spaces; Arabic words are
// read into canonical transliteration and the Latin words among them kept as typed.
InputText TextForInput(const QString& given);

// Arabic typed at the keyboard, read into transliteration as a paste is.
QString ArabicAsLatin(const QString& arabic);

// Whether the text holds a character of the Arabic blocks (letters, marks and signs).
bool HasArabic(const QString& text);

}  // namespace sulam
