// The bridge between the input line's Unicode text and the core's byte strings.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace sulam {

// A byte that stands in no spelling, so the Latin reader drops it like any unreadable character.
inline constexpr char UnreadableByte = '\x7F';

// Latin-1 characters pass as their byte; every other UTF-16 unit becomes UnreadableByte. Never
// QString::toLatin1, which turns them into "?", a character the reader would draw as a sign.
std::string ReaderBytes(const QString& text);

// The writer's canonical transliteration is plain ASCII; the bytes come back as Latin-1.
QString TextFromBytes(std::string_view bytes);

}  // namespace sulam
