// codes, latin, tally and unicode: the Latin transliteration of a text or of each line of standard
// input, read into letter codes and written out again in another form.
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"
#include "translit/latin_rewriter.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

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

// Writes each line's codes (they end at ends), each followed by LF: with the writer's own Lines
// where it has one, else line by line with Whole.
template <typename Writer>
void WriteLines(Writer& writer, CodeView codes, std::span<const std::size_t> ends,
                std::string& out) {
  if constexpr (requires { writer.Lines(codes, ends, out); }) {
    writer.Lines(codes, ends, out);
    return;
  }
  std::size_t begin = 0;
  for (const std::size_t end : ends) {
    writer.Whole(codes.substr(begin, end - begin), out);
    out += '\n';
    begin = end;
  }
}

// Each writer writes a whole line's codes at once (Whole), or a long line's codes piece by piece
// (Piece for each, then End), with the same output. End returns whether it has more output, which
// a call of End with no codes gives. A writer may have Lines, which writes many whole lines at
// once, each followed by LF.
struct HexWriter {
  bool written = false;
  void Whole(CodeView codes, std::string& out) { AppendHexPairs(codes, out); }
  void Piece(CodeView codes, std::string& out) {
    if (codes.empty()) return;
    if (written) out += ' ';
    AppendHexPairs(codes, out);
    written = true;
  }
  bool End(CodeView codes, std::string& out) {
    Piece(codes, out);
    return false;
  }
};

struct LatinWriter {
  LatinWriterCarry carry;
  void Whole(CodeView codes, std::string& out) { AppendCodesToLatin(codes, out); }
  void Piece(CodeView codes, std::string& out) { AppendCodesToLatin(codes, out, carry); }
  bool End(CodeView codes, std::string& out) {
    Piece(codes, out);
    return false;
  }
  void Lines(CodeView codes, std::span<const std::size_t> ends, std::string& out) {
    AppendCodeLinesToLatin(codes, ends, out);
  }
};

struct UnicodeWriter {
  UnicodeOptions options;
  void Whole(CodeView codes, std::string& out) { AppendCodesToUnicodeWith(codes, options, out); }
  void Piece(CodeView codes, std::string& out) { Whole(codes, out); }
  bool End(CodeView codes, std::string& out) {
    Whole(codes, out);
    return false;
  }
  void Lines(CodeView codes, std::span<const std::size_t> ends, std::string& out) {
    AppendCodeLinesToUnicodeWith(codes, ends, options, out);
  }
};

// One "--NAME=VALUE" choice: the value's place in the list of values, or nothing.
template <std::size_t N>
std::optional<std::size_t> ValueOf(std::string_view arg, std::string_view name,
                                   const std::array<std::string_view, N>& values) {
  for (std::size_t k = 0; k < N; ++k) {
    if (arg == Concat({name, "=", values[k]})) return k;
  }
  return std::nullopt;
}

// The arguments of "unicode" without its options (which may stand anywhere before "--"), read
// into options; a usage error for an option of theirs with a value they do not know.
std::optional<int> TakeUnicodeOptions(Args args, UnicodeOptions& options,
                                      std::vector<std::string_view>& rest) {
  static constexpr std::array<std::string_view, 2> Conventions = {"a", "b"};
  static constexpr std::array<std::string_view, 3> Digits = {"arabic", "european", "persian"};
  static constexpr std::array<std::string_view, 3> Vocalisations = {"full", "light", "none"};
  bool options_ended = false;
  for (std::string_view arg : args) {
    if (options_ended || !arg.starts_with("--")) {
      rest.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      rest.push_back(arg);
    } else if (arg == "--quranic") {
      options.quranic = QuranicConvention::A;
    } else if (const auto k = ValueOf(arg, "--quranic", Conventions)) {
      options.quranic = static_cast<QuranicConvention>(*k + 1);
    } else if (const auto d = ValueOf(arg, "--digits", Digits)) {
      options.digits = static_cast<DigitSet>(*d);
    } else if (const auto m = ValueOf(arg, "--marks", Vocalisations)) {
      options.marks = static_cast<Vocalisation>(*m);
    } else if (arg.starts_with("--quranic=") || arg.starts_with("--digits") ||
               arg.starts_with("--marks")) {
      return UsageError(Concat({"'", arg,
                                "': --quranic[=a|b], --digits=arabic|european|persian, "
                                "--marks=full|light|none"}));
    } else {
      rest.push_back(arg);  // --help, or an unknown option, which the text's parsing refuses
    }
  }
  return std::nullopt;
}

// The head "(count)sum=sum(" needs the totals of the whole line, so the list of values of a
// long line is kept (in a temporary file once it is large) until the line ends.
struct TallyWriter {
  std::uint64_t count = 0;
  std::uint64_t sum = 0;
  SpilledText values;
  bool ending = false;

  void Whole(CodeView codes, std::string& out) { out += AbjadTally(codes); }
  void Piece(CodeView codes, std::string&) {
    std::string list;
    for (std::size_t i = 0; i < PairCount(codes); ++i) {
      const std::uint8_t letter = LetterCodeOf(PairAt(codes, i));
      const std::int32_t value = letter < AbjadValues.size() ? AbjadValues[letter] : 0;
      if (value == 0) continue;
      ++count;
      sum += static_cast<std::uint64_t>(value);
      char digits[12];
      list.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
      list += ' ';
    }
    values.Append(list);
  }
  bool End(CodeView codes, std::string& out) {
    if (!ending) {
      ending = true;
      Piece(codes, out);
      WriteHead(out);
    }
    constexpr std::size_t OutputPiece = 1 << 20;
    if (values.MoveSome(out, OutputPiece)) return true;
    out += ')';
    return false;
  }
  void WriteHead(std::string& out) const {
    char number[24];
    out += '(';
    out.append(number, std::to_chars(number, number + sizeof number, count).ptr);
    out += ')';
    out.append(number, std::to_chars(number, number + sizeof number, sum).ptr);
    out += "=sum(";
  }
};

// Reads each line into letter codes and hands them to a Writer. Each converter keeps its own
// buffer for the letter codes, so that lines are converted without allocating anew, on as many
// threads as there are converters. Many short lines are read at once, which is faster.
template <typename Writer>
Converter ThroughCodes(const Writer& prototype = Writer()) {
  auto line = [codes = CodeText(), carry = LatinReaderCarry(), writer = prototype, prototype,
               in_line = false](std::string_view text, bool line_ends,
                                std::string& out) mutable -> std::size_t {
    if (line_ends && !in_line) {  // a whole line
      codes.clear();
      AppendLatinToCodes(text, codes);
      writer.Whole(codes, out);
      return 0;
    }
    if (line_ends) {
      AppendLatinEnd(text, codes, carry);
      if (writer.End(codes, out)) {
        codes.clear();
        return 1;  // more to come
      }
      codes.clear();
      writer = prototype;
      in_line = false;
      return 0;
    }
    // A piece of a long line: the codes that nothing later changes go out at once.
    in_line = true;
    const std::size_t used = AppendLatinPiece(text, codes, carry);
    const std::size_t settled = carry.Settled(codes);
    writer.Piece(CodeView(codes).substr(0, settled), out);
    codes.erase(0, settled);
    carry.Dropped(settled);
    return used;
  };
  auto lines = [codes = CodeText(), ends = std::vector<std::size_t>(), writer = prototype](
                   std::string_view text, std::string& out) mutable {
    codes.clear();
    ends.clear();
    AppendLatinLinesToCodes(text, codes, ends);
    WriteLines(writer, codes, ends, out);
  };
  return Converter{std::move(line), std::move(lines)};
}

template <typename Writer>
int ConvertThroughCodes(std::string_view command, Args args, const Writer& prototype = Writer()) {
  return ConvertTextOrLines(command, args, [prototype] { return ThroughCodes(prototype); });
}

}  // namespace

int RunCodes(Args args) { return ConvertThroughCodes<HexWriter>("codes", args); }
// Many lines go in one pass from the typed Latin to the canonical, without the letter codes in
// between; a line converted alone or in pieces goes through the codes, with the same output.
int RunLatin(Args args) {
  return ConvertTextOrLines("latin", args, [] {
    Converter converter = ThroughCodes<LatinWriter>();
    converter.lines = [](std::string_view text, std::string& out) {
      AppendCanonicalLatinLines(text, out);
    };
    return converter;
  });
}
int RunTally(Args args) { return ConvertThroughCodes<TallyWriter>("tally", args); }
int RunUnicode(Args args) {
  UnicodeWriter writer;
  std::vector<std::string_view> rest;
  if (const std::optional<int> status = TakeUnicodeOptions(args, writer.options, rest))
    return *status;
  return ConvertThroughCodes("unicode", rest, writer);
}

}  // namespace sulam::cli
