// What the input method does with each key, without the input-method framework: the Latin typed
// since the last commit is the preedit, shown as Arabic (or as typed), and committed as Unicode in
// pieces that, put together, read exactly as the whole text typed.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "translit/codetext.h"
#include "translit/unicode_text.h"

namespace sulam::ime {

enum class KeyKind {
  Character,  // printable ASCII, space included: Latin to read
  Backspace,
  Escape,
  Return,
  Tab,
  Modifier,  // Shift, Ctrl, Alt and the like pressed on their own
  Left,      // move inside the open word's Latin
  Right,
  CodePointEntry,  // Ctrl+Shift+U: the program's own code-point entry starts
  LatinCommit,     // the key chosen to commit the open word as typed, in Latin
  Other,           // anything else: function keys, characters beyond ASCII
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

class WordComposer {
 public:
  explicit WordComposer(const UnicodeOptions& options = {});

  KeyOutcome Press(const Key& key);

  // Focus out, reset and switching the engine off: the preedit is committed, never lost.
  std::string CommitPreedit();

  // What the preedit shows: the Arabic of the Latin typed since the last commit, or that Latin
  // itself when Latin preedit is on. Typed characters at its end that change nothing in the
  // Arabic (yet) follow it as typed, so that what the engine holds is never invisible.
  const std::string& Preedit() const { return preedit_; }
  const std::string& Latin() const { return latin_; }
  std::size_t CursorInCharacters() const { return cursor_in_preedit_; }
  std::size_t PreeditCharacters() const;
  // How many characters at the preedit's end are such held Latin.
  std::size_t HeldCharacters() const { return held_; }

  // The Unicode of the last word committed while typing, while the cursor may still stand right
  // after it; empty once anything else happened.
  const std::string& LastCommit() const { return last_commit_; }
  // Takes that word back into the preedit as the Latin it was typed as (the caller has deleted
  // its Unicode from the program's text). False when there is none or a word is open.
  bool Reopen();
  // The cursor moved or the text changed where the engine cannot see it.
  void ForgetLastCommit();

  void SetLatinPreedit(bool on);
  bool LatinPreedit() const { return latin_preedit_; }
  // Only the writing changes; what has been committed stays as it was.
  void SetOptions(const UnicodeOptions& options);
  const UnicodeOptions& Options() const { return options_; }

  // Beyond this many typed characters the preedit is committed at the next word end even where
  // what follows could still change its reading, so that an unclosed bracket never keeps a whole
  // page in the preedit.
  static constexpr std::size_t LongestPreedit = 1000;

 private:
  std::string Write(std::string_view latin) const;
  bool EndsWord(char c) const;
  bool ReadsApartFromWhatFollows(std::string_view latin) const;
  KeyOutcome TypeCharacter(char c);
  KeyOutcome PassOn();
  KeyOutcome EnterCodePoint(const Key& key);
  std::string TakeAll();
  void RedrawPreedit();

  UnicodeOptions options_;
  std::array<bool, 128> word_end_{};
  std::string latin_;
  std::size_t cursor_ = 0;  // in latin_, which is ASCII
  std::string preedit_;
  std::size_t cursor_in_preedit_ = 0;
  std::size_t held_ = 0;
  std::string last_commit_, last_commit_latin_;
  bool latin_preedit_ = false;
  bool code_point_entry_ = false;
};

}  // namespace sulam::ime
