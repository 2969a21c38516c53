#include "app/input_text.h"

#include <string>

#include <QStringList>

#include "app/reader_bytes.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' ||
         c == u'\u2029';
}

// Spaces that look like a space but are not the one the reader splits words at.
bool IsOtherSpace(char16_t c) {
  return c == u'\t' || c == u'\u00A0' || c == u'\u2007' || c == u'\u202F';
}

// The Arabic blocks, their supplements and presentation forms: the vowel marks are of the
// inherited script, not the Arabic one, and must count all the same.
bool IsArabic(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
         (u >= 0x0870 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) ||
         (u >= 0xFE70 && u <= 0xFEFF);
}

struct Reading {
  QString latin;
  std::size_t dropped = 0;
};

Reading ReadArabic(const QString& arabic) {
  const QByteArray utf8 = arabic.toUtf8();
  const UnicodeReading reading = UnicodeToCodes(std::string_view(utf8.data(), utf8.size()));
  return {TextFromBytes(CodesToLatin(reading.codes)),
          reading.dropped_characters + reading.invalid_bytes};
}

// One line: each run of words that hold Arabic (with the spaces between them) is read as one
// text, so that what joins across a word still does; the words between runs stay.
void ReadLineInto(const QString& line, InputText& input) {
  qsizetype i = 0;
  while (i < line.size()) {
    const qsizetype word_end = [&] {
      qsizetype end = i;
      while (end < line.size() && line[end] != QLatin1Char(' ')) ++end;
      return end;
    }();
    const QString word = line.mid(i, word_end - i);
    if (!HasArabic(word)) {
      if (!word.isEmpty()) input.kept_latin = true;
      input.text += word;
      if (word_end < line.size()) input.text += QLatin1Char(' ');
      i = word_end + 1;
      continue;
    }
    // The run goes on over spaces to the last word that holds Arabic.
    qsizetype run_end = word_end;
    for (qsizetype next = word_end; next < line.size();) {
      qsizetype end = next + 1;
      while (end < line.size() && line[end] != QLatin1Char(' ')) ++end;
      if (!HasArabic(line.mid(next + 1, end - next - 1))) break;
      run_end = end;
      next = end;
    }
    const Reading reading = ReadArabic(line.mid(i, run_end - i));
    input.read_arabic = true;
    input.dropped += reading.dropped;
    input.text += reading.latin;
    if (run_end < line.size()) input.text += QLatin1Char(' ');
    i = run_end + 1;
  }
}

}  // namespace

bool HasArabic(const QString& text) {
  for (const QChar c : text) {
    if (IsArabic(c) && (c.isLetter() || c.isMark())) return true;
  }
  return false;
}

QString ArabicAsLatin(const QString& arabic) { return ReadArabic(arabic).latin; }

InputText TextForInput(const QString& given) {
  QString text;
  text.reserve(given.size());
  for (qsizetype i = 0; i < given.size(); ++i) {
    const char16_t c = given[i].unicode();
    if (IsLineBreak(c)) {
      if (c == u'\r' && i + 1 < given.size() && given[i + 1] == u'\n') ++i;
      text += QLatin1Char('\n');
    } else {
      text += IsOtherSpace(c) ? QLatin1Char(' ') : given[i];
    }
  }
  InputText input;
  if (!HasArabic(text)) {
    input.text = text;
    return input;
  }
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype n = 0; n < lines.size(); ++n) {
    if (n > 0) input.text += QLatin1Char('\n');
    InputText line;
    ReadLineInto(lines[n], line);
    input.text += line.text;
    input.read_arabic |= line.read_arabic;
    input.dropped += line.dropped;
    input.kept_latin |= line.kept_latin;
  }
  return input;
}

QString InputNotice(const InputText& input) {
  if (!input.read_arabic) return {};
  QString notice = QStringLiteral("Arabic read into transliteration");
  if (input.kept_latin) notice += QStringLiteral(", words without Arabic kept as typed");
  if (input.dropped == 1) notice += QStringLiteral(", 1 character dropped");
  if (input.dropped > 1) notice += QStringLiteral(", %1 characters dropped").arg(input.dropped);
  return notice;
}

}  // namespace sulam
