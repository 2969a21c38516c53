#include "translit/pasted_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

struct Decoded {
  char32_t value;
  std::size_t size;  // bytes; 1 for a byte that begins no well-formed character
};

// One character of UTF-8 at text[i]; a byte that begins no well-formed character is read as
// itself, one byte long, so that it is kept as it was.
Decoded DecodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (size == 0 || lead > 0xF4 || i + size > text.size()) return {lead, 1};
  char32_t value = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {lead, 1};
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (size == 3 && value < 0x800) || (size == 4 && value < 0x10000);
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {lead, 1};
  return {value, size};
}

struct Range {
  char32_t first;
  char32_t last;
};

// The letters of the Arabic script (general category Lo in Unicode's Arabic blocks), presentation
// forms included: a paste is read as Arabic only when it holds one, not for a stray Arabic comma.
constexpr std::array<Range, 17> ArabicLetters = {{
    {0x0620, 0x063F},
    {0x0641, 0x064A},
    {0x066E, 0x066F},
    {0x0671, 0x06D3},
    {0x06D5, 0x06D5},
    {0x06EE, 0x06EF},
    {0x06FA, 0x06FC},
    {0x06FF, 0x06FF},
    {0x0750, 0x077F},
    {0x0870, 0x0887},
    {0x0889, 0x088E},
    {0x08A0, 0x08C8},
    {0xFB50, 0xFBB1},
    {0xFBD3, 0xFD3D},
    {0xFD50, 0xFDC7},
    {0xFDF0, 0xFDFB},
    {0xFE70, 0xFEFC},
}};

bool IsArabicLetter(char32_t c) {
  return std::any_of(ArabicLetters.begin(), ArabicLetters.end(),
                     [c](const Range& range) { return c >= range.first && c <= range.last; });
}

constexpr bool IsLineBreak(char32_t c) {
  return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x0085 || c == 0x2028 ||
         c == 0x2029;
}

// Characters that look like the space between words but are not the one the reader parts them at.
constexpr bool IsOtherSpace(char32_t c) {
  return c == u'\t' || c == 0x00A0 || c == 0x2007 || c == 0x202F;
}

// Line breaks to LF and other spaces to the space, counted; returns whether an Arabic letter
// was seen.
bool NormaliseBreaksAndSpaces(std::string_view given, PastedText& pasted) {
  std::string& text = pasted.text;
  text.reserve(given.size());
  bool arabic = false;
  for (std::size_t i = 0; i < given.size();) {
    const Decoded c = DecodeAt(given, i);
    if (c.value == u'\n') {
      text += '\n';
    } else if (IsLineBreak(c.value)) {
      text += '\n';
      ++pasted.line_breaks;
      if (c.value == u'\r' && i + 1 < given.size() && given[i + 1] == '\n') ++i;
    } else if (IsOtherSpace(c.value)) {
      text += ' ';
      ++pasted.spaces;
    } else {
      text.append(given, i, c.size);
      arabic = arabic || IsArabicLetter(c.value);
    }
    i += c.size;
  }
  return arabic;
}

bool IsAscii(std::string_view word) {
  return std::all_of(word.begin(), word.end(),
                     [](const char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool HasAsciiLetter(std::string_view word) {
  return std::any_of(word.begin(), word.end(),
                     [](const char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Whether transliteration leaves brackets open at its end: its last bracket, not one of a "^"
// spelling, opens.
bool LeavesBracketOpen(std::string_view latin) {
  for (std::size_t i = latin.size(); i-- > 0;) {
    if (latin[i] != '[' && latin[i] != ']') continue;
    if (i > 0 && latin[i - 1] == '^') continue;
    return latin[i] == '[';
  }
  return false;
}

// One line: runs of words with characters beyond ASCII read from Unicode, the rest kept.
void ReadArabicOfLine(std::string_view line, PastedText& pasted, std::string& out) {
  // The line decides what U+0652 is, as the reader decides for a whole line: a run of it read
  // alone might lack the U+06E1 that tells convention A.
  const QuranicConvention convention = line.find("\xDB\xA1") != std::string_view::npos
                                           ? QuranicConvention::A
                                           : QuranicConvention::None;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      out += ' ';
      ++at;
      continue;
    }
    std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    if (IsAscii(word)) {
      pasted.latin_words += HasAsciiLetter(word);
      out += word;
      at = end;
      continue;
    }
    // The run goes on, with the spaces between, over every word but those of ASCII with a Latin
    // letter: digits and signs between Arabic words are read with them, as a whole Arabic text
    // is read.
    std::size_t words = 1;
    for (std::size_t next = line.find_first_not_of(' ', end); next != std::string_view::npos;
         next = line.find_first_not_of(' ', end)) {
      const std::size_t next_end = std::min(line.find(' ', next), line.size());
      const std::string_view next_word = line.substr(next, next_end - next);
      if (IsAscii(next_word) && HasAsciiLetter(next_word)) break;
      end = next_end;
      ++words;
    }
    const UnicodeReading reading = UnicodeToCodes(line.substr(at, end - at), convention);
    pasted.arabic_words += words;
    pasted.dropped += reading.dropped_characters + reading.invalid_bytes;
    const std::string latin = CodesToLatin(reading.codes);
    out += latin;
    // The reader's brackets would go on over the words kept after the run.
    if (end < line.size() && LeavesBracketOpen(latin)) out += ']';
    at = end;
  }
}

}  // namespace

PastedText NormalisePastedText(std::string_view utf8) {
  PastedText pasted;
  if (!NormaliseBreaksAndSpaces(utf8, pasted)) return pasted;
  std::string out;
  out.reserve(pasted.text.size());
  const std::string_view text = pasted.text;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t lf = std::min(text.find('\n', start), text.size());
    ReadArabicOfLine(text.substr(start, lf - start), pasted, out);
    if (lf == text.size()) break;
    out += '\n';
    start = lf + 1;
  }
  pasted.text = std::move(out);
  return pasted;
}

std::string PasteNotice(const PastedText& pasted) {
  if (pasted.arabic_words == 0) return {};
  std::string notice = "Arabic read into transliteration";
  if (pasted.dropped == 1) notice += ", 1 character dropped";
  if (pasted.dropped > 1) notice += ", " + std::to_string(pasted.dropped) + " characters dropped";
  if (pasted.latin_words == 1) notice += "; 1 Latin word kept as typed";
  if (pasted.latin_words > 1)
    notice += "; " + std::to_string(pasted.latin_words) + " Latin words kept as typed";
  return notice;
}

}  // namespace sulam
