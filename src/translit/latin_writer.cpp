#include "translit/latin_writer.h"

#include <cstring>

#include "translit/search_index.h"
#include "translit/tables.h"

namespace sulam {
namespace {

// Empty until PrepareCharSets has run; read-only afterwards.
TCharSet letter_end_chars{};
TCharSet mark_start_chars{};

// The longest piece a letter pair can write: "_", a bracket, the letter twice, a two-character
// mark and "~".
constexpr std::size_t MaxLetterPiece = 9;

struct Piece {
  char chars[MaxLetterPiece + 1];
  std::size_t size = 0;

  void Add(char c) { chars[size++] = c; }
  void Add(const TSpelling& s) {
    for (std::size_t k = 0; k < s.size(); ++k) chars[size++] = s.chars[k];
  }
  char First() const { return size > 0 ? chars[0] : '\0'; }
};

struct LetterPair {
  std::uint8_t letter;
  std::uint8_t field;
  std::uint8_t Mark() const { return field & MarkCodeMask; }
  bool Doubled() const { return (field & DoubledBit) != 0; }
  bool Tilde() const { return (field & TildeBit) != 0; }
};

struct WriterState {
  const TSearchIndex& index;
  char* out;    // next free byte
  char* begin;  // start of what this call writes
  bool bracket_mode = false;
  bool has_previous_letter = false;  // pair i-1 is a letter pair
  LetterPair previous{};

  char LastOut() const { return out > begin ? out[-1] : '\0'; }
  void Write(const char* chars, std::size_t n) {
    std::memcpy(out, chars, n);
    out += n;
  }
};

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// The long vowel that pair p ends when it follows previous: p's piece is then only the vowel's
// second character, since the previous piece ends with its first. A doubled or vowelled
// lengthening letter is no long vowel: the reader never makes one.
const TLongVowel* LongVowelEndedBy(const WriterState& s, LetterPair p) {
  if (!s.has_previous_letter || p.Doubled()) return nullptr;
  for (const TLongVowel& vowel : LongVowels) {
    if ((s.previous.field & ~DoubledBit) == vowel.VowelMark && p.letter == vowel.NextLetter &&
        p.Mark() == vowel.NextMark) {
      return &vowel;
    }
  }
  return nullptr;
}

// "[" in front of the first letter without a mark, "]" in front of the next letter with one.
void SwitchBrackets(WriterState& s, LetterPair p, Piece& piece) {
  if (p.letter == Tatweel) return;  // always field 0, and says nothing about brackets
  if (p.Mark() == 0 && !s.bracket_mode) {
    s.bracket_mode = true;
    piece.Add('[');
  } else if (p.Mark() != 0 && s.bracket_mode) {
    s.bracket_mode = false;
    piece.Add(']');
  }
}

// The reader puts a vowel or tilde that follows no letter on the carrier alif, so the carrier's
// own spelling can go when a vowel or tilde is written in its place. Only a plain carrier:
// letter 7, a doubled alif and the bare "@" (exactly mark 8) must spell themselves out.
bool CarrierLeftOut(const WriterState& s, LetterPair p) {
  return p.letter == Alif && !s.bracket_mode && p.field != DefaultMark && !p.Doubled();
}

bool LastAndFirstSpell(const WriterState& s, SpellingList list, char last, char first) {
  return s.index.FindTwo(list, Byte(last), Byte(first)) >= 0;
}

// Whether the reader would join the piece to what is already written and read something else.
bool NeedsSeparator(const WriterState& s, LetterPair p, const Piece& piece) {
  if (!s.has_previous_letter || piece.size == 0) return false;
  const char first = piece.First();
  if (first == '[' || first == ']') return false;  // a bracket separates already
  const char last = s.LastOut();
  const LetterPair prev = s.previous;
  const TSpelling& own = LatinLetters[p.letter];
  const TSpelling& prev_own = LatinLetters[prev.letter];

  // Rule 6: a tilde would go on the previous letter.
  if (first == '~' && prev.letter != Tatweel && !prev.Tilde()) return true;

  if (prev.Mark() == 0 || prev.Mark() == DefaultMark) {
    // Rule 1: the reader would double the previous letter.
    if (prev.letter == p.letter) return true;
    // Rule 2: the same, through the first character of a two-character spelling.
    if (prev_own.size() == 1 && prev_own.chars[0] == own.chars[0]) return true;
    // Rule 3: a mark would go on the previous letter.
    if (letter_end_chars[Byte(last)] && mark_start_chars[Byte(first)]) return true;
    // Rule 4: the two would read as one two-character letter.
    const bool joinable = own.size() == 1 || (prev_own.size() == 1 && !prev.Doubled());
    if (joinable && LastAndFirstSpell(s, SpellingList::Letters, last, first)) return true;
    return false;
  }
  // Rule 5: the two would read as a long vowel or a two-character mark.
  return !s.bracket_mode && (LastAndFirstSpell(s, SpellingList::LongVowels, last, first) ||
                             LastAndFirstSpell(s, SpellingList::Marks, last, first));
}

void WriteLetterPair(WriterState& s, LetterPair p) {
  Piece piece;
  bool long_vowel = false;
  if (const TLongVowel* vowel = LongVowelEndedBy(s, p)) {
    piece.Add(vowel->Spelling.chars[1]);
    long_vowel = true;
  } else {
    SwitchBrackets(s, p, piece);
    if (!CarrierLeftOut(s, p)) piece.Add(LatinLetters[p.letter]);
    if (p.Doubled()) piece.Add(LatinLetters[p.letter]);
    piece.Add(LatinMarks[p.Mark()]);
  }
  if (p.Tilde()) piece.Add('~');
  if (!long_vowel && NeedsSeparator(s, p, piece)) *s.out++ = '_';
  s.Write(piece.chars, piece.size);
  s.has_previous_letter = true;
  s.previous = p;
}

bool IsRunSign(CodePair p) {
  return IsSignPair(p) && (IsDigitSign(FieldOf(p)) || FieldOf(p) == CommaSign);
}

// The reader stored the run reversed; writing it from its last pair to its first restores the
// order in which it was typed. The run is written whole, however long.
std::size_t WriteDigitRun(WriterState& s, CodeView codes, std::size_t i, std::size_t pairs) {
  std::size_t end = i;
  while (end < pairs && IsRunSign(PairAt(codes, end))) ++end;
  for (std::size_t k = end; k > i; --k) *s.out++ = LatinSigns[FieldOf(PairAt(codes, k - 1))].chars[0];
  return end;
}

void WriteSign(WriterState& s, std::uint8_t sign) {
  if (sign <= LastSignCode) s.Write(LatinSigns[sign].chars, LatinSigns[sign].size());
}

}  // namespace

void PrepareCharSets() {
  letter_end_chars.fill(false);
  mark_start_chars.fill(false);
  for (int code = 1; code <= LastLetterCode; ++code) letter_end_chars[Byte(LatinLetters[code].last())] = true;
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (!LatinMarks[code].empty()) mark_start_chars[Byte(LatinMarks[code].first())] = true;
  }
}

const TCharSet& LetterEndChars() { return letter_end_chars; }
const TCharSet& MarkStartChars() { return mark_start_chars; }

void AppendCodesToLatin(CodeView codes, std::string& out) {
  const std::size_t old_size = out.size();
  const std::size_t pairs = PairCount(codes);
  // A digit run writes one character per pair, a sign at most two, a letter at most
  // MaxLetterPiece plus its separator.
  out.resize(old_size + pairs * (MaxLetterPiece + 1));
  WriterState s{SearchIndex(), out.data() + old_size, out.data() + old_size};

  std::size_t i = 0;
  while (i < pairs) {
    const CodePair pair = PairAt(codes, i);
    const std::uint8_t letter = LetterCodeOf(pair);
    if (letter == SignLetter) {
      s.has_previous_letter = false;
      if (IsDigitSign(FieldOf(pair))) {
        i = WriteDigitRun(s, codes, i, pairs);
        continue;
      }
      WriteSign(s, FieldOf(pair));
    } else if (letter <= LastLetterCode && IsLetterByte(pair.letter_byte)) {
      WriteLetterPair(s, {letter, FieldOf(pair)});
    } else {
      s.has_previous_letter = false;  // no code of ours: nothing to write
    }
    ++i;
  }
  out.resize(static_cast<std::size_t>(s.out - out.data()));
}

std::string CodesToLatin(CodeView codes) {
  std::string latin;
  AppendCodesToLatin(codes, latin);
  return latin;
}

}  // namespace sulam
