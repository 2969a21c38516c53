// Any bytes as lines of Latin transliteration, cut into lines and shared out as `sulam latin`
// does: every input line comes out as one output line, the Latin written reads back into the same
// codes, a line read and written in pieces (of a size the first byte picks) comes out as
// converted whole, and the lines read and written all at once give the codes and the Latin of
// each line alone, as does the one pass from typed to canonical Latin.
//
//   ./fuzz_latin -max_len=4096
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_split.h"
#include "translit/latin_reader.h"
#include "translit/latin_rewriter.h"
#include "translit/latin_writer.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The line read and written in pieces, as the tool does with a line too long to hold.
std::string LatinInPieces(std::string_view line, std::size_t piece_size) {
  sulam::CodeText codes;
  sulam::LatinReaderCarry reader;
  sulam::LatinWriterCarry writer;
  std::string latin;
  auto write_settled = [&] {
    const std::size_t settled = reader.Settled(codes);
    sulam::AppendCodesToLatin(sulam::CodeView(codes).substr(0, settled), latin, writer);
    codes.erase(0, settled);
    reader.Dropped(settled);
  };
  while (line.size() > piece_size) {
    line.remove_prefix(sulam::AppendLatinPiece(line.substr(0, piece_size), codes, reader));
    write_settled();
  }
  sulam::AppendLatinEnd(line, codes, reader);
  write_settled();
  return latin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned parts = 1 + data[0] % 7;
  const std::size_t piece_size = 16 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto pieces = sulam::cli::SplitAtLineEnds(text, parts);
  Check(pieces.size() <= parts);
  std::size_t at = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    Check(pieces[k].data() == text.data() + at && !pieces[k].empty());
    Check(k + 1 == pieces.size() || pieces[k].back() == '\n');
    at += pieces[k].size();
  }
  Check(at == text.size());

  const sulam::cli::LineConverter convert = [piece_size](std::string_view line, bool line_ends,
                                                         std::string& out) -> std::size_t {
    Check(line_ends && line.find('\n') == std::string_view::npos);
    const sulam::CodeText codes = sulam::LatinToCodes(line);
    const std::string latin = sulam::CodesToLatin(codes);
    Check(sulam::LatinToCodes(latin) == codes);
    Check(LatinInPieces(line, piece_size) == latin);
    out += latin;
    return 0;
  };
  std::string out;
  sulam::CodeText alone;
  std::vector<std::size_t> alone_ends;
  const sulam::cli::LineConverter convert_and_keep = [&](std::string_view line, bool line_ends,
                                                         std::string& o) {
    convert(line, line_ends, o);
    sulam::AppendLatinToCodes(line, alone);
    alone_ends.push_back(alone.size());
    return std::size_t{0};
  };
  for (const std::string_view piece : pieces)
    sulam::cli::ConvertLines(piece, {convert_and_keep, {}}, out);
  sulam::CodeText together;
  std::vector<std::size_t> ends;
  sulam::AppendLatinLinesToCodes(text, together, ends);
  Check(together == alone && ends == alone_ends);
  std::string written_at_once;
  sulam::AppendCodeLinesToLatin(together, ends, written_at_once);
  Check(written_at_once == out);
  std::string in_one_pass;
  sulam::AppendCanonicalLatinLines(text, in_one_pass);
  Check(in_one_pass == out);
  const auto line_ends = std::count(text.begin(), text.end(), '\n');
  Check(sulam::cli::CountLineEnds(text) == static_cast<std::size_t>(line_ends));
  const auto lines = line_ends + (!text.empty() && !text.ends_with('\n'));
  Check(std::count(out.begin(), out.end(), '\n') == lines);
  return 0;
}
