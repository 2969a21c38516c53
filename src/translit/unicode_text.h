// CodeText to and from Unicode Arabic text (UTF-8, logical order), for pasting into other programs
// and for reading what others paste.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "translit/codetext.h"

namespace sulam {

// How letters and marks that Qur'anic text writes in its own way come out.
enum class UnicodeStyle : std::uint8_t {
  Naskh,    // the ordinary spelling: SUKUN, a wasla as ALEF, the open tanwin as the ordinary one
  Quranic,  // as the Uthmani editions write it: U+06E1 for sukun, U+0671, U+08F0-U+08F2
};

// The two ways the Uthmani editions are shared. The transliteration has one spelling for the sukun
// and one for the round zero that marks a letter not read; the conventions write them apart.
//   A: U+06E1 is the sukun, U+0652 the round zero; the open tanwin is U+08F0, U+065E, U+08F2.
//   B: U+0652 is the sukun, U+06DF the round zero; the open tanwin as the ordinary one.
// Both write the wasla as U+0671. None: the Naskh spelling (SUKUN, U+06DF, a wasla as ALEF). In
// reading, None leaves the choice to each line (see UnicodeToCodes).
enum class QuranicConvention : std::uint8_t { None, A, B };

// The digits numbers are written in: U+0660.., U+0030.. or U+06F0.. (with European digits the
// separators inside a number are the full stop and the comma, else U+066B and U+066C).
enum class DigitSet : std::uint8_t { ArabicIndic, European, Persian };

// How much of the vocalisation is written. Light: no sukun, neither on a long vowel's letter nor on
// a letter with nothing typed after it; None: letters only (no vowel, shadda, tanwin, maddah or
// further mark; a hamza stays, being part of its letter).
enum class Vocalisation : std::uint8_t { Full, Light, None };

struct UnicodeOptions {
  QuranicConvention quranic{};
  DigitSet digits{};
  Vocalisation marks{};
};

// Each letter is its Arabic letter followed by its marks (shadda, then the mark code's characters,
// then maddah); each sign is its character; digit runs come out in the order they were typed.
// Pairs that no table knows (letter codes past the table, sign codes that write nothing) write
// nothing.
std::string CodesToUnicodeWith(CodeView codes, const UnicodeOptions& options);
// Naskh is UnicodeOptions{}, Quranic convention A.
std::string CodesToUnicodeAs(CodeView codes, UnicodeStyle style);
// The Naskh spelling, and the Qur'anic one (convention A).
std::string CodesToUnicode(CodeView codes);
std::string CodesToQuranicUnicode(CodeView codes);
// The same, appended to out; and many lines, each as written alone and followed by "\n": line k's
// codes run from line_ends[k - 1] (0 for the first) to line_ends[k], in bytes.
void AppendCodesToUnicodeWith(CodeView codes, const UnicodeOptions& options, std::string& out);
void AppendCodeLinesToUnicodeWith(CodeView codes, std::span<const std::size_t> line_ends,
                                  const UnicodeOptions& options, std::string& out);
// The same as CodesToUnicodeWith, pair by pair as the rules have it from a copy of the codes with
// the numbers turned back, without the table of what each pair writes; for tests that the two
// agree.
std::string CodesToUnicodeStepByStep(CodeView codes, const UnicodeOptions& options);

// A character that the reader could not read, or a byte that is not well-formed UTF-8.
struct DroppedCharacter {
  char32_t value;  // the character, or the byte
  bool invalid_byte;
  std::size_t column;  // from 1, counting characters (and each invalid byte as one)
};

// How many dropped characters a reading names one by one; the counts go on beyond.
inline constexpr std::size_t DropsNamed = 20;

// A letter is held open until its last further mark is read: MaxFurtherMarksOfALetter
// (codetext.h) keeps the memory of a reading in pieces bounded whatever the text.

struct UnicodeReading {
  CodeText codes;
  std::size_t dropped_characters = 0;         // well-formed characters with no letter, mark or sign
  std::size_t invalid_bytes = 0;              // bytes that are not part of well-formed UTF-8
  std::size_t invisible_marks = 0;            // direction marks and joiners: dropped, not named
  std::vector<DroppedCharacter> first_drops;  // the first DropsNamed of both, in text order
};

// Reads any byte string and never fails. Presentation forms count as the letters they show; the
// marks after a letter are read in canonical order (stably by combining class, as NFC orders
// them), so that every canonically equal spelling reads alike; a combining mark goes on the letter
// before it, or, where there is none that can take it, on the carrier alif, as the Latin reader
// does; a dropped character between a letter and its marks leaves them on the letter; digit runs
// are reversed into the order the picture draws.
//
// U+06E1 is a sukun and U+06DF the round zero. U+0652 is the round zero under convention A and a
// sukun under B; with None each line decides: in a line that has U+06E1 anywhere it is the round
// zero (A), else a sukun (B), but on an alif it is the round zero. The Naskh spelling writes the
// sukun as U+0652 and the round zero as U+06DF, as B does: B reads it back exactly.
UnicodeReading UnicodeToCodes(std::string_view utf8,
                              QuranicConvention convention = QuranicConvention::None);
// The same, appended to reading.codes, its counts added to reading's and its dropped characters
// named after those named already (DropsNamed in all): for reading many lines into one buffer.
// The text is read alone, as UnicodeToCodes reads it; columns count from its start.
void AppendUnicodeToCodes(std::string_view utf8, QuranicConvention convention,
                          UnicodeReading& reading);
// The same as UnicodeToCodes, every character by the general rules, without the quick step that
// reads plain letters and their commonest marks; for tests that the two agree.
UnicodeReading UnicodeToCodesStepByStep(std::string_view utf8,
                                        QuranicConvention convention = QuranicConvention::None);

// How many marks of one letter are put in canonical order together; a letter with more has them
// ordered in groups of this many (no text writes that many on one letter: past
// MaxFurtherMarksOfALetter they are dropped). The first MarksHeldAtHand need no memory of their
// own.
inline constexpr std::size_t MarksOrderedTogether = MaxFurtherMarksOfALetter + 64;
inline constexpr std::size_t MarksHeldAtHand = 32;

// Reads a text too long to hold in pieces, with the codes and counts of UnicodeToCodes of the
// whole text. Under QuranicConvention::None a line decides U+0652 from what the pieces read so far
// show of it: each piece is searched for U+06E1 to the line's end or the piece's, and a U+06E1 in
// a later piece of the same line counts from that piece on.
class UnicodePieceReader {
 public:
  explicit UnicodePieceReader(QuranicConvention convention = QuranicConvention::None)
      : convention_(convention) {}
  // Reads the piece but for its last three bytes, which may begin a character that the next
  // piece ends; returns how many bytes it read. The next piece must begin with the rest.
  std::size_t Read(std::string_view piece);
  // Reads the last piece, to the end of the text.
  void End(std::string_view piece);
  // Hands over the codes that nothing later can change (all of them after End), digit runs in
  // drawing order, and forgets them. The counts stay.
  CodeText TakeSettled();
  const UnicodeReading& Counts() const { return reading_; }

  struct OpenLetter {
    std::uint8_t letter = 0;  // 0: no letter is open, a mark now needs the carrier
    std::uint8_t vowel = 0;   // mark code 1..12 of a one-character mark, 0 none
    std::uint8_t meem = 0;  // the small meem read with the letter: 0, or its further-mark sign code
    bool doubled = false;
    bool tilde = false;
    bool hamza_joined = false;
    bool open_tanwin = false;
    std::string attached;     // sign codes of the further marks, in the order read
    std::size_t meem_at = 0;  // where the meem stands among them, if it is not part of the mark
  };

  // The marks read since the last character of class 0, not yet put in order, with their columns.
  struct PendingMark {
    char32_t mark;
    std::uint32_t role;  // what the reader takes the mark for (its own encoding)
    std::size_t column;
    std::uint8_t combining_class;
  };
  struct LineState {
    bool convention_a = false;  // U+0652 is the round zero on this line
  };

 private:
  UnicodeReading reading_;
  OpenLetter open_;
  std::array<PendingMark, MarksHeldAtHand> pending_{};
  std::size_t pending_count_ = 0;
  std::vector<PendingMark> spill_;  // the marks of a letter that has more than MarksHeldAtHand
  LineState line_;
  QuranicConvention convention_;
  std::size_t column_ = 0;  // of the last character read, for the dropped ones
  bool ended_ = false;
};

}  // namespace sulam
