// translit: pasted Unicode Arabic back to canonical transliteration, for a text or for each line
// of standard input.
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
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

// Counted by every converter, on whichever thread it runs.
struct DroppedCounts {
  std::atomic<std::size_t> characters{0};
  std::atomic<std::size_t> invalid_bytes{0};

  void Add(const UnicodeReading& reading) {
    characters += reading.dropped_characters;
    invalid_bytes += reading.invalid_bytes;
  }
};

}  // namespace

int RunTranslit(Args args) {
  DroppedCounts dropped;
  const int status = ConvertTextOrLines("translit", args, [&dropped] {
    return [&dropped, reader = UnicodePieceReader(), carry = LatinWriterCarry(),
            in_line = false](std::string_view text, bool line_ends, std::string& out) mutable -> std::size_t {
      if (line_ends && !in_line) {  // a whole line
        const UnicodeReading reading = UnicodeToCodes(text);
        dropped.Add(reading);
        AppendCodesToLatin(reading.codes, out);
        return 0;
      }
      in_line = true;
      std::size_t used = 0;
      if (line_ends) {
        reader.End(text);
      } else {
        used = reader.Read(text);
      }
      AppendCodesToLatin(reader.TakeSettled(), out, carry);
      if (!line_ends) return used;
      dropped.Add(reader.Counts());
      reader = UnicodePieceReader();
      carry = {};
      in_line = false;
      return 0;
    };
  });
  ReportDropped(dropped.characters, dropped.invalid_bytes);
  return status;
}

}  // namespace sulam::cli
