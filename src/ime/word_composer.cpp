#include "ime/word_composer.h"

#include <algorithm>
#include <cctype>

#include "translit/latin_reader.h"
#include "translit/unicode_text.h"

namespace sulam::ime {
namespace {

// One text for each way the reader or the writer reaches across characters: a vowel, a second
// letter of a two-character spelling or a tilde that would join what stands before; a letter,
// which keeps no mark at all inside brackets; digits and commas, which the writer orders as one
// number. Where the Latin typed so far reads the same with each of them after it as it reads
// alone, followed by what they read alone, it is taken to be finished: what is typed later reads on
// its own. A sample, not a proof; the random-typing test and the fuzz target look for a text that
// the sample misses.
constexpr std::array<std::string_view, 6> WhatMayFollow = {"a", "h", "~", "b", "1", ",1"};

// Held characters are looked for this far back, which bounds the work a key costs.
constexpr std::size_t MostHeld = 32;

}  // namespace

WordComposer::WordComposer(const UnicodeOptions& options) : options_(options) {
  // A word ends at a space or at punctuation that reads as a sign on its own (so not at "x",
  // which is a sign but a letter key, nor at "^", "#", "@", "~", "_" or the brackets).
  for (int c = 0x20; c < 0x7F; ++c) {
    const char ch = static_cast<char>(c);
    const bool punctuation = ch == ' ' || (std::ispunct(c) != 0);
    const CodeText alone = LatinToCodes(std::string_view(&ch, 1));
    word_end_[c] = punctuation && PairCount(alone) == 1 && IsSignPair(PairAt(alone, 0));
  }
}

std::string WordComposer::Write(std::string_view latin) const {
  return CodesToUnicodeWith(LatinToCodes(latin), options_);
}

bool WordComposer::EndsWord(char c) const {
  const auto byte = static_cast<unsigned char>(c);
  return byte < word_end_.size() && word_end_[byte];
}

bool WordComposer::ReadsApartFromWhatFollows(std::string_view latin) const {
  const std::string alone = Write(latin);
  std::string joined;
  return std::all_of(WhatMayFollow.begin(), WhatMayFollow.end(), [&](std::string_view next) {
    joined.assign(latin).append(next);
    return Write(joined) == alone + Write(next);
  });
}

KeyOutcome WordComposer::PassOn() {
  const bool had_preedit = !latin_.empty();
  last_commit_.clear();
  return {.commit = TakeAll(), .consumed = false, .preedit_changed = had_preedit};
}

// The program's code-point entry reads hex digits until a space, Return or Escape ends it; they
// all go to it untouched, and any other key ends it and is read as usual.
KeyOutcome WordComposer::EnterCodePoint(const Key& key) {
  const bool hex = key.kind == KeyKind::Character && !key.with_command &&
                   std::isxdigit(static_cast<unsigned char>(key.character)) != 0;
  if (hex || key.kind == KeyKind::Backspace) return {.commit = {}, .consumed = false};
  code_point_entry_ = false;
  const bool ends = key.kind == KeyKind::Return || key.kind == KeyKind::Escape ||
                    (key.kind == KeyKind::Character && key.character == ' ');
  if (ends) return {.commit = {}, .consumed = false};
  return Press(key);
}

KeyOutcome WordComposer::Press(const Key& key) {
  if (key.kind == KeyKind::Modifier) return {.commit = {}, .consumed = false};
  if (code_point_entry_) return EnterCodePoint(key);
  const bool had_preedit = !latin_.empty();
  if (key.kind == KeyKind::CodePointEntry) {
    code_point_entry_ = true;
    return PassOn();
  }
  if (key.with_command) return PassOn();
  switch (key.kind) {
    case KeyKind::Character:
      return TypeCharacter(key.character);
    case KeyKind::Backspace:
      if (!had_preedit || cursor_ == 0) return PassOn();
      latin_.erase(--cursor_, 1);
      RedrawPreedit();
      return {.commit = {}, .consumed = true, .preedit_changed = true};
    case KeyKind::Escape:
      if (!had_preedit) return PassOn();
      latin_.clear();
      cursor_ = 0;
      RedrawPreedit();
      return {.commit = {}, .consumed = true, .preedit_changed = true};
    case KeyKind::Left:
    case KeyKind::Right: {
      // Inside the word the cursor moves through its Latin; at either end the word is committed
      // and the program moves its own cursor.
      const bool left = key.kind == KeyKind::Left;
      if (!had_preedit || (left ? cursor_ == 0 : cursor_ == latin_.size())) return PassOn();
      cursor_ = left ? cursor_ - 1 : cursor_ + 1;
      RedrawPreedit();
      return {.commit = {}, .consumed = true, .preedit_changed = true};
    }
    case KeyKind::LatinCommit: {
      if (!had_preedit) return PassOn();
      std::string latin = std::move(latin_);
      latin_.clear();
      cursor_ = 0;
      last_commit_.clear();
      RedrawPreedit();
      return {.commit = std::move(latin), .consumed = true, .preedit_changed = true};
    }
    default:
      // Return, Tab and every other key end the text being read: the word is committed as it
      // stands and the program gets the key, so that Return breaks the line and Tab moves on.
      return PassOn();
  }
}

KeyOutcome WordComposer::TypeCharacter(char c) {
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
    return PassOn();
  latin_.insert(cursor_++, 1, c);
  // A word end typed inside the word only joins it: the word is committed from its end.
  if (cursor_ == latin_.size() && EndsWord(c) &&
      (latin_.size() >= LongestPreedit || ReadsApartFromWhatFollows(latin_))) {
    std::string latin = latin_;
    std::string unicode = TakeAll();
    last_commit_ = unicode;
    last_commit_latin_ = std::move(latin);
    return {.commit = std::move(unicode), .consumed = true, .preedit_changed = true};
  }
  RedrawPreedit();
  return {.commit = {}, .consumed = true, .preedit_changed = true};
}

std::string WordComposer::CommitPreedit() {
  last_commit_.clear();
  code_point_entry_ = false;
  return TakeAll();
}

bool WordComposer::Reopen() {
  if (!latin_.empty() || last_commit_.empty()) return false;
  latin_ = std::move(last_commit_latin_);
  cursor_ = latin_.size();
  last_commit_.clear();
  last_commit_latin_.clear();
  RedrawPreedit();
  return true;
}

void WordComposer::ForgetLastCommit() {
  last_commit_.clear();
  last_commit_latin_.clear();
}

std::string WordComposer::TakeAll() {
  std::string unicode = latin_.empty() ? std::string() : Write(latin_);
  latin_.clear();
  cursor_ = 0;
  RedrawPreedit();
  return unicode;
}

namespace {

std::size_t CharacterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

void WordComposer::RedrawPreedit() {
  held_ = 0;
  if (latin_preedit_) {
    preedit_ = latin_;
    cursor_in_preedit_ = cursor_;
    return;
  }
  preedit_ = Write(latin_);
  // The typed characters at the end that write nothing yet ("e", a lone "g", "^"): shown as typed.
  std::size_t kept = latin_.size();
  while (kept > 0 && latin_.size() - kept < MostHeld &&
         Write(std::string_view(latin_).substr(0, kept - 1)) == preedit_)
    --kept;
  held_ = latin_.size() - kept;
  preedit_ += std::string_view(latin_).substr(kept);
  cursor_in_preedit_ = cursor_ == latin_.size()
                           ? CharacterCount(preedit_)
                           : CharacterCount(Write(std::string_view(latin_).substr(0, cursor_)));
}

std::size_t WordComposer::PreeditCharacters() const { return CharacterCount(preedit_); }

void WordComposer::SetLatinPreedit(bool on) {
  latin_preedit_ = on;
  RedrawPreedit();
}

void WordComposer::SetOptions(const UnicodeOptions& options) {
  options_ = options;
  RedrawPreedit();
}

}  // namespace sulam::ime
