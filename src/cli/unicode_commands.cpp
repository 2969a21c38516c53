// unicode and translit: Latin transliteration to Unicode Arabic, and pasted Unicode Arabic back to
// canonical transliteration, for a text or for each line of standard input.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam::cli {
namespace {

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return Concat({std::to_string(n), " ", n == 1 ? one : many});
}

// Nothing is said when nothing was dropped, so that a clean conversion stays quiet.
void ReportDropped(std::size_t characters, std::size_t invalid_bytes) {
  if (characters == 0 && invalid_bytes == 0) return;
  std::string message = "sulam: translit: dropped ";
  if (characters > 0) {
    message += Counted(characters, "character", "characters") + " without a letter, mark or sign";
  }
  if (characters > 0 && invalid_bytes > 0) message += " and ";
  if (invalid_bytes > 0) message += Counted(invalid_bytes, "byte", "bytes") + " of invalid UTF-8";
  message += '\n';
  std::fwrite(message.data(), 1, message.size(), stderr);
}

}  // namespace

int RunUnicode(Args args) {
  CodeText codes;
  return ConvertTextOrLines("unicode", args, [&](std::string_view line, std::string& out) {
    codes.clear();
    AppendLatinToCodes(line, codes);
    out += CodesToUnicode(codes);
  });
}

int RunTranslit(Args args) {
  std::size_t dropped = 0, invalid = 0;
  const int status = ConvertTextOrLines("translit", args, [&](std::string_view line, std::string& out) {
    const UnicodeReading reading = UnicodeToCodes(line);
    dropped += reading.dropped_characters;
    invalid += reading.invalid_bytes;
    AppendCodesToLatin(reading.codes, out);
  });
  ReportDropped(dropped, invalid);
  return status;
}

}  // namespace sulam::cli
