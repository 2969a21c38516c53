// What the input method does with each key, without the input-method framework: the Latin typed
// since the last commit is the preedit, shown as Arabic (or as typed), and committed as Unicode in
// pieces that, put together, read exactly as the whole text typed.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "translit/codetext.h"

namespace sulam::ime {

enum class KeyKind {
  Character,  // printable ASCII, space included: Latin to read
  Backspace,
  Escape,
  Return,
  Tab,
  Modifier,  // Shift, Ctrl, Alt and the like pressed on their own
  Other,     // anything else: arrows, function keys, characters beyond ASCII
};

struct Key {
  KeyKind kind = KeyKind::Other;
  char character = 0;         // for KeyKind::Character
  bool with_command = false;  // Ctrl, Alt or Super held: a shortcut for the program
};

struct KeyOutcome {
  std::string commit;    // Unicode to commit before anything else happens
  bool consumed = true;  // false: the key goes on to the program after the commit
  bool preedit_changed = false;
};

// Writes letter codes as Unicode; CodesToUnicode unless a caller chooses another writer.
using UnicodeWriter = std::string (*)(CodeView codes);

class WordComposer {
 public:
  explicit WordComposer(UnicodeWriter writer = nullptr);

  KeyOutcome Press(const Key& key);

  // Focus out, reset and switching the engine off: the preedit is committed, never lost.
  std::string CommitPreedit();

  // What the preedit shows: the Arabic of the Latin typed since the last commit, or that Latin
  // itself when Latin preedit is on.
  const std::string& Preedit() const { return preedit_; }
  const std::string& Latin() const { return latin_; }
  std::size_t CursorInCharacters() const;

  void SetLatinPreedit(bool on);
  bool LatinPreedit() const { return latin_preedit_; }
  // Only the writer changes; what has been committed stays as it was.
  void SetWriter(UnicodeWriter writer);

  // Beyond this many typed characters the preedit is committed at the next word end even where
  // what follows could still change its reading, so that an unclosed bracket never keeps a whole
  // page in the preedit.
  static constexpr std::size_t LongestPreedit = 1000;

 private:
  std::string Write(std::string_view latin) const;
  bool EndsWord(char c) const;
  bool ReadsApartFromWhatFollows(std::string_view latin) const;
  KeyOutcome TypeCharacter(char c);
  std::string TakeAll();
  void RedrawPreedit();

  UnicodeWriter writer_;
  std::array<bool, 128> word_end_{};
  std::string latin_;
  std::string preedit_;
  bool latin_preedit_ = false;
};

}  // namespace sulam::ime
