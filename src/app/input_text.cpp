#include "app/input_text.h"

#include <algorithm>
#include <string_view>

#include <QByteArray>

#include "translit/pasted_text.h"

namespace sulam {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The Arabic blocks, their supplements and presentation forms: the vowel marks are of the
// inherited script, not the Arabic one, and must count all the same.
bool IsArabic(char16_t u) {
  return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
         (u >= 0x0870 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) ||
         (u >= 0xFE70 && u <= 0xFEFF);
}

}  // namespace

bool HasArabic(const QString& text) {
  return std::ranges::any_of(text, [](QChar c) { return IsArabic(c.unicode()); });
}

InputText TextForInput(const QString& given) {
  const QByteArray utf8 = given.toUtf8();
  const PastedText pasted =
      NormalisePastedText(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())));
  return {FromUtf8(pasted.text), FromUtf8(PasteNotice(pasted)), pasted.arabic_words > 0};
}

QString ArabicAsLatin(const QString& arabic) { return TextForInput(arabic).text; }

}  // namespace sulam
