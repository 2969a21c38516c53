// The one-pass rewriting of typed Latin. Each step reads what the reader's quick step reads (a
// sign, or a letter with its doubling and vowel, in two lookups of the reader's index) and
// writes what the writer's shortcut writes for the pairs it makes (a table of step texts made
// from the writer's table of pairs, and the writer's decision table), keeping only the writer's
// state between steps: no letter codes are stored, and numbers, which the reader reverses and the
// writer reverses back, are written as typed. Whatever the quick step does not take (a vowel or
// tilde without a letter, a further mark, "^#", a character no rule reads, the last characters of
// the text) is read by the reader's own careful step, and its pairs written by the same writer's
// step.
//
// Many lines at once go faster still: most typed text is canonical already, and a transducer made
// from the same tables (latin_transducer_table.h, by tools/make_latin_transducer) walks it a byte
// at a time through one table, so that it is copied. The transducer writes the few edits it knows
// itself (a separator put in front of a step, an alif under a vowel left out) and hands anything
// else to the steps above, from the last place where the writer's state is known.
#include "translit/latin_rewriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "translit/latin_reader_steps.h"
#include "translit/latin_rewriter_tables.h"
#include "translit/latin_transducer_table.h"
#include "translit/latin_writer_table.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace sulam {
namespace {

using reader_steps::CarefulStep;
using reader_steps::OwnSpelling;
using reader_steps::OwnSpellings;
using reader_steps::ReaderState;
using reader_steps::VowelStep;
using reader_steps::VowelSteps;
using rewriter_tables::DoubledColumns;
using rewriter_tables::FirstSignRow;
using rewriter_tables::Front;
using rewriter_tables::Fronts;
using rewriter_tables::LongVowelEndRows;
using rewriter_tables::StepText;
using rewriter_tables::StepTexts;
using writer_table::DecisionRowBits;
using writer_table::Decisions;
using writer_table::FastPairs;
using writer_table::Keys;
using writer_table::LongVowelEnds;

// The quick step reads eight characters as one word and the tilde's place after what it takes
// (an underscore and a bracket, a two-character letter twice and a two-character vowel: the
// ninth), all of them the text's own, as the reader's quick step does.
constexpr std::size_t QuickMargin = 9;

// Runs of lines copied side by side (measured with the transducer: 2, 3, 4, 5 and 6 runs went at
// 641, 706, 764, 756 and 746 MB/s on the benchmark's lines).
constexpr std::size_t RunsSideBySide = 4;

// The writer's state and what the reader carries from step to step, in one word, so that a run's
// whole state is four registers: the key of the letter pair written last (0: none, or a sign),
// the writer's bracket mode, the reader's, and how many further marks end what was read, when
// further marks end it (their run is counted: a letter keeps MaxFurtherMarksOfALetter).
constexpr unsigned PreviousMask = 0xFF;
constexpr unsigned WriterBracketShift = 8;
constexpr unsigned ReaderBracketBit = 1u << 9;
constexpr unsigned MarksShift = 10;
constexpr unsigned MarksMask = ~0u << MarksShift;
static_assert(MaxFurtherMarksOfALetter < (1u << (32 - MarksShift)));

// One run of text being rewritten.
struct Rewriting {
  const unsigned char* at;     // the next character
  const unsigned char* quick;  // quick steps begin before this: in the line, QuickMargin left
  char* out;                   // the next free byte
  unsigned state;
};

// The writer's shortcut for one pair: what the decision table puts in front of its text (a
// separator, a bracket), or the end of a long vowel in place of it.
[[gnu::always_inline]] inline void WritePair(Rewriting& r, const writer_table::FastPair& pair,
                                             unsigned field) {
  const unsigned decision = Decisions[r.state & PreviousMask][pair.current];
  const unsigned row = decision & DecisionRowBits;
  if (row != 0) [[unlikely]] {  // no bracket or separator goes in front
    const auto& body = LongVowelEnds.bodies[row][(field & TildeBit) != 0];
    std::memcpy(r.out, body.chars, sizeof body.chars);
    r.out += body.length;
    r.state = (r.state & ~PreviousMask) | LongVowelEnds.previous[row][field];
    return;
  }
  const unsigned mode = (r.state >> WriterBracketShift) & 1;
  const unsigned front = decision >> (writer_table::FrontBitsAt + 2 * mode);
  const unsigned separator = front & writer_table::SeparatorInFront;
  const unsigned switches = (front & writer_table::BracketInFront) >> 1;
  const unsigned new_mode = mode ^ switches;
  *r.out = '_';
  r.out += separator;
  *r.out = static_cast<char>(']' - 2 * new_mode);  // "[" when it opens
  r.out += switches;
  std::memcpy(r.out, pair.chars, sizeof pair.chars);
  r.out += pair.length;
  r.state = (r.state & ReaderBracketBit) | new_mode << WriterBracketShift | pair.previous;
}

// The reader's careful step up to the line's end, and what the writer writes of its pairs. A
// number's digits come one pair at a time, in the order typed, and are written so: none is held
// back to be reversed. Takes and gives the state by value, so that the callers' states stay in
// registers: a state that is reached through a pointer is read again after every character
// written.
[[gnu::noinline]] Rewriting CarefulRewriteStep(Rewriting r, const unsigned char* line_end) {
  char pairs[8];
  ReaderState s{ReaderIndex(), r.at, static_cast<std::size_t>(line_end - r.at), pairs};
  s.bracket_mode = (r.state & ReaderBracketBit) != 0 ? 1 : 0;
  if (const unsigned marks = r.state >> MarksShift; marks != 0) {  // a run of them goes on
    s.marks_end = s.out;
    s.marks_in_run = marks;
  }
  CarefulStep(s);
  r.at += s.pos;
  r.state = (r.state & ~ReaderBracketBit) | (s.bracket_mode != 0 ? ReaderBracketBit : 0);
  for (const char* p = pairs; p < s.out; p += 2) {
    const unsigned field = static_cast<unsigned char>(p[1]) & FieldMask;
    WritePair(r, FastPairs[static_cast<unsigned char>(p[0]) & 0x7F][field], field);
  }
  const auto marks = s.marks_end == s.out ? static_cast<unsigned>(s.marks_in_run) : 0u;
  r.state = (r.state & ~MarksMask) | marks << MarksShift;
  return r;
}

// A step that StepTexts does not hold (a tilde, or a first pair that ends a long
// vowel begun before it): its first pair and its long vowel's end as the writer's shortcut
// writes them.
[[gnu::noinline]] Rewriting WriteStepPairs(Rewriting r, unsigned letter, unsigned field,
                                           unsigned row, unsigned tilde, unsigned end_field) {
  WritePair(r, FastPairs[letter][field], field);
  if (row != 0) {
    const auto& end_body = LongVowelEnds.bodies[row][tilde];
    std::memcpy(r.out, end_body.chars, sizeof end_body.chars);
    r.out += end_body.length;
    r.state = (r.state & ~PreviousMask) | LongVowelEnds.previous[row][end_field];
  }
  return r;
}

// A step where at least QuickMargin characters remain in the text, as the reader's quick step
// reads it: an underscore and a bracket in front, then a sign, a digit, or a letter of one or two
// characters with its doubling, vowel and tilde. A step that begins with no sign or letter (a
// vowel or tilde on the carrier, a character no rule reads), with a further mark or with "^#" is
// left to the careful step, which is given the line's end.
[[gnu::always_inline]] inline void RewriteStep(Rewriting& r, const TReaderIndex& index,
                                               const unsigned char* line_end) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word;
  std::memcpy(&word, r.at, sizeof word);
  std::size_t used = 0;
  unsigned brackets = r.state & ReaderBracketBit;
  unsigned heads = index.HeadsAtWord(word);
  unsigned length = heads >> StepHead::LengthShift;
  if (length - 1 > 1) [[unlikely]] {
    // An underscore and a bracket, which no spelling begins with, are read first.
    if ((word & 0xFF) == '_') {
      word >>= 8;
      used = 1;
    }
    if ((word & 0xFF) == '[' || (word & 0xFF) == ']') {
      brackets = (word & 0xFF) == '[' ? ReaderBracketBit : 0;
      word >>= 8;
      ++used;
    }
    heads = index.HeadsAtWord(word);
    length = heads >> StepHead::LengthShift;
    if (length - 1 > 1) {
      // A digit is a sign like any other here: numbers are written as typed. A further mark,
      // whose run is counted, is the careful step's.
      if (length != 3 || (heads & StepHead::CodeMask) != SignLetter ||
          !IsDigitSign(static_cast<std::uint8_t>((heads >> 8) & StepHead::CodeMask))) {
        r = CarefulRewriteStep(r, line_end);
        return;
      }
      length = 1;
    }
  }
  r.state = (r.state & ~(ReaderBracketBit | MarksMask)) | brackets;  // what it reads ends a run
  const bool takes_marks = (heads & StepHead::TakesMarksBit) != 0;
  const std::uint64_t rest = word >> (8 * length);
  TReaderMatch vowel = index.AtWord(ReaderTable::Vowels, rest);
  unsigned doubled = 0;
  std::size_t taken = length;
  const unsigned letter = heads & StepHead::CodeMask;
  const OwnSpelling& own = OwnSpellings[letter];
  if ((rest & own.mask) == own.chars) [[unlikely]] {
    doubled = DoubledBit;
    taken += own.length;
    vowel = index.AtWord(ReaderTable::Vowels, word >> (8 * taken));
  }
  if (brackets != 0) [[unlikely]]
    vowel = TReaderMatch{};  // no vowel step, no default mark
  vowel.bits &= static_cast<std::uint8_t>(0u - static_cast<unsigned>(takes_marks));
  used += taken + vowel.length();
  const unsigned tilde = (r.at[used] == '~') & takes_marks;
  used += tilde;
  r.at += used;

  // A sign's row: its code after the letters'.
  const unsigned row =
      letter != SignLetter ? letter : FirstSignRow + ((heads >> 8) & StepHead::CodeMask);
  const StepText& text = StepTexts[row][vowel.code() + (doubled != 0 ? DoubledColumns : 0)];
  const unsigned decision = Decisions[r.state & PreviousMask][text.current];
  if (((decision & DecisionRowBits) | tilde) != 0) [[unlikely]] {
    const unsigned long_row = LongVowelEndRows[vowel.code()];
    const VowelStep& step = VowelSteps[vowel.code()];
    const unsigned field = (((step.pairs | heads) >> 8) & FieldMask) | doubled |
                           (long_row == 0 && tilde != 0 ? unsigned{TildeBit} : 0u);
    const unsigned end_field = ((step.pairs >> 24) & FieldMask) | (tilde != 0 ? TildeBit : 0u);
    r = WriteStepPairs(r, letter, field, long_row, tilde, end_field);
    return;
  }
  const Front& front = Fronts[decision][(r.state >> WriterBracketShift) & 1];
  std::memcpy(r.out, front.chars, sizeof front.chars);
  r.out += front.length;
  std::memcpy(r.out, text.chars, sizeof text.chars);
  r.out += text.length;
  r.state =
      (r.state & ReaderBracketBit) | unsigned{front.mode} << WriterBracketShift | text.previous;
}

// A line of text being rewritten, and where quick steps may go in it.
struct Line {
  const unsigned char* end;
  const unsigned char* quick;
};
// A line from begin to end in a text that ends at text_end: quick steps begin before the line's
// end where QuickMargin characters of the text remain.
Line LineAt(const unsigned char* begin, const unsigned char* end, const unsigned char* text_end) {
  const unsigned char* const last = text_end - begin >= static_cast<std::ptrdiff_t>(QuickMargin)
                                        ? text_end - (QuickMargin - 1)
                                        : begin;
  return {end, std::min(end, last)};
}

// Rewrites the rest of a line.
void RewriteRest(Rewriting& r, const TReaderIndex& index, const unsigned char* line_end) {
  while (r.at < r.quick) RewriteStep(r, index, line_end);
  while (r.at < line_end) r = CarefulRewriteStep(r, line_end);
}

// What a text of this many characters can take. A pair's text is what was typed for it, and at
// most a separator or bracket in front and the carrier's spelling where a vowel or tilde that
// follows no letter takes it; every pair takes at least one character: at most three characters
// for each. The long vowel's end writes what was typed. And the whole blocks that are copied.
constexpr std::size_t RoomFor(std::size_t characters) {
  return 3 * characters + 2 * sizeof(writer_table::FastPair::chars);
}

// Whether the machine stops at an entry of its table: the dead state, or a step written
// otherwise than typed (one unsigned comparison for both).
constexpr bool Stops(unsigned entry) { return entry - 1u >= latin_transducer::FirstWritten - 1u; }

// Lines copied through the transducer where they are canonical already, and rewritten step by
// step where they are not. The machine walks a byte at a time through its table; when it dies, the
// rewriting goes back to where the writer's state is known (the line's start, the last place the
// machine took over or wrote an edit, or a space after it: a sign leaves no key behind), rewrites
// from there past the byte that killed it, and hands back to the machine between two steps.
class CopyRun {
 public:
  CopyRun() = default;
  // Appends to out, which it makes room in as it goes: what is copied takes as much as it did,
  // and the rewriting at most RoomFor its line.
  CopyRun(std::string_view text, std::size_t begin, std::size_t end, std::string& out)
      : text_end_(reinterpret_cast<const unsigned char*>(text.data()) + text.size()),
        begin_(reinterpret_cast<const unsigned char*>(text.data()) + begin),
        end_(reinterpret_cast<const unsigned char*>(text.data()) + end),
        at_(begin_),
        copied_(begin_),
        known_(begin_),
        buffer_(&out) {
    const std::size_t old_size = out.size();
    out.resize(old_size + (end - begin) + Slack);
    out_ = out.data() + old_size;
    room_end_ = out.data() + out.size();
  }
  // Gives the buffer the size of what was written.
  void Close() { buffer_->resize(static_cast<std::size_t>(out_ - buffer_->data())); }

  // Walks while the machine copies, at most to limit (no further than the run's end): stops at
  // a byte that kills it or ends a step written otherwise.
  [[gnu::always_inline]] void Walk(const unsigned char* limit) {
    unsigned state = state_;
    const unsigned char* at = at_;
    while (at < limit) {
      const unsigned next = latin_transducer::Next[state + latin_transducer::ByteClass[*at]];
      if (Stops(next)) break;
      state = next;
      ++at;
    }
    state_ = state;
    at_ = at;
  }
  // Walks runs side by side while the machine copies in all of them: each byte of one waits for
  // the table read of the byte before it, but not for the other runs'. Blocks of Block bytes
  // are walked before the machine is asked whether it stopped: a stop leads to the dead state,
  // which leads only to itself. A run that stopped is left at the start of its block.
  template <std::size_t N>
  static void WalkSideBySide(std::array<CopyRun, N>& runs) {
    constexpr std::size_t Block = 4;
    std::array<unsigned, N> state;
    std::array<const unsigned char*, N> at;
    std::ptrdiff_t left = runs[0].end_ - runs[0].at_;
    for (std::size_t k = 0; k < N; ++k) {
      state[k] = runs[k].state_;
      at[k] = runs[k].at_;
      left = std::min(left, runs[k].end_ - at[k]);
    }
    for (; left >= static_cast<std::ptrdiff_t>(Block); left -= Block) {
      std::array<unsigned, N> walked = state;
      for (std::size_t i = 0; i < Block; ++i) {
        for (std::size_t k = 0; k < N; ++k)
          walked[k] = latin_transducer::Next[walked[k] + latin_transducer::ByteClass[at[k][i]]];
      }
      bool stopped = false;
      for (std::size_t k = 0; k < N; ++k) stopped |= Stops(walked[k]);
      if (stopped) break;
      for (std::size_t k = 0; k < N; ++k) {
        state[k] = walked[k];
        at[k] += Block;
      }
    }
    for (std::size_t k = 0; k < N; ++k) {
      runs[k].state_ = state[k];
      runs[k].at_ = at[k];
    }
  }
  const unsigned char* At() const { return at_; }
  const unsigned char* End() const { return end_; }
  // Whether the machine stops at the byte at At() (a byte that kills it or ends a step written
  // otherwise).
  bool Stopped() const {
    return Stops(latin_transducer::Next[state_ + latin_transducer::ByteClass[*at_]]);
  }
  bool Done() const { return at_ >= end_ && finished_; }

  // After Walk stopped short of the run's end, at the byte at At(): writes the step the machine
  // writes, or rewrites where it died.
  void GoOn(const TReaderIndex& index) {
    if (at_ >= end_) return Finish(index);
    const unsigned next = latin_transducer::Next[state_ + latin_transducer::ByteClass[*at_]];
    if (next == 0) return Rewrite(index, at_);
    const latin_transducer::WrittenStep& step =
        latin_transducer::Written[next - latin_transducer::FirstWritten];
    WriteEdit(step, at_);
    known_ = at_ + step.take;
    known_state_ = step.after;
    state_ = step.next;
    ++at_;
  }
  // At the run's end: a last line without a line feed ends as if it had one.
  void Finish(const TReaderIndex& index) {
    if (finished_) return;
    if (end_ > begin_ && end_[-1] != '\n') {
      const unsigned next = latin_transducer::Next[state_ + latin_transducer::ByteClass['\n']];
      if (next == 0) {
        Rewrite(index, end_);
        finished_ = true;
        return;
      }
      if (next >= latin_transducer::FirstWritten) {
        const latin_transducer::WrittenStep& step =
            latin_transducer::Written[next - latin_transducer::FirstWritten];
        WriteEdit(step, end_);
      }
      Copy(end_);
      *out_++ = '\n';
    } else {
      Copy(end_);
    }
    finished_ = true;
  }

 private:
  // The edit at the start of a step that ends before at, or with it: what is before the step is
  // copied, its first characters dropped and the edit's text written in their place.
  void WriteEdit(const latin_transducer::WrittenStep& step, const unsigned char* at) {
    const unsigned char* const start = at - step.back;
    Copy(start);
    std::memcpy(out_, step.text, sizeof step.text);
    out_ += step.length;
    copied_ = start + step.drop;
  }

  // What a write after a copy may take: an edit's text, copied as one block, and a line feed.
  static constexpr std::size_t Slack = sizeof(latin_transducer::WrittenStep::text) + 1;

  void MakeRoom(std::size_t size) {
    if (static_cast<std::size_t>(room_end_ - out_) >= size) return;
    const auto written = static_cast<std::size_t>(out_ - buffer_->data());
    buffer_->resize(std::max(2 * buffer_->size(), written + size));
    out_ = buffer_->data() + written;
    room_end_ = buffer_->data() + buffer_->size();
  }

  void Copy(const unsigned char* to) {
    const auto size = static_cast<std::size_t>(to - copied_);
    MakeRoom(size + Slack);
    std::memcpy(out_, copied_, size);
    out_ += size;
    copied_ = to;
  }

  // The writer's and the reader's bracket modes at a place after known_ that the machine went
  // past: those of the last bracket before it on its line (a bracket after a caret is the sign
  // "^[" or "^]"), none at the line's start, or those at known_.
  unsigned ModesAt(const unsigned char* place) const {
    for (const unsigned char* p = place; p > known_;) {
      --p;
      if (*p == '\n') return 0;
      if ((*p == '[' || *p == ']') && (p == known_ || p[-1] != '^'))
        return *p == '[' ? (1u << WriterBracketShift | ReaderBracketBit) : 0u;
    }
    return known_state_ & (1u << WriterBracketShift | ReaderBracketBit);
  }

  // Rewrites from the last place before died where the writer's state is known, to the end of
  // the step that died is in, and hands back to the machine there.
  void Rewrite(const TReaderIndex& index, const unsigned char* died) {
    // The line's start, or after a space the machine read on it (a sign is a step of its own,
    // written when read): the writer's key is that of no pair there, and a bracket before it on
    // the line gives the modes. Else where the machine last began.
    const unsigned char* from = known_;
    unsigned state = known_state_;
    for (const unsigned char* p = died; p > known_;) {
      --p;
      if (*p == '\n') {
        from = p + 1;
        state = 0;
        break;
      }
      if (*p == ' ') {
        from = p + 1;
        state = ModesAt(from);
        break;
      }
    }
    Copy(from);
    const auto* next_lf = static_cast<const unsigned char*>(
        std::memchr(died, '\n', static_cast<std::size_t>(end_ - died)));
    const unsigned char* const line_end = next_lf == nullptr ? end_ : next_lf;
    const Line line = LineAt(from, line_end, text_end_);
    MakeRoom(RoomFor(static_cast<std::size_t>(line_end - from)) + 1);
    Rewriting r{from, line.quick, out_, state};
    while (r.at < line_end) {
      if (r.at < r.quick) {
        RewriteStep(r, index, line_end);
      } else {
        r = CarefulRewriteStep(r, line_end);
      }
      if (r.at > died) break;
    }
    out_ = r.out;
    if (r.at < line_end) {  // the machine takes over between two steps
      state_ = latin_transducer::Between[4 * (r.state & PreviousMask) +
                                         2 * ((r.state >> WriterBracketShift) & 1) +
                                         ((r.state & ReaderBracketBit) != 0 ? 1 : 0)];
      at_ = copied_ = r.at;
      // Where the next death goes back to: not before here.
      known_ = r.at;
      known_state_ = r.state;
      return;
    }
    *out_++ = '\n';
    at_ = copied_ = known_ = next_lf == nullptr ? end_ : next_lf + 1;
    known_state_ = 0;
    state_ = latin_transducer::LineStart;
    if (next_lf == nullptr) finished_ = true;
  }

  const unsigned char* text_end_ = nullptr;  // the quick steps read no further
  const unsigned char* begin_ = nullptr;
  const unsigned char* end_ = nullptr;
  const unsigned char* at_ = nullptr;      // the next byte the machine reads
  const unsigned char* copied_ = nullptr;  // what is before it is written
  const unsigned char* known_ =
      nullptr;                // where the machine last began with the writer's state known
  unsigned known_state_ = 0;  // the writer's state there, as Rewriting holds it
  std::string* buffer_ = nullptr;
  char* out_ = nullptr;
  char* room_end_ = nullptr;
  unsigned state_ = latin_transducer::LineStart;
  bool finished_ = false;
};

// Lines are rewritten some kilobytes at a time, so that the room made for the worst case stays
// small and in the cache.
constexpr std::size_t LinesAtOnce = 1 << 15;

// The end of the lines that begin at begin and hold about LinesAtOnce characters.
std::size_t ChunkEnd(std::string_view lines, std::size_t begin) {
  if (lines.size() - begin <= LinesAtOnce) return lines.size();
  const std::size_t lf = lines.find('\n', begin + LinesAtOnce);
  return lf == std::string_view::npos ? lines.size() : lf + 1;
}

// Copies and rewrites the lines of [begin, end) in RunsSideBySide runs of about equal size, each
// cut after an LF: the first into out, the others into buffers of their own, put after.
void RewriteChunk(std::string_view lines, std::size_t begin, std::size_t end, std::string& out) {
  const TReaderIndex& index = ReaderIndex();
  std::array<std::size_t, RunsSideBySide + 1> cuts{};
  cuts[0] = begin;
  for (std::size_t k = 1; k < RunsSideBySide; ++k) {
    const std::size_t from = std::max(cuts[k - 1], begin + (end - begin) * k / RunsSideBySide);
    const std::size_t lf = from >= end ? std::string_view::npos : lines.find('\n', from);
    cuts[k] = lf == std::string_view::npos || lf >= end ? end : lf + 1;
  }
  cuts[RunsSideBySide] = end;
  std::array<std::string, RunsSideBySide - 1> later;
  std::array<CopyRun, RunsSideBySide> runs;
  for (std::size_t k = 0; k < RunsSideBySide; ++k)
    runs[k] = CopyRun(lines, cuts[k], cuts[k + 1], k == 0 ? out : later[k - 1]);
  const auto all_walking = [&] {
    bool walking = true;
    for (CopyRun& run : runs) {
      if (run.At() < run.End()) continue;
      run.Finish(index);
      walking = false;
    }
    return walking;
  };
  while (all_walking()) {
    CopyRun::WalkSideBySide(runs);
    for (CopyRun& run : runs) {  // the block where one stopped, a byte at a time
      run.Walk(std::min(run.End(), run.At() + 8));
      if (run.At() < run.End() && run.Stopped()) run.GoOn(index);
    }
  }
  for (CopyRun& run : runs) {
    while (!run.Done()) {
      run.Walk(run.End());
      run.GoOn(index);
    }
    run.Close();
  }
  for (const std::string& text : later) out += text;
}

}  // namespace

void AppendCanonicalLatin(std::string_view text, std::string& out) {
  const std::size_t old_size = out.size();
  out.resize(old_size + RoomFor(text.size()));
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const Line line = LineAt(begin, begin + text.size(), begin + text.size());
  Rewriting r{begin, line.quick, out.data() + old_size, 0};
  RewriteRest(r, ReaderIndex(), line.end);
  out.resize(static_cast<std::size_t>(r.out - out.data()));
}

std::string CanonicalLatin(std::string_view text) {
  std::string out;
  AppendCanonicalLatin(text, out);
  return out;
}

void AppendCanonicalLatinLines(std::string_view lines, std::string& out) {
  for (std::size_t begin = 0; begin < lines.size();) {
    const std::size_t end = ChunkEnd(lines, begin);
    RewriteChunk(lines, begin, end, out);
    begin = end;
  }
}

}  // namespace sulam
