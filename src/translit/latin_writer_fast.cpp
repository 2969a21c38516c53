// The Latin writer's shortcut: every decision between two letter pairs read from one table, and
// runs of lines written side by side. The rules it follows are in latin_writer.cpp.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "translit/latin_writer.h"
#include "translit/latin_writer_rules.h"
#include "translit/latin_writer_table.h"
#include "translit/tables.h"

namespace sulam {
namespace {

using namespace writer_rules;  // NOLINT(google-build-using-namespace): the writer's own tables

using namespace writer_table;  // NOLINT(google-build-using-namespace): the decision table

// A text being written by the shortcut: the pairs not yet written, and the state they are
// written with.
struct FastCursor {
  const unsigned char* at;   // the next pair
  const unsigned char* end;  // past the last whole pair
  FastState s;
};

inline const unsigned char* Bytes(const char* chars) {
  return reinterpret_cast<const unsigned char*>(chars);
}

// Where a cursor has got to.
struct CursorPlace {
  const unsigned char* at;
  char* out;
};

// A digit run, a sign pair whose letter byte is of another kind, or no code of ours: the rare
// pairs, kept out of the loops so that these stay small. Takes and gives places by value, so
// that the cursors stay in registers.
[[gnu::noinline]] CursorPlace WriteRarePair(const unsigned char* at, const unsigned char* end,
                                            char* out) {
  const auto field = static_cast<std::uint8_t>(at[1] & FieldMask);
  if ((at[0] & 0x7F) == SignLetter) {
    if (IsDigitSign(field)) {
      const CodeView rest(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
      const std::size_t pairs = WriteDigitRun(out, rest);
      return {at + 2 * pairs, out};
    }
    WriteSign(out, field);
  }  // else no code of ours: nothing to write
  return {at + 2, out};
}

// Writes the next pair, or digit run. The callers keep their cursors in local variables: a
// cursor that is reached through a pointer is read again after every byte written.
[[gnu::always_inline]] inline void WriteStep(FastCursor& c) {
  const unsigned field = c.at[1] & FieldMask;
  const FastPair& pair = (*WriterShortcut().rows[c.at[0]])[field];
  if (!pair.rare) [[likely]] {
    WriteFastPair(c.s, pair, field);
    c.at += 2;
    return;
  }
  const CursorPlace place = WriteRarePair(c.at, c.end, c.s.out);
  c.at = place.at;
  c.s.out = place.out;
  c.s.previous = 0;  // no letter pair before the next
}

[[gnu::always_inline]] inline void WriteRest(FastCursor& c) {
  while (c.at < c.end) WriteStep(c);
}

// What text of this many code bytes, in this many lines, can take: a digit run writes one
// character per pair, a sign at most two, a letter pair at most MaxLetterPiece, a line its line
// feed; the slack takes the whole blocks that are copied.
constexpr std::size_t WrittenBound(std::size_t code_bytes, std::size_t lines) {
  return code_bytes / 2 * MaxLetterPiece + lines + sizeof(Body::chars);
}

// Where lines with these ends, beginning at begin, stop in a text of this size.
std::size_t EffectiveEnd(std::span<const std::size_t> line_ends, std::size_t size,
                         std::size_t begin) {
  for (const std::size_t end : line_ends) begin = std::max(begin, std::min(end, size));
  return begin;
}

// Lines written one after another, each from a fresh state, with a line feed after each.
struct LineRun {
  const unsigned char* codes;
  std::size_t size;
  std::span<const std::size_t> ends;  // of the lines not yet begun
  std::size_t begin;                  // of the next line
  FastCursor line;

  // Sets line to the next line; false when there is none.
  bool StartLine() {
    if (ends.empty()) return false;
    const std::size_t end = std::max(begin, std::min(ends.front(), size));
    ends = ends.subspan(1);
    line.at = codes + begin;
    line.end = line.at + (end - begin) / 2 * 2;
    line.s.bracket_mode = 0;
    line.s.previous = 0;
    begin = end;
    return true;
  }
  bool EndLine() {
    *line.s.out++ = '\n';
    return StartLine();
  }
  bool LineDone() const { return line.at >= line.end; }
};

// Both lines, a pair of one and a pair of the other in turn, until one of them ends. The
// cursors are copied into variables of their own: in the runs of lines, the compilers keep them
// in memory, where every step waits for the one before to store them.
[[gnu::always_inline]] inline void WriteTogether(FastCursor& a_line, FastCursor& b_line) {
  FastCursor a = a_line;
  FastCursor b = b_line;
  while (a.at < a.end && b.at < b.end) {
    WriteStep(a);
    WriteStep(b);
  }
  a_line = a;
  b_line = b;
}

// Both runs of lines, a pair of one and a pair of the other in turn: the two chains of steps do
// not wait for each other, so the processor works on both at once (2-3% faster than one line
// after the other, for all that the second run is moved down after).
void WriteSideBySide(LineRun& first, LineRun& second) {
  LineRun a = first;
  LineRun b = second;
  bool a_left = a.StartLine();
  bool b_left = b.StartLine();
  while (a_left && b_left) {
    WriteTogether(a.line, b.line);
    if (a.LineDone()) a_left = a.EndLine();
    if (b.LineDone()) b_left = b.EndLine();
  }
  for (; a_left; a_left = a.EndLine()) WriteRest(a.line);
  for (; b_left; b_left = b.EndLine()) WriteRest(b.line);
  first = a;
  second = b;
}

}  // namespace

#if SULAM_TABLES_AT_START
namespace writer_table {
namespace {

// The shortcut's tables, made from the spelling tables as the compiler makes them elsewhere; the
// row pointers point into this copy's pairs, so it is made in place and never moved.
struct BuiltShortcut {
  DecisionTable decisions = MakeDecisions(MakeJoinBits());
  FastPairTable pairs = MakeFastPairs(MakeBodies());
  LongVowelEnd long_vowel_ends = MakeLongVowelEnds();
  FastRowTable rows = MakeFastRows(pairs);
  ShortcutTables tables{decisions, rows, long_vowel_ends};
};

}  // namespace

const ShortcutTables& WriterShortcut() {
  static const std::unique_ptr<const BuiltShortcut> built = std::make_unique<const BuiltShortcut>();
  return built->tables;
}

}  // namespace writer_table
#endif

void AppendCodesToLatin(CodeView codes, std::string& out) {
  LatinWriterCarry fresh;
  AppendCodesToLatin(codes, out, fresh);
}

void AppendCodesToLatin(CodeView codes, std::string& out, LatinWriterCarry& carry) {
  const std::size_t old_size = out.size();
  out.resize(old_size + WrittenBound(codes.size(), 0));
  FastCursor text{Bytes(codes.data()),
                  Bytes(codes.data()) + 2 * PairCount(codes),
                  {out.data() + old_size, carry.bracket_mode, carry.previous}};
  WriteRest(text);
  carry = {text.s.bracket_mode, text.s.previous};
  out.resize(static_cast<std::size_t>(text.s.out - out.data()));
}

void AppendCodeLinesToLatin(CodeView codes, std::span<const std::size_t> line_ends,
                            std::string& out) {
  const std::size_t old_size = out.size();
  const std::size_t lines = line_ends.size();
  const std::size_t half = lines / 2;
  const std::size_t cut = EffectiveEnd(line_ends.first(half), codes.size(), 0);
  const std::size_t end = EffectiveEnd(line_ends.subspan(half), codes.size(), cut);
  const std::size_t first_bound = WrittenBound(cut, half);
  out.resize(old_size + first_bound + WrittenBound(end - cut, lines - half));
  char* const first_start = out.data() + old_size;
  char* const second_start = first_start + first_bound;
  LineRun first{Bytes(codes.data()),
                codes.size(),
                line_ends.first(half),
                0,
                {nullptr, nullptr, {first_start, 0, 0}}};
  LineRun second{Bytes(codes.data()),
                 codes.size(),
                 line_ends.subspan(half),
                 cut,
                 {nullptr, nullptr, {second_start, 0, 0}}};
  WriteSideBySide(first, second);
  const auto second_size = static_cast<std::size_t>(second.line.s.out - second_start);
  std::memmove(first.line.s.out, second_start, second_size);
  out.resize(static_cast<std::size_t>(first.line.s.out - out.data()) + second_size);
}

std::string CodesToLatin(CodeView codes) {
  std::string latin;
  AppendCodesToLatin(codes, latin);
  return latin;
}

}  // namespace sulam
