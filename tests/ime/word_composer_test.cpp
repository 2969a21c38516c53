// The input method's key handling, without IBus: keys in, commits and preedits out.
#include "ime/word_composer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "translit/latin_reader.h"
#include "translit/unicode_text.h"

namespace {

using sulam::ime::Key;
using sulam::ime::KeyKind;
using sulam::ime::KeyOutcome;
using sulam::ime::WordComposer;

// What `sulam unicode` writes for a line.
std::string Unicode(std::string_view latin) {
  return sulam::CodesToUnicode(sulam::LatinToCodes(latin));
}

// Keys written as a string: printable ASCII is typed, and a few control characters stand for the
// other keys.
constexpr char BackspaceKey = '\b', EscapeKey = '\x1b', ReturnKey = '\n', TabKey = '\t';
constexpr char CtrlKey = '\x01';   // Ctrl+c
constexpr char FocusOut = '\x02';  // not a key: the program loses the focus
constexpr char ShiftKey = '\x03';

Key KeyFor(char c) {
  switch (c) {
    case BackspaceKey:
      return {.kind = KeyKind::Backspace};
    case EscapeKey:
      return {.kind = KeyKind::Escape};
    case ReturnKey:
      return {.kind = KeyKind::Return};
    case TabKey:
      return {.kind = KeyKind::Tab};
    case CtrlKey:
      return {.kind = KeyKind::Character, .character = 'c', .with_command = true};
    case ShiftKey:
      return {.kind = KeyKind::Modifier};
    default:
      return {.kind = KeyKind::Character, .character = c};
  }
}

struct Typing {
  std::vector<std::string> commits;
  std::string passed;  // the keys that went on to the program
};

Typing Type(WordComposer& composer, std::string_view keys) {
  Typing typing;
  for (char c : keys) {
    if (c == FocusOut) {
      if (std::string unicode = composer.CommitPreedit(); !unicode.empty())
        typing.commits.push_back(unicode);
      continue;
    }
    const KeyOutcome outcome = composer.Press(KeyFor(c));
    if (!outcome.commit.empty()) typing.commits.push_back(outcome.commit);
    if (!outcome.consumed) typing.passed.push_back(c);
    EXPECT_EQ(composer.Preedit(), Unicode(composer.Latin()))
        << "after key " << int(c) << " of " << keys;
  }
  return typing;
}

struct Case {
  const char* keys;
  std::vector<std::string> commits;  // Latin; committed as its Unicode
  const char* latin_left;            // what the preedit still holds
  const char* passed = "";
};

TEST(WordComposer, CommitsWordsWhereNothingTypedLaterCanChangeThem) {
  const std::vector<Case> cases = {
      {"bismi", {}, "bismi"},
      {"bismi [@l]llaAHi ", {"bismi ", "[@l]llaAHi "}, ""},
      {"kitaabun.", {"kitaabun."}, ""},
      {"ba?ba!ba;ba:ba-ba+ba/ba=ba\"(ba){ba}",
       {"ba?", "ba!", "ba;", "ba:", "ba-", "ba+", "ba/", "ba=", "ba\"", "(", "ba)", "{", "ba}"},
       ""},
      // Not word ends: the multiplication sign, which is a letter key, and what joins letters.
      {"bxb^M#b~_b@`", {}, "bxb^M#b~_b@`"},
      // A space inside brackets leaves the vowels after it unread: the bracket is one piece.
      {"[bism allah] ", {"[bism allah] "}, ""},
      {"[ba ", {}, "[ba "},
      // A comma or period after a digit may stand inside a number typed on after it, so the word
      // waits for the next key.
      {"qaala,", {"qaala,"}, ""},
      {"12,", {}, "12,"},
      {"12, ", {"12, "}, ""},
      {"12,345 1.5 ", {"12,345 ", "1.5 "}, ""},
      {"bii\b\b", {}, "b"},
      {"ba\x1b", {}, ""},
      {"ba\n", {"ba"}, "", "\n"},
      {"ba\t", {"ba"}, "", "\t"},
      {"ba\x01", {"ba"}, "", "\x01"},
      {"b\x03", {}, "b", "\x03"},
      // With no preedit these keys belong to the program.
      {"\b\x1b\n", {}, "", "\b\x1b\n"},
      // Committing by force ends the word: what is typed next is read afresh, so "b" after "b" is
      // no doubling and "a" after "b" goes on an alif.
      {"b\x02"
       "b ",
       {"b", "b "},
       ""},
      {"b\x02"
       "a ",
       {"b", "a "},
       ""},
      {"[b\x02"
       "a] ",
       {"[b", "a] "},
       ""},
  };
  for (const Case& c : cases) {
    WordComposer composer;
    const Typing typing = Type(composer, c.keys);
    std::vector<std::string> expected;
    for (const std::string& latin : c.commits) expected.push_back(Unicode(latin));
    EXPECT_EQ(typing.commits, expected) << c.keys;
    EXPECT_EQ(composer.Latin(), c.latin_left) << c.keys;
    EXPECT_EQ(typing.passed, c.passed) << c.keys;
  }
}

TEST(WordComposer, PreeditIsTheWordsArabicWithTheCursorAtItsEnd) {
  WordComposer composer;
  Type(composer, "rra");
  EXPECT_EQ(composer.Preedit(), "\u0631\u0651\u064E");
  EXPECT_EQ(composer.CursorInCharacters(), 3u);

  // The Qur'anic writer redraws the open word: SUKUN becomes U+06E1.
  Type(composer, "b");
  composer.SetWriter(&sulam::CodesToQuranicUnicode);
  EXPECT_EQ(composer.Preedit(), "\u0631\u0651\u064E\u0628\u06E1");
  composer.SetWriter(nullptr);
  EXPECT_EQ(composer.Preedit(), "\u0631\u0651\u064E\u0628\u0652");
  composer.Press(KeyFor('\b'));

  composer.SetLatinPreedit(true);
  EXPECT_EQ(composer.Preedit(), "rra");
  EXPECT_EQ(composer.CursorInCharacters(), 3u);
  const KeyOutcome space = composer.Press(KeyFor(' '));
  EXPECT_EQ(space.commit, "\u0631\u0651\u064E ");  // committed as Arabic all the same
  EXPECT_EQ(composer.Preedit(), "");
}

// Random typing over the characters that matter to the reader: the pieces committed, and the
// preedit committed at the end, are what `sulam unicode` writes for each line typed.
TEST(WordComposer, PiecesPutTogetherReadAsTheWholeText) {
  constexpr std::string_view alphabet = "bbhkslaaiuAN~~__[]  ,,,1122.@`#x^^^-wym*0\b\b\n";
  std::mt19937 random(17);
  for (int round = 0; round < 6000; ++round) {
    const bool quranic = round % 2 == 1;
    WordComposer composer(quranic ? &sulam::CodesToQuranicUnicode : nullptr);
    std::string keys;
    std::vector<std::string> lines(1);
    std::string committed;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      const char c = alphabet[random() % alphabet.size()];
      keys.push_back(c);
      const KeyOutcome outcome = composer.Press(KeyFor(c));
      committed += outcome.commit;
      if (c == ReturnKey) {
        lines.emplace_back();
      } else if (c == BackspaceKey) {
        if (outcome.consumed) lines.back().pop_back();
      } else {
        lines.back().push_back(c);
      }
    }
    committed += composer.CommitPreedit();
    std::string expected;
    for (const std::string& line : lines) {
      expected += quranic ? sulam::CodesToQuranicUnicode(sulam::LatinToCodes(line)) : Unicode(line);
    }
    ASSERT_EQ(committed, expected) << (quranic ? "Qur'anic, " : "") << "keys: " << keys;
  }
}

TEST(WordComposer, AnUnclosedBracketIsCommittedOnceThePreeditGrowsLong) {
  WordComposer composer;
  std::string keys = "[";
  while (keys.size() < 2 * WordComposer::LongestPreedit) keys += "ba ";
  const Typing typing = Type(composer, keys);
  ASSERT_FALSE(typing.commits.empty());
  EXPECT_LE(composer.Latin().size(), WordComposer::LongestPreedit);
}

}  // namespace
