/*
 * Both directions map one UTF-16 unit to one byte, so positions agree; a character beyond U+FFFF,
 * being a surrogate pair, becomes two UnreadableByte.
 */
#include "app/reader_bytes.h"

namespace sulam {

std::string ReaderBytes(const QString& text) {
  std::string bytes(static_cast<std::size_t>(text.size()), UnreadableByte);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit <= 0xFF) bytes[static_cast<std::size_t>(i)] = static_cast<char>(unit);
  }
  return bytes;
}

QString TextFromBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace sulam
