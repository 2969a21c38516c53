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
constexpr char LeftKey = '\x04', RightKey = '\x05';
constexpr char CodePointKey = '\x06';  // Ctrl+Shift+U
constexpr char LatinKey = '\x07';      // the key that commits the word as typed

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
    case LeftKey:
      return {.kind = KeyKind::Left};
    case RightKey:
      return {.kind = KeyKind::Right};
    case CodePointKey:
      return {.kind = KeyKind::CodePointEntry};
    case LatinKey:
      return {.kind = KeyKind::LatinCommit};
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
    // The Arabic, then what it holds that writes nothing yet, as typed.
    const std::string& latin = composer.Latin();
    EXPECT_EQ(composer.Preedit(),
              Unicode(latin) + latin.substr(latin.size() - composer.HeldCharacters()))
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
  composer.SetOptions({.quranic = sulam::QuranicConvention::A});
  EXPECT_EQ(composer.Preedit(), "\u0631\u0651\u064E\u0628\u06E1");
  composer.SetOptions({});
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
    // Every convention with every vocalisation.
    const sulam::UnicodeOptions options{.quranic = static_cast<sulam::QuranicConvention>(round % 3),
                                        .marks = static_cast<sulam::Vocalisation>(round / 3 % 3)};
    WordComposer composer(options);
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
      expected += sulam::CodesToUnicodeWith(sulam::LatinToCodes(line), options);
    }
    ASSERT_EQ(committed, expected)
        << "convention " << round % 3 << ", vocalisation " << round / 3 % 3 << ", keys: " << keys;
  }
}

// Characters that write nothing on their own are shown as typed after the Arabic, so that the
// Backspace or Escape that takes them back is seen to do something.
TEST(WordComposer, WhatWritesNothingYetIsShownAsTyped) {
  struct HeldCase {
    const char* keys;
    std::string preedit;
    std::size_t held;
  };
  const HeldCase cases[] = {
      {"^", "^", 1},
      {"ke", Unicode("k") + "e", 1},
      {"kitaab", Unicode("kitaab"), 0},
      {"k_", Unicode("k_") + "_", 1},
      {"ke\b", Unicode("k"), 0},
  };
  for (const HeldCase& c : cases) {
    WordComposer composer;
    Type(composer, c.keys);
    EXPECT_EQ(composer.Preedit(), c.preedit) << c.keys;
    EXPECT_EQ(composer.HeldCharacters(), c.held) << c.keys;
  }
}

// Left and Right move inside the word's Latin; typing there inserts, and only a word end typed at
// the end commits. At either end the word is committed and the key goes on.
TEST(WordComposer, LeftAndRightMoveInsideTheOpenWord) {
  WordComposer composer;
  Type(composer, "ktb\x04\x04i");
  EXPECT_EQ(composer.Latin(), "kitb");
  EXPECT_EQ(composer.CursorInCharacters(), 2u);  // after the Arabic of "ki"
  const Typing inside = Type(composer, " \x05\x05");
  EXPECT_TRUE(inside.commits.empty());
  EXPECT_EQ(composer.Latin(), "ki tb");
  const Typing past_end = Type(composer, "\x05");
  EXPECT_EQ(past_end.commits, std::vector<std::string>{Unicode("ki tb")});
  EXPECT_EQ(past_end.passed, "\x05");
  const Typing at_start = Type(composer, "ba\x04\x04\x04");
  EXPECT_EQ(at_start.commits, std::vector<std::string>{Unicode("ba")});
  EXPECT_EQ(at_start.passed, "\x04");
}

// Ctrl+Shift+U and the hex digits after it belong to the program; a space, Return or Escape ends
// the entry, and typing reads as before.
TEST(WordComposer, CodePointEntryGoesToTheProgramUntouched) {
  WordComposer composer;
  const Typing typing = Type(composer,
                             "ba\x06"
                             "0627\b7 ba ");
  EXPECT_EQ(typing.commits, (std::vector<std::string>{Unicode("ba"), Unicode("ba ")}));
  EXPECT_EQ(typing.passed,
            "\x06"
            "0627\b7 ");
  const Typing other_key = Type(composer,
                                "\x06"
                                "1k ");
  EXPECT_EQ(other_key.passed,
            "\x06"
            "1");
  EXPECT_EQ(other_key.commits, std::vector<std::string>{Unicode("k ")});
}

// The last word committed while typing can be taken back into the preedit, once; any other key
// forgets it.
TEST(WordComposer, TheLastWordCommittedReopens) {
  WordComposer composer;
  Type(composer, "kitaabun ");
  EXPECT_EQ(composer.LastCommit(), Unicode("kitaabun "));
  ASSERT_TRUE(composer.Reopen());
  EXPECT_EQ(composer.Latin(), "kitaabun ");
  Type(composer, "\b\b\b\bi ");
  EXPECT_EQ(composer.LastCommit(), Unicode("kitaai "));
  EXPECT_FALSE(Type(composer, "b").commits.size());
  EXPECT_FALSE(composer.Reopen());  // a word is open
  Type(composer, "\n");
  EXPECT_EQ(composer.LastCommit(), "");
  EXPECT_FALSE(composer.Reopen());
}

TEST(WordComposer, TheLatinKeyCommitsTheWordAsTyped) {
  WordComposer composer;
  const Typing typing = Type(composer, "salaam\x07\x07");
  EXPECT_EQ(typing.commits, std::vector<std::string>{"salaam"});
  EXPECT_EQ(typing.passed, "\x07");  // with no word open, the key is the program's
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
