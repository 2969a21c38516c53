// Makes the transducer that lets `sulam latin` copy typed Latin that is already canonical at the
// speed of a table walk: src/translit/latin_transducer_table.h.
//
//   make_latin_transducer > src/translit/latin_transducer_table.h
//
// The machine reads a line a byte at a time. It follows the reader's step as its rules take it,
// over the reader's index (an underscore and a bracket, a letter or sign of one or two characters,
// its doubling, vowel and tilde, the carrier under a vowel), and the writer's shortcut for each
// pair the step makes (the decision table: what goes in front, a long vowel's end), and it stays
// in a live state while every step it has finished is written exactly as typed. A step written
// with one of three edits at its start (a separator put in front, an alif under a vowel left out
// or replaced by a separator) it writes itself. Any other step (a character no rule reads, a
// further mark, one written otherwise, one whose end is known only after re-reading what followed
// it) takes it to the dead state, row 0, where the rewriting's own steps take over. A state is
// what a byte-by-byte reader must remember: the writer's key of the pair before (keys with one row
// of decisions are one), the bracket modes, and the characters of the step begun. The states
// reached from the line's start and from every state between two steps are found one by one, then
// merged where no line can tell them apart.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "translit/latin_rewriter_tables.h"
#include "translit/reader_index.h"
#include "translit/tables.h"

namespace {

using namespace sulam;                   // NOLINT(google-build-using-namespace): a tool of its own
using namespace sulam::rewriter_tables;  // NOLINT(google-build-using-namespace)

// The longest step the quick step reads: an underscore, a bracket, a two-character letter doubled,
// a two-character vowel and the tilde's place.
constexpr std::size_t LongestStep = 9;

struct Mode {
  std::uint8_t previous = 0;  // the writer's key of the pair written last
  std::uint8_t writer = 0;    // the writer's bracket mode
  std::uint8_t reader = 0;    // the reader's
  auto operator<=>(const Mode&) const = default;
};

// The writer reads the key of the pair before only through its row of decisions: keys of the
// same row are one to the machine, which knows each by the first of them.
std::array<std::uint8_t, 256> MakeSameDecisions() {
  std::array<std::uint8_t, 256> first{};
  for (std::size_t key = 0; key < Keys.previous_count; ++key) {
    std::size_t same = 0;
    while (Decisions[same] != Decisions[key]) ++same;
    first[key] = static_cast<std::uint8_t>(same);
  }
  return first;
}
const std::array<std::uint8_t, 256> SameDecisions = MakeSameDecisions();

// A step that ended: how many characters it took, and the mode after it.
struct Ended {
  std::size_t used = 0;
  Mode after;
  std::string written;  // what the rewriting writes for it
};
enum class Verdict { NeedsMore, Dead, Ends };
struct StepOutcome {
  Verdict verdict = Verdict::Dead;
  Ended ended;
};

// The characters of a step known so far; a lookup that would read past them needs more.
class KnownText {
 public:
  explicit KnownText(const std::string& chars) : chars_(chars) {}
  bool Has(std::size_t k) const { return k < chars_.size(); }
  unsigned char At(std::size_t k) const { return static_cast<unsigned char>(chars_[k]); }
  std::size_t Size() const { return chars_.size(); }

 private:
  const std::string& chars_;
};

// Whether the answer of a two-character lookup is the same whatever the second character is.
template <typename Lookup>
std::array<bool, 256> FirstCharacterDecides(Lookup lookup) {
  std::array<bool, 256> decides{};
  for (unsigned c1 = 0; c1 < 256; ++c1) {
    decides[c1] = true;
    for (unsigned c2 = 1; c2 < 256 && decides[c1]; ++c2)
      decides[c1] = lookup(c1, c2) == lookup(c1, 0);
  }
  return decides;
}

class StepReader {
 public:
  StepReader() : index_(ReaderIndex()) {
    for (const ReaderTable table :
         {ReaderTable::Signs, ReaderTable::Letters, ReaderTable::Vowels}) {
      decided_[static_cast<std::size_t>(table)] =
          FirstCharacterDecides([&](unsigned a, unsigned b) {
            return index_.AtTwo(table, static_cast<unsigned char>(a), static_cast<unsigned char>(b))
                .bits;
          });
    }
  }

  // What the rewriting does with a step that begins with chars in mode m: the reader's step as
  // its rules take it (the quick step takes the same where it can), then the writer's shortcut
  // for each pair the step makes.
  StepOutcome Read(const std::string& chars, Mode m) const {
    const KnownText text(chars);
    std::size_t pos = 0;
    unsigned brackets = m.reader;
    if (!text.Has(pos)) return {Verdict::NeedsMore, {}};
    if (text.At(pos) == '_') ++pos;
    if (!text.Has(pos)) return {Verdict::NeedsMore, {}};
    if (text.At(pos) == '[' || text.At(pos) == ']') {
      brackets = text.At(pos) == '[' ? 1 : 0;
      ++pos;
    }
    if (!text.Has(pos)) return {Verdict::NeedsMore, {}};
    const std::size_t start = pos;
    std::array<std::pair<unsigned, unsigned>, 2> pairs;  // letter code, field
    std::size_t pair_count = 0;
    const std::optional<TReaderMatch> sign = Look(ReaderTable::Signs, text, pos);
    if (!sign) return {Verdict::NeedsMore, {}};
    if (sign->found()) {
      // A further mark counts its run, which the machine does not follow. A digit is written as
      // typed, as any sign is.
      if (IsAttachedSign(sign->code())) return {Verdict::Dead, {}};
      pairs[pair_count++] = {SignLetter, sign->code()};
      pos += sign->length();
    } else {
      const std::optional<TReaderMatch> letter = Look(ReaderTable::Letters, text, pos);
      if (!letter) return {Verdict::NeedsMore, {}};
      if (letter->code() == MarkedTatweelRead) return {Verdict::Dead, {}};
      const unsigned code = letter->code();
      pos += letter->length();
      unsigned mark = 0;
      if (code != Tatweel) {
        const reader_steps::OwnSpelling& own = reader_steps::OwnSpellings[code];
        bool doubled = false;
        if (own.mask != 0) {
          if (!text.Has(pos)) return {Verdict::NeedsMore, {}};
          doubled = text.At(pos) == (own.chars & 0xFF);
          if (doubled && own.length == 2) {
            if (!text.Has(pos + 1)) return {Verdict::NeedsMore, {}};
            doubled = text.At(pos + 1) == (own.chars >> 8);
          }
        }
        if (doubled) {
          mark += DoubledBit;
          pos += own.length;
        }
        unsigned current = code;
        if (brackets == 0) {
          const std::optional<TReaderMatch> vowel = Look(ReaderTable::Vowels, text, pos);
          if (!vowel) return {Verdict::NeedsMore, {}};
          if (vowel->code() >= LongVowelCode) {
            const TLongVowel& v = LongVowels[vowel->code() - LongVowelCode];
            pairs[pair_count++] = {code, mark + v.VowelMark};
            current = v.NextLetter;
            mark = v.NextMark;
          } else {
            mark += vowel->code();
          }
          pos += vowel->length();
        }
        if (!text.Has(pos)) return {Verdict::NeedsMore, {}};
        if (text.At(pos) == '~') {
          mark += TildeBit;
          ++pos;
        }
        pairs[pair_count++] = {current, mark};
      } else {
        pairs[pair_count++] = {code, 0};
      }
      if (pos == start) return {Verdict::Dead, {}};  // no rule reads this character
    }
    std::string written;
    Mode after = m;
    for (std::size_t k = 0; k < pair_count; ++k)
      WritePair(pairs[k].first, pairs[k].second, after, written);
    after.reader = static_cast<std::uint8_t>(brackets);
    after.previous = SameDecisions[after.previous];
    return {Verdict::Ends, {pos, after, written}};
  }

  // The writer's shortcut for one pair, as the rewriting takes it.
  static void WritePair(unsigned letter, unsigned field, Mode& m, std::string& out) {
    const writer_table::FastPair& pair = FastPairs[letter][field];
    const unsigned decision = Decisions[m.previous][pair.current];
    if (const unsigned row = decision & DecisionRowBits; row != 0) {
      const auto& body = LongVowelEnds.bodies[row][(field & TildeBit) != 0];
      out.append(body.chars, body.length);
      m.previous = LongVowelEnds.previous[row][field];
      return;
    }
    const Front& front = Fronts[decision][m.writer];
    out.append(front.chars, front.length);
    out.append(pair.chars, pair.length);
    m.writer = front.mode;
    m.previous = pair.previous;
  }

 private:
  // A lookup of the reader's index at k: the two characters there, or the first alone where
  // it decides; nullopt where that needs a character not known yet.
  std::optional<TReaderMatch> Look(ReaderTable table, const KnownText& text, std::size_t k) const {
    if (!text.Has(k)) return std::nullopt;
    if (!text.Has(k + 1)) {
      if (!decided_[static_cast<std::size_t>(table)][text.At(k)]) return std::nullopt;
      return index_.AtTwo(table, text.At(k), 0);
    }
    return index_.AtTwo(table, text.At(k), text.At(k + 1));
  }

  const TReaderIndex& index_;
  std::array<std::array<bool, 256>, 3> decided_;
};

// Bytes that every table answers alike, and that no text writes or one writes alike, are one
// class: the machine's columns.
std::vector<std::uint8_t> ByteClasses(const TReaderIndex& index, int& count) {
  std::map<std::vector<unsigned>, int> classes;
  std::vector<std::uint8_t> of(256);
  std::array<bool, 256> written{};
  for (const auto& row : StepTexts)
    for (const StepText& t : row)
      for (std::size_t k = 0; k < t.length; ++k)
        written[static_cast<unsigned char>(t.chars[k])] = true;
  for (const auto& row : Fronts)
    for (const Front& f : row)
      for (std::size_t k = 0; k < f.length; ++k)
        written[static_cast<unsigned char>(f.chars[k])] = true;
  for (unsigned b = 0; b < 256; ++b) {
    std::vector<unsigned> signature;
    for (unsigned x = 0; x < 256; ++x) {
      signature.push_back(index.HeadsAtWord(b | x << 8));
      signature.push_back(index.HeadsAtWord(x | b << 8));
      signature.push_back(index.AtWord(ReaderTable::Vowels, b | x << 8).bits);
      signature.push_back(index.AtWord(ReaderTable::Vowels, x | b << 8).bits);
      for (const ReaderTable table : {ReaderTable::Signs, ReaderTable::Letters}) {
        signature.push_back(
            index.AtTwo(table, static_cast<unsigned char>(b), static_cast<unsigned char>(x)).bits);
        signature.push_back(
            index.AtTwo(table, static_cast<unsigned char>(x), static_cast<unsigned char>(b)).bits);
      }
    }
    const bool special = b == '_' || b == '[' || b == ']' || b == '~' || b == '\n';
    for (const auto& own : reader_steps::OwnSpellings) {
      signature.push_back(own.mask != 0 && (b == (own.chars & 0xFF) || b == (own.chars >> 8)));
    }
    signature.push_back(special || written[b] ? b : 256);
    const auto [it, added] = classes.emplace(signature, static_cast<int>(classes.size()));
    of[b] = static_cast<std::uint8_t>(it->second);
  }
  count = static_cast<int>(classes.size());
  return of;
}

// A step written otherwise than typed: the machine writes text in place of the back characters
// before the byte it is reading, and of that byte too where take is 1.
// A step written otherwise than typed, as an edit at its start: the machine drops the step's first
// drop characters and writes text in their place; the rest it copies. The step is the back
// characters before the byte being read, and that byte too where take is 1.
struct Emission {
  std::size_t back = 0;
  std::size_t take = 0;
  std::size_t drop = 0;
  std::string text;
  Mode after;  // the writer and the reader after it
  auto operator<=>(const Emission&) const = default;
};

// The steps written otherwise that the machine writes itself: a separator put in front of what
// was typed, and an alif typed under a vowel left out (the carrier is not spelled), with a
// separator in its place or none. Others are rewritten step by step.
std::optional<std::pair<std::size_t, std::string>> EditAtStart(const std::string& typed,
                                                               const std::string& written) {
  if (written == "_" + typed) return std::make_pair(std::size_t{0}, std::string("_"));
  if (typed.size() >= 2 && typed[0] == '@') {
    const std::string rest = typed.substr(1);
    if (written == rest) return std::make_pair(std::size_t{1}, std::string());
    if (written == "_" + rest) return std::make_pair(std::size_t{1}, std::string("_"));
  }
  return std::nullopt;
}

// Where a byte takes the machine, and what it writes there (-1: nothing but the copy).
struct Move {
  int target = 0;
  int emission = -1;
  auto operator<=>(const Move&) const = default;
};

struct Machine {
  std::vector<std::uint8_t> byte_class;
  int classes = 0;
  std::vector<std::vector<Move>> next;  // state 0 is dead
  std::vector<Emission> emissions;
  std::vector<int> roots;  // the line's start, then every state between two steps
};

// Finds the states reachable from the roots, a byte class at a time.
Machine Explore(const StepReader& reader, const std::vector<std::uint8_t>& byte_class, int classes,
                const std::vector<Mode>& roots) {
  std::vector<unsigned char> sample(static_cast<std::size_t>(classes));
  for (int b = 255; b >= 0; --b)
    sample[byte_class[static_cast<std::size_t>(b)]] = static_cast<unsigned char>(b);
  using Key = std::tuple<Mode, std::string>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      const Mode& mode = std::get<0>(key);
      return std::hash<std::string>()(std::get<1>(key)) * 31 +
             (std::size_t{mode.previous} << 2 | std::size_t{mode.writer} << 1 | mode.reader);
    }
  };
  std::unordered_map<Key, int, KeyHash> ids;
  ids.reserve(1 << 23);
  std::vector<Key> keys{Key{}};  // the dead state
  std::map<Emission, int> emission_ids;
  Machine m;
  m.byte_class = byte_class;
  m.classes = classes;
  m.next.emplace_back(static_cast<std::size_t>(classes));
  auto id_of = [&](const Key& key) {
    if (const auto found = ids.find(key); found != ids.end()) return found->second;
    const int id = static_cast<int>(keys.size());
    ids.emplace(key, id);
    keys.push_back(key);
    m.next.emplace_back(static_cast<std::size_t>(classes));
    return id;
  };
  auto emission_of = [&](std::size_t back, std::size_t take, const std::string& typed,
                         const Ended& ended) {
    const auto edit = EditAtStart(typed, ended.written);
    if (!edit) return -2;
    const Emission e{back, take, edit->first, edit->second, ended.after};
    const auto [it, added] = emission_ids.emplace(e, static_cast<int>(m.emissions.size()));
    if (added) m.emissions.push_back(e);
    return it->second;
  };
  for (const Mode& root : roots) m.roots.push_back(id_of(Key{root, ""}));
  const int line_start = m.roots[0];
  // From a step begun with begun in mode, the character c: where the machine goes. At most one
  // step may be written otherwise than typed on one byte.
  auto step = [&](const Mode& mode, const std::string& begun, unsigned char c) -> Move {
    const auto differs = [](const Ended& e, const std::string& typed) {
      return std::string_view(e.written) != std::string_view(typed).substr(0, e.used);
    };
    if (c == '\n') {
      if (begun.empty()) return {line_start, -1};
      const StepOutcome o = reader.Read(begun + '\n', mode);
      if (o.verdict != Verdict::Ends || o.ended.used != begun.size()) return {};
      if (!differs(o.ended, begun)) return {line_start, -1};
      return {line_start, emission_of(begun.size(), 0, begun, o.ended)};
    }
    const std::string text = begun + static_cast<char>(c);
    const StepOutcome o = reader.Read(text, mode);
    if (o.verdict == Verdict::NeedsMore)
      return {text.size() < LongestStep ? id_of(Key{mode, text}) : 0, -1};
    if (o.verdict == Verdict::Dead) return {};
    if (o.ended.used == text.size()) {
      const int target = id_of(Key{o.ended.after, ""});
      if (!differs(o.ended, text)) return {target, -1};
      return {target, emission_of(begun.size(), 1, text, o.ended)};
    }
    if (o.ended.used != begun.size()) return {};  // the rest would be read again
    // The step ended before c, which begins the next one.
    int emission = differs(o.ended, text) ? emission_of(begun.size(), 0, begun, o.ended) : -1;
    const std::string first(1, static_cast<char>(c));
    const StepOutcome next = reader.Read(first, o.ended.after);
    if (next.verdict == Verdict::NeedsMore) return {id_of(Key{o.ended.after, first}), emission};
    if (next.verdict != Verdict::Ends || next.ended.used != 1) return {};
    if (differs(next.ended, first)) {
      if (emission != -1) return {};
      emission = emission_of(0, 1, first, next.ended);
    }
    return {id_of(Key{next.ended.after, ""}), emission};
  };
  for (std::size_t s = 1; s < keys.size(); ++s) {
    const auto [mode, begun] = keys[s];
    for (int k = 0; k < classes; ++k) {
      Move move = step(mode, begun, sample[static_cast<std::size_t>(k)]);
      if (move.emission == -2) move = Move{};  // a text the machine does not write
      m.next[s][static_cast<std::size_t>(k)] = move;
    }
  }
  std::fprintf(stderr, "make_latin_transducer: %zu states found, %d byte classes, %zu texts\n",
               keys.size(), classes, m.emissions.size());
  return m;
}

struct VectorHash {
  std::size_t operator()(const std::vector<int>& v) const {
    std::size_t h = v.size();
    for (const int x : v) h = h * 1000003 ^ static_cast<std::size_t>(x + 2);
    return h;
  }
};

// Merges the states that no text tells apart (Moore's refinement: by what each byte writes and
// where it leads), the dead state staying 0.
Machine Minimise(const Machine& m) {
  const std::size_t n = m.next.size();
  std::vector<int> block(n, 1);
  block[0] = 0;
  int blocks = 2;
  for (;;) {
    std::unordered_map<std::vector<int>, int, VectorHash> signatures;
    signatures.reserve(2 * n);
    std::vector<int> refined(n, 0);
    signatures.emplace(std::vector<int>{0}, 0);  // the dead state keeps block 0
    for (std::size_t s = 1; s < n; ++s) {
      std::vector<int> signature{block[s], 1};
      for (const Move& move : m.next[s]) {
        signature.push_back(block[static_cast<std::size_t>(move.target)]);
        signature.push_back(move.emission);
      }
      refined[s] = signatures.emplace(signature, static_cast<int>(signatures.size())).first->second;
    }
    const int count = static_cast<int>(signatures.size());
    block = refined;
    if (count == blocks) break;
    blocks = count;
  }
  Machine out;
  out.byte_class = m.byte_class;
  out.classes = m.classes;
  out.emissions = m.emissions;
  out.next.assign(static_cast<std::size_t>(blocks),
                  std::vector<Move>(static_cast<std::size_t>(m.classes)));
  for (std::size_t s = 0; s < n; ++s) {
    for (int k = 0; k < m.classes; ++k) {
      const Move& move = m.next[s][static_cast<std::size_t>(k)];
      out.next[static_cast<std::size_t>(block[s])][static_cast<std::size_t>(k)] =
          Move{block[static_cast<std::size_t>(move.target)], move.emission};
    }
  }
  for (int root : m.roots) out.roots.push_back(block[static_cast<std::size_t>(root)]);
  return out;
}

// Merges the byte classes that every state answers alike.
Machine MergeColumns(const Machine& m) {
  std::map<std::vector<Move>, int> columns;
  std::vector<int> column_of(static_cast<std::size_t>(m.classes));
  for (int k = 0; k < m.classes; ++k) {
    std::vector<Move> column;
    for (const auto& row : m.next) column.push_back(row[static_cast<std::size_t>(k)]);
    column_of[static_cast<std::size_t>(k)] =
        columns.emplace(column, static_cast<int>(columns.size())).first->second;
  }
  Machine out = m;
  out.classes = static_cast<int>(columns.size());
  for (auto& c : out.byte_class) c = static_cast<std::uint8_t>(column_of[c]);
  for (std::size_t s = 0; s < m.next.size(); ++s) {
    out.next[s].assign(static_cast<std::size_t>(out.classes), Move{});
    for (int k = 0; k < m.classes; ++k)
      out.next[s][static_cast<std::size_t>(column_of[static_cast<std::size_t>(k)])] =
          m.next[s][static_cast<std::size_t>(k)];
  }
  return out;
}

void Print(const Machine& m) {
  const std::size_t states = m.next.size();
  const std::size_t width = static_cast<std::size_t>(m.classes);
  // What is written, and where the machine goes after: one record for each that occurs.
  std::map<std::pair<int, int>, std::size_t> records;
  std::vector<std::pair<int, int>> record_list;
  std::size_t longest = 0;
  for (const auto& row : m.next) {
    for (const Move& move : row) {
      if (move.emission < 0) continue;
      const auto key = std::make_pair(move.emission, move.target);
      if (records.emplace(key, record_list.size()).second) record_list.push_back(key);
      longest = std::max(longest, m.emissions[static_cast<std::size_t>(move.emission)].text.size());
    }
  }
  const std::size_t FirstWritten = states * width;
  if (FirstWritten + record_list.size() > 65536 || longest > 2) {
    std::fprintf(stderr,
                 "make_latin_transducer: %zu states of %zu columns and %zu texts do not fit\n",
                 states, width, record_list.size());
    std::exit(1);
  }
  std::printf(
      "// Made by tools/make_latin_transducer from the reader's index and the writer's tables: do "
      "not\n"
      "// edit. What the states are is said there.\n"
      "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <cstdint>\n\n"
      "namespace sulam::latin_transducer {\n\n");
  std::printf("inline constexpr std::size_t ClassCount = %zu;\n", width);
  std::printf("inline constexpr std::size_t StateCount = %zu;\n", states);
  std::printf(
      "// A state is the offset of its row in Next; row 0 is the dead state. An entry of Next "
      "from\n"
      "// FirstWritten on is a step written otherwise than typed: Written[entry - "
      "FirstWritten].\n");
  std::printf("inline constexpr std::uint16_t FirstWritten = %zu;\n", FirstWritten);
  std::printf("inline constexpr std::uint16_t LineStart = %zu;\n\n",
              static_cast<std::size_t>(m.roots[0]) * width);
  std::printf(
      "// A step written otherwise: the back characters before the byte read, and that byte too\n"
      "// where take is 1. Its first drop characters are left out and text written in their "
      "place;\n"
      "// then the machine is in state next.\n"
      "// The writer's state after the step is after: the key of its last pair, and the bracket\n"
      "// modes at bits 8 (the writer's) and 9 (the reader's).\n"
      "struct alignas(8) WrittenStep {\n  char text[2];\n  std::uint8_t length;\n  std::uint8_t "
      "back;\n"
      "  std::uint8_t take;\n  std::uint8_t drop;\n  std::uint16_t next;\n  std::uint16_t "
      "after;\n};\n\n");
  std::printf("// clang-format off\ninline constexpr std::array<std::uint8_t, 256> ByteClass = {");
  for (std::size_t b = 0; b < 256; ++b)
    std::printf("%s%u,", b % 16 == 0 ? "\n    " : " ", m.byte_class[b]);
  std::printf(
      "\n};\n\n// The rows, then as many zeros as there are entries of Written and a row: an entry "
      "of a\n"
      "// step written otherwise, read as a state, leads to the dead state, so that the machine "
      "can\n"
      "// walk a few bytes before it asks whether it stopped.\n"
      "inline constexpr std::size_t WrittenCount = %zu;\n"
      "inline constexpr std::array<std::uint16_t, StateCount * ClassCount + WrittenCount + "
      "ClassCount> "
      "Next = {",
      record_list.size());
  for (std::size_t s = 0; s < states; ++s) {
    for (std::size_t k = 0; k < width; ++k) {
      const Move& move = m.next[s][k];
      const std::size_t entry = move.emission < 0
                                    ? static_cast<std::size_t>(move.target) * width
                                    : FirstWritten + records.at({move.emission, move.target});
      std::printf("%s%zu,", k % 12 == 0 ? "\n    " : " ", entry);
    }
  }
  std::printf("\n};\n\ninline constexpr std::array<WrittenStep, WrittenCount> Written = {{");
  for (const auto& [emission, target] : record_list) {
    const Emission& e = m.emissions[static_cast<std::size_t>(emission)];
    std::printf("\n    {\"");
    for (const char c : e.text) std::printf(c == '"' || c == '\\' ? "\\%c" : "%c", c);
    std::printf(
        "\", %zu, %zu, %zu, %zu, %zu, %u},", e.text.size(), e.back, e.take, e.drop,
        static_cast<std::size_t>(target) * width,
        unsigned{e.after.previous} | unsigned{e.after.writer} << 8 | unsigned{e.after.reader} << 9);
  }
  std::printf(
      "\n}};\n\n// Where the machine begins between two steps: by the writer's key of the pair "
      "before, its\n"
      "// bracket mode and the reader's, at 4 key + 2 writer + reader.\n");
  std::printf("inline constexpr std::array<std::uint16_t, %zu> Between = {", m.roots.size() - 1);
  for (std::size_t k = 1; k < m.roots.size(); ++k)
    std::printf("%s%zu,", (k - 1) % 12 == 0 ? "\n    " : " ",
                static_cast<std::size_t>(m.roots[k]) * width);
  std::printf("\n};\n// clang-format on\n\n}  // namespace sulam::latin_transducer\n");
}

}  // namespace

int main() {
  const StepReader reader;
  int classes = 0;
  const std::vector<std::uint8_t> byte_class = ByteClasses(ReaderIndex(), classes);
  // Roots: the line's start, then every state of the writer and the reader between steps, where
  // the rewriting hands back to the machine.
  std::vector<Mode> roots{Mode{}};
  for (std::size_t previous = 0; previous < Keys.previous_count; ++previous) {
    for (std::uint8_t writer = 0; writer < 2; ++writer) {
      for (std::uint8_t reader = 0; reader < 2; ++reader)
        roots.push_back(Mode{SameDecisions[previous], writer, reader});
    }
  }
  const Machine found = Explore(reader, byte_class, classes, roots);
  const Machine merged = MergeColumns(Minimise(found));
  std::fprintf(stderr, "make_latin_transducer: %zu states, %d byte classes after merging\n",
               merged.next.size(), merged.classes);
  Print(merged);
  return 0;
}
