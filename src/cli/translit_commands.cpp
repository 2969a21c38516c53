// codes, latin and tally: the transliteration of a text or of each line of standard input.
#include "app/abjad_tally.h"
#include "cli/commands.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"

namespace sulam::cli {
namespace {

// "88c3 80c0 ...": each pair as four lowercase hex digits, letter byte first, one space between.
void AppendHexPairs(CodeView codes, std::string& out) {
  static constexpr char Hex[] = "0123456789abcdef";
  const std::size_t pairs = PairCount(codes);
  if (pairs == 0) return;
  const std::size_t start = out.size();
  out.resize(start + 5 * pairs - 1);
  char* p = out.data() + start;
  for (std::size_t i = 0; i < pairs; ++i) {
    const auto letter = static_cast<unsigned char>(codes[2 * i]);
    const auto mark = static_cast<unsigned char>(codes[2 * i + 1]);
    if (i > 0) *p++ = ' ';
    p[0] = Hex[letter >> 4];
    p[1] = Hex[letter & 15];
    p[2] = Hex[mark >> 4];
    p[3] = Hex[mark & 15];
    p += 4;
  }
}

void AppendTally(CodeView codes, std::string& out) { out += AbjadTally(codes); }

// Reads each text into letter codes and hands them to write. Each converter keeps its own buffer
// for the letter codes, so that lines are converted without allocating anew, on as many threads
// as there are converters.
int ConvertThroughCodes(std::string_view command, Args args,
                        void (*write)(CodeView codes, std::string& out)) {
  return ConvertTextOrLinesInParallel(command, args, [write] {
    return [write, codes = CodeText()](std::string_view line, std::string& out) mutable {
      codes.clear();
      AppendLatinToCodes(line, codes);
      write(codes, out);
    };
  });
}

}  // namespace

int RunCodes(Args args) { return ConvertThroughCodes("codes", args, AppendHexPairs); }
int RunLatin(Args args) { return ConvertThroughCodes("latin", args, AppendCodesToLatin); }
int RunTally(Args args) { return ConvertThroughCodes("tally", args, AppendTally); }

}  // namespace sulam::cli
