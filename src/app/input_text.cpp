#include "app/input_text.h"

#include <algorithm>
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

bool HasArabicLetter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](const QChar c) {
    return c.script() == QChar::Script_Arabic && c.isLetter();
  });
}

}  // namespace

InputText TextForInput(const QString& given) {
  InputText input;
  QString& text = input.text;
  text.reserve(given.size());
  for (qsizetype i = 0; i < given.size(); ++i) {
    const char16_t c = given[i].unicode();
    if (IsLineBreak(c)) {
      input.joined_lines = true;
      if (c == u'\r' && i + 1 < given.size() && given[i + 1] == u'\n') ++i;
      text += QLatin1Char(' ');
    } else if (IsOtherSpace(c)) {
      text += QLatin1Char(' ');
    } else {
      text += given[i];
    }
  }
  if (HasArabicLetter(text)) {
    const QByteArray utf8 = text.toUtf8();
    const UnicodeReading reading = UnicodeToCodes(std::string_view(utf8.data(), utf8.size()));
    input.read_arabic = true;
    input.dropped = reading.dropped_characters + reading.invalid_bytes;
    text = TextFromBytes(CodesToLatin(reading.codes));
  }
  return input;
}

QString InputNotice(const InputText& input) {
  QStringList parts;
  if (input.joined_lines) parts << QStringLiteral("line breaks became spaces");
  if (input.read_arabic) {
    QString part = QStringLiteral("Arabic read into transliteration");
    if (input.dropped == 1) part += QStringLiteral(", 1 character dropped");
    if (input.dropped > 1) part += QStringLiteral(", %1 characters dropped").arg(input.dropped);
    parts << part;
  }
  if (parts.isEmpty()) return {};
  QString notice = parts.join(QStringLiteral("; "));
  notice[0] = notice[0].toUpper();
  return notice;
}

}  // namespace sulam
