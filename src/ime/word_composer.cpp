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

}  // namespace

WordComposer::WordComposer(UnicodeWriter writer) : writer_(writer ? writer : &CodesToUnicode) {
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
  return writer_(LatinToCodes(latin));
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

KeyOutcome WordComposer::Press(const Key& key) {
  if (key.kind == KeyKind::Modifier) return {.commit = {}, .consumed = false};
  const bool had_preedit = !latin_.empty();
  if (key.with_command) {
    return {.commit = TakeAll(), .consumed = false, .preedit_changed = had_preedit};
  }
  switch (key.kind) {
    case KeyKind::Character:
      return TypeCharacter(key.character);
    case KeyKind::Backspace:
      if (!had_preedit) return {.commit = {}, .consumed = false};
      latin_.pop_back();
      RedrawPreedit();
      return {.commit = {}, .consumed = true, .preedit_changed = true};
    case KeyKind::Escape:
      if (!had_preedit) return {.commit = {}, .consumed = false};
      latin_.clear();
      RedrawPreedit();
      return {.commit = {}, .consumed = true, .preedit_changed = true};
    default:
      // Return, Tab and every other key end the text being read: the word is committed as it
      // stands and the program gets the key, so that Return breaks the line and Tab moves on.
      return {.commit = TakeAll(), .consumed = false, .preedit_changed = had_preedit};
  }
}

KeyOutcome WordComposer::TypeCharacter(char c) {
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
    const bool had_preedit = !latin_.empty();
    return {.commit = TakeAll(), .consumed = false, .preedit_changed = had_preedit};
  }
  latin_.push_back(c);
  if (EndsWord(c) && (latin_.size() >= LongestPreedit || ReadsApartFromWhatFollows(latin_))) {
    return {.commit = TakeAll(), .consumed = true, .preedit_changed = true};
  }
  RedrawPreedit();
  return {.commit = {}, .consumed = true, .preedit_changed = true};
}

std::string WordComposer::CommitPreedit() { return TakeAll(); }

std::string WordComposer::TakeAll() {
  std::string unicode = latin_.empty() ? std::string() : Write(latin_);
  latin_.clear();
  RedrawPreedit();
  return unicode;
}

void WordComposer::RedrawPreedit() { preedit_ = latin_preedit_ ? latin_ : Write(latin_); }

std::size_t WordComposer::CursorInCharacters() const {
  return static_cast<std::size_t>(std::count_if(preedit_.begin(), preedit_.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void WordComposer::SetLatinPreedit(bool on) {
  latin_preedit_ = on;
  RedrawPreedit();
}

void WordComposer::SetWriter(UnicodeWriter writer) {
  writer_ = writer ? writer : &CodesToUnicode;
  RedrawPreedit();
}

}  // namespace sulam::ime
