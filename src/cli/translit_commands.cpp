// codes, latin and tally: the transliteration of a text or of each line of standard input.
#include "app/abjad_tally.h"
#include "cli/commands.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"

namespace sulam::cli {
namespace {

void AppendHexPairs(CodeView codes, std::string& out) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    if (i > 0) out += ' ';
    for (int k = 0; k < 2; ++k) {
      const auto b = static_cast<unsigned char>(codes[2 * i + k]);
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
  }
}

}  // namespace

int RunCodes(Args args) {
  CodeText codes;
  return ConvertTextOrLines("codes", args, [&](std::string_view line, std::string& out) {
    codes.clear();
    AppendLatinToCodes(line, codes);
    AppendHexPairs(codes, out);
  });
}

int RunLatin(Args args) {
  CodeText codes;
  return ConvertTextOrLines("latin", args, [&](std::string_view line, std::string& out) {
    codes.clear();
    AppendLatinToCodes(line, codes);
    AppendCodesToLatin(codes, out);
  });
}

int RunTally(Args args) {
  CodeText codes;
  return ConvertTextOrLines("tally", args, [&](std::string_view line, std::string& out) {
    codes.clear();
    AppendLatinToCodes(line, codes);
    out += AbjadTally(codes);
  });
}

}  // namespace sulam::cli
