// The Latin writer's rules: each letter pair, sign and digit run written as the rules describe
// it, the separator rules asked at every pair. The shortcut that reads every decision from one
// table is in latin_writer_fast.cpp, and is tested against this.
#include "translit/latin_writer.h"

#include <cstring>
#include <string>

#include "translit/latin_writer_rules.h"
#include "translit/tables.h"

namespace sulam {
namespace writer_rules {
namespace {

// Whole words for the small fields: the state is kept in registers, and where it cannot be, a
// word read back after a byte written stalls the processor.
struct WriterState {
  char* out;  // next free byte
  unsigned bracket_mode = 0;
  unsigned has_previous_letter = 0;  // pair i-1 is a letter pair
  unsigned previous_letter = 0;
  unsigned previous_field = 0;
  unsigned last = 0;           // the last character written by a letter pair
  unsigned previous_bits = 0;  // PreviousBits of pair i-1
};

// Whether the reader would join the piece to what is already written and read something else.
bool NeedsSeparator(const WriterState& s, std::uint8_t letter, const Body& body) {
  return SeparatorNeeded({join_bits[s.last & 127][Byte(body.First()) & 127], s.previous_bits,
                          body.as_next, RepeatsLetter[s.previous_letter][letter],
                          s.bracket_mode != 0});
}

void Emit(WriterState& s, const Body& body) {
  std::memcpy(s.out, body.chars, sizeof body.chars);
  s.out += body.length;
  s.last = Byte(body.Last());
}

void WriteLetterPair(WriterState& s, std::uint8_t letter, std::uint8_t field) {
  const std::uint8_t mark = field & MarkCodeMask;
  const bool tilde = (field & TildeBit) != 0;
  if (s.has_previous_letter && (field & DoubledBit) == 0) {
    const int row = LongVowelRows[s.previous_field & ~DoubledBit][letter];
    if (row >= 0 && mark == LongVowels[row].NextMark) {
      Emit(s, LongVowelBodies[row][tilde]);
      s.previous_letter = letter;
      s.previous_field = field;
      s.previous_bits = Bodies[letter][field].as_previous;
      return;
    }
  }

  // "[" in front of the first letter without a mark, "]" in front of the next letter with one;
  // the plain elongation stroke, field 0, says nothing about brackets.
  const bool switches = (letter != Tatweel || field != 0) && (mark == 0) != (s.bracket_mode != 0);
  s.bracket_mode ^= static_cast<unsigned>(switches);
  const Body& body = Bodies[letter][field];
  const bool separator = !switches && s.has_previous_letter && NeedsSeparator(s, letter, body);
  *s.out = '_';
  s.out += separator;
  *s.out = s.bracket_mode ? '[' : ']';
  s.out += switches;
  Emit(s, body);
  s.has_previous_letter = true;
  s.previous_letter = letter;
  s.previous_field = field;
  s.previous_bits = body.as_previous;
}

}  // namespace

// The reader stored the run reversed; writing it from its last pair to its first restores the
// order in which it was typed. The run, which begins at the first pair of codes, is written whole,
// however long. Returns how many pairs it takes.
std::size_t WriteDigitRun(char*& out, CodeView codes) {
  const std::size_t end = DigitRunEnd(codes, 0);
  for (std::size_t k = end; k > 0; --k) *out++ = LatinSigns[FieldOf(PairAt(codes, k - 1))].chars[0];
  return end;
}

void WriteSign(char*& out, std::uint8_t sign) {
  if (sign > LastSignCode) return;
  std::memcpy(out, LatinSigns[sign].chars, 2);
  out += LatinSigns[sign].size();
}

namespace {

// The step-by-step writer, which the shortcut is tested against.
void WriteStepByStep(CodeView codes, std::string& out) {
  const std::size_t old_size = out.size();
  const std::size_t pairs = PairCount(codes);
  out.resize(old_size + pairs * MaxLetterPiece + sizeof(Body::chars));
  WriterState s{out.data() + old_size};
  std::size_t i = 0;
  while (i < pairs) {
    const CodePair pair = PairAt(codes, i);
    const std::uint8_t letter = LetterCodeOf(pair);
    if (letter == SignLetter) {
      s.has_previous_letter = false;
      if (IsDigitSign(FieldOf(pair))) {
        i += WriteDigitRun(s.out, codes.substr(2 * i));
        continue;
      }
      WriteSign(s.out, FieldOf(pair));
    } else if (letter <= LastLetterCode && IsLetterByte(pair.letter_byte)) {
      WriteLetterPair(s, letter, FieldOf(pair));
    } else {
      s.has_previous_letter = false;  // no code of ours: nothing to write
    }
    ++i;
  }
  out.resize(static_cast<std::size_t>(s.out - out.data()));
}

}  // namespace
}  // namespace writer_rules

std::string CodesToLatinStepByStep(CodeView codes) {
  std::string latin;
  writer_rules::WriteStepByStep(codes, latin);
  return latin;
}

}  // namespace sulam
