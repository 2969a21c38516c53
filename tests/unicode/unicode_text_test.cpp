// CodeText to Unicode Arabic and back.
#include "translit/unicode_text.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arabic_nfc.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"

namespace sulam {
namespace {

std::string Hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

class UnicodeText : public ::testing::Test {};

// Typed Latin and the UTF-8 that the program hands to other programs.
TEST_F(UnicodeText, WritesWordsAsArabicIsTyped) {
  struct Case {
    const char* latin;
    const char* unicode;
  };
  const Case cases[] = {
      {"", ""},
      {"bi", "\u0628\u0650"},                                      // kasra
      {"b", "\u0628\u0652"},                                       // the default mark is sukun
      {"[bism]", "\u0628\u0633\u0645"},                            // bracket mode: no marks at all
      {"rra", "\u0631\u0651\u064E"},                               // shadda before the vowel
      {"kulluN", "\u0643\u064F\u0644\u0651\u064C"},                // shadda with dammatan
      {"kitaabaN", "\u0643\u0650\u062A\u064E\u0627\u0628\u064B"},  // long a: alif without mark
      {"bainiN", "\u0628\u064E\u064A\u0652\u0646\u064D"},          // "ai", kasratan
      {"nuur", "\u0646\u064F\u0648\u0652\u0631\u0652"},            // long u: waw with sukun
      {"kabiir", "\u0643\u064E\u0628\u0650\u064A\u0652\u0631\u0652"},
      {"[@l]llaAHi", "\u0627\u0644\u0644\u0651\u0670\u0647\u0650"},  // standing fatha
      {"HuU biI", "\u0647\u0657 \u0628\u0656"},
      {"laa", "\u0644\u064E\u0627"},  // lam-alif: two letters
      {"[l@`l`@lA]", "\u0644\u0623\u0644\u0625\u0644\u0622"},
      {"A", "\u0622\u0652"},
      {"ba~ bba~ b~", "\u0628\u064E\u0653 \u0628\u0651\u064E\u0653 \u0628\u0652\u0653"},
      {"b* bM baM buM biM",
       "\u0628\u06DF \u0628\u06E2 \u0628\u064E\u06E2 \u0628\u064F\u06E2 \u0628\u0650\u06ED"},
      {"Y` w` Y T #", "\u0626\u0652 \u0624\u0652 \u0649\u0652 \u0629\u0652 \u0640"},
      // Digits in typed order; a period or comma inside a number is the number's separator.
      {"12,345", "\u0661\u0662\u066C\u0663\u0664\u0665"},
      {"1.5, 2", "\u0661\u066B\u0665\u060C \u0662"},
      {",1. 1,,2", "\u060C\u0661. \u0661\u060C\u060C\u0662"},
      // A colon or solidus inside a number is written as itself, in typed order.
      {"12:05 15/3/2024", "\u0661\u0662:\u0660\u0665 \u0661\u0665/\u0663/\u0662\u0660\u0662\u0664"},
      {":1/ 1:2.5", ":\u0661/ \u0661:\u0662\u066B\u0665"},
      {"0 9", "\u0660 \u0669"},
      {". , : ; ! ?", ". \u060C : \u061B ! \u061F"},
      {"+-x/=\"", "+-\u00D7/=\""},
      {"(b) {b}", "(\u0628\u0652) \uFD3F\u0628\u0652\uFD3E"},  // logical characters
      {"^M^L^J^S^F^P^H", "\u06D8\u06D9\u06DA\u06D6\u0615\u06E9\u06DC"},
      {"^Z^K^Q^V^X^N^R", "\u0617\u06DB\u06D7\u060E\u066D\u06DD\u06DE"},
      {"qaala ^Q", "\u0642\u064E\u0627\u0644\u064E \u06D7"},
      // The punctuation of printed Arabic; "%" is read as "^%", "..." and "--" stay as they are.
      {"^[b^] 5% ^%", "[\u0628\u0652] \u0665\u066A \u066A"},
      {"^<b^> ^. ... ^_ ^= --", "\u00AB\u0628\u0652\u00BB \u2026 ... \u2014 \u2013 --"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodesToUnicode(LatinToCodes(c.latin)), c.unicode) << "latin: " << c.latin;
  }
}

// The hamza of a stroke stands where canonical order puts it among the stroke's marks, so that
// NFC, which keeps marks of one class in their order, leaves the stack as it is.
TEST_F(UnicodeText, WritesTheHamzaOfAStrokeInCanonicalOrder) {
  struct Case {
    const char* latin;
    UnicodeOptions options;
    const char* unicode;
  };
  const Case cases[] = {
      {"^`a", {}, "\u0640\u064E\u0654"},   // fatha, of a lower class, first
      {"^`uU", {}, "\u0640\u0654\u0657"},  // the inverted damma, of the hamza's class, after it
      {"^`", {QuranicConvention::A, {}, {}}, "\u0640\u0654\u06E1"},
      {"^`", {QuranicConvention::B, {}, {}}, "\u0640\u0652\u0654"},
      {"^`M", {}, "\u0640\u0654\u06E2"},
      {"^`aM", {}, "\u0640\u064E\u0654\u06E2"},
      {"^`~", {}, "\u0640\u0652\u0654\u0653"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(CodesToUnicodeWith(LatinToCodes(c.latin), c.options)), Hex(c.unicode))
        << "latin: " << c.latin;
  }
}

// The writer at speed (its table of what each pair writes for the two usual sets of options, its
// walk of the numbers backwards for all) must write what the rules write pair by pair from a copy
// with the numbers turned back: every pair before and after every other, then random codes with
// numbers, separators, further marks after tanwin, the hamza of a stroke and stray bytes, under
// every set of options.
TEST_F(UnicodeText, WriterAtSpeedWritesAsThePairByPairRules) {
  auto pair = [](int letter, int field) {
    return std::string{static_cast<char>(LetterByteBase | letter),
                       static_cast<char>(MarkByteBase | field)};
  };
  std::vector<UnicodeOptions> all;
  for (int q = 0; q < 3; ++q) {
    for (int d = 0; d < 3; ++d) {
      for (int m = 0; m < 3; ++m) {
        all.push_back({static_cast<QuranicConvention>(q), static_cast<DigitSet>(d),
                       static_cast<Vocalisation>(m)});
      }
    }
  }
  std::vector<std::string> pairs;
  for (int letter = 0; letter <= LastLetterCode + 1; ++letter) {
    for (int field = 0; field < 64; ++field) pairs.push_back(pair(letter, field));
  }
  const UnicodeOptions quranic{QuranicConvention::A, {}, {}};
  const UnicodeOptions other{QuranicConvention::B, DigitSet::European, Vocalisation::Light};
  for (const UnicodeOptions& options : {UnicodeOptions{}, quranic, other}) {
    for (const std::string& before : pairs) {
      std::string codes;
      for (const std::string& after : pairs) codes += before + after + before;
      ASSERT_EQ(Hex(CodesToUnicodeWith(codes, options)),
                Hex(CodesToUnicodeStepByStep(codes, options)))
          << Hex(before);
    }
  }
  std::mt19937 random(24);
  std::uniform_int_distribution<int> kind(0, 9), letter(1, LastLetterCode), field(0, 63),
      digit(FirstDigitSign, LastDigitSign), byte(0, 255), length(0, 60);
  for (int n = 0; n < 2000; ++n) {
    std::string codes;
    for (int k = length(random); k > 0; --k) {
      const int what = kind(random);
      if (what <= 2) {
        codes += pair(SignLetter, digit(random));
      } else if (what == 3) {
        const int separators[] = {PeriodSign, CommaSign, ColonSign, SolidusSign};
        codes += pair(SignLetter, separators[random() % 4]);
      } else if (what == 4) {
        codes += pair(SignLetter, OpenTanwinSign - 1 + static_cast<int>(random() % 4));
      } else if (what == 5 && n % 4 == 0) {
        codes += static_cast<char>(byte(random));
      } else if (what == 6) {
        codes += pair(random() % 3 == 0 ? TatweelHamza : SignLetter, field(random));
      } else {
        codes += pair(letter(random), 5 + static_cast<int>(random() % 3) + (what == 7 ? 16 : 0));
        if (what == 9) codes.back() = static_cast<char>(MarkByteBase | field(random));
      }
    }
    for (const UnicodeOptions& options : all) {
      std::string appended = "x";
      AppendCodesToUnicodeWith(codes, options, appended);
      ASSERT_EQ(appended.substr(0, 1), "x");
      ASSERT_EQ(Hex(appended.substr(1)), Hex(CodesToUnicodeStepByStep(codes, options)))
          << Hex(codes);
    }
  }
  // Bytes that are no code text, whose pairs have the bits of digit signs in other bytes: numbers
  // all the same, to both.
  const std::string digit_bits("\x00\xF4\x00\x41\x00\x76\x00\xF5", 8);
  for (const UnicodeOptions& options : all) {
    ASSERT_EQ(Hex(CodesToUnicodeWith(digit_bits, options)),
              Hex(CodesToUnicodeStepByStep(digit_bits, options)));
  }
  // Many lines at once, each as written alone.
  const CodeText one = LatinToCodes("kitaabun 12,5");
  const CodeText two = LatinToCodes("3.");
  const std::string lines = one + two;
  const std::size_t ends[] = {one.size(), one.size(), lines.size(), lines.size() + 8};
  std::string out;
  AppendCodeLinesToUnicodeWith(lines, ends, {}, out);
  EXPECT_EQ(out, CodesToUnicode(one) + "\n\n" + CodesToUnicode(two) + "\n\n");
}

TEST_F(UnicodeText, InitialTextIsTheVocalisedBasmala) {
  EXPECT_EQ(CodesToUnicode(LatinToCodes("bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi")),
            "\u0628\u0650\u0633\u0652\u0640\u0640\u0640\u0640\u0640\u0645\u0650 "
            "\u0627\u0644\u0644\u0651\u0670\u0647\u0650 "
            "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u0670\u0646\u0650 "
            "\u0627\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0652\u0640\u0640\u0640\u0640\u0640"
            "\u0645\u0650");
}

// Text pasted from elsewhere, and the Latin that reads to the same codes.
TEST_F(UnicodeText, ReadsPastedText) {
  struct Case {
    const char* unicode;
    const char* latin;
    std::size_t dropped;
  };
  const Case cases[] = {
      {"", "", 0},
      {"\u0628\u064E\u0651", "bba", 0},         // normalised order: vowel before shadda
      {"\u0628\u0653\u0651\u064E", "bba~", 0},  // any order
      {"\u0628", "[b]", 0},                     // no mark is mark code 0, not sukun
      {"\u064E", "a", 0},                       // a mark with no letter: on the carrier alif
      {" \u064F", " u", 0},
      {"\u0640\u0650", "^#i", 0},          // the tatweel takes its mark: nothing is added
      {"\u0640\u0653\u0670", "^#aA~", 0},  // whatever the order of the marks
      {"\u0640\u064F\u0654 \u0640\u0654\u064E", "^`u ^`a", 0},  // a hamza on a tatweel: its seat
      {"\u0628\u064E\u064F", "ba_u", 0},    // a second vowel gets its own carrier
      {"\u0628\u0651\u0651", "[bb@@]", 0},  // and so does a second shadda
      {"\u0628\u0650\u06ED", "biM", 0},
      {"\u0628\u06ED\u0650", "biM", 0},  // the meem before its vowel
      {"\u0628\u06ED \u06ED \u06E2", "[b^v @^v ]M",
       0},  // a meem alone; with no letter, on the carrier
      {"\u0628\u064C\u06E2 \u0628\u064D\u06ED", "buN^m biN^v", 0},  // a small meem after a tanwin
      {"\u0628\u08F0 \u0628\u08F1 \u0628\u08F2 \u0628\u065E", "baN^- buN^- biN^- buN^-",
       0},  // open tanwin
      {"\u0628\u064E\u06DF \u0628\u06E0\u06E4\u06E7\u06E8\u06EC", "ba^* [b^0^~^i^n^o", 0},
      {"\u06E7 \u0640\u06E8", "^i #^n", 0},  // further marks need no carrier
      {"\u0627\u0654\u064E \u0627\u0655 \u0648\u0654 \u064A\u0654", "@`a [`@ w` Y`]",
       0},                                  // decomposed
      {"\u0627\u0653", "[@~]", 0},          // alif + maddah stays alif with tilde
      {"\u06F1\u06F2 12,3", "12 12,3", 0},  // other digits and the Latin comma
      {"\u06F1\u066C\u06F2\u066B\u06F5", "1,2.5", 0},
      {"\u0661\u066C\u0660\u0660\u0660 \u0661\u060C", "1,000 1,", 0},
      {"{\u0628}", "{[b]}", 0},
      {"\u0645\u064E\u0670 \u0645\u0670 \u0670\u064E \u0628\u0650\u0656 \u0628\u064E\u0656",
       "ma^a maA a^a biI ba_iI", 0},  // a fatha with the superscript alef in either order stays
      {"\u0628\u06E2\u0670", "baA^m", 0},  // the meem then stands as a mark of its own
      {"\u0628\u06E2\u0650 \u0628\u06ED\u064E", "bi^m ba^v", 0},  // and so does the other meem
      {"\u0671\u0644\u0633\u06E1", "[^@l]s", 0},                  // alef wasla, the Qur'anic sukun
      {"\u0628\u0650\u0647\u0650\u06E5 \u06E6\u0653", "biHi[^w ^y~", 0},  // small waw and yeh
      // The basmala as Qur'anic text on the web spells it.
      {"\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650 "
       "\u0671\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0670\u0646\u0650 "
       "\u0671\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650",
       "bismi [^@l]llaHi [^@l]rrahma^ani [^@l]rrahi[y]mi", 0},
      {"\u067E\u064E", "a", 1},    // PEH is dropped, its fatha goes on the carrier
      {"abc \u200C", " ", 3},      // the joiner is invisible: counted apart
      {"\u0628\u0654", "[b]", 1},  // a hamza that joins nothing
      // A dropped character between a letter and its marks leaves them on the letter.
      {"\u0628\u0655\u0656", "biI", 1},
      {"\u0628\u067E\u064E", "ba", 1},
      {"\u0628\u200F\u064E \u200E\u0628\u0651\u200D\u064E", "ba bba", 0},  // counted apart
      // Marks in any canonically equal order: a mark of a higher class stored before the vowel.
      {"\u0635\u06DC\u064F \u0635\u064F\u06DC", "shu^H shu^H", 0},
      {"\u0628\u0657\u0670 \u0628\u0670\u0657", "buU^a buU^a", 0},
      {"\u0628\u0651\u064E \u0628\u064E\u0651", "bba bba", 0},
      // The hamza letters from yeh, waw and alef maksura with either combining hamza.
      {"\u064A\u0654 \u064A\u0655 \u0648\u0655 \u0649\u0654 \u0649\u0655", "[Y` Y` w` Y` Y`]", 0},
      {"\u064A\u0650\u0654 \u0649\u064E\u0654", "Y`i Y`a", 0},  // with a vowel between
      // A hamza on a stroke with its marks in either order.
      {"\u0640\u0654\u0657 \u0640\u0657\u0654 \u0640\u0654\u06E1 \u0640\u06E2\u0654",
       "^`uU ^`uU ^` ^`M", 0},
      // The new signs, and the characters read as them.
      {"[\u0628] \u066A % \u00AB \u00BB \u2026 \u2014 \u2013", "^[[b]^] ^% ^% ^< ^> ^. ^_ ^=", 0},
      {"\u0661\u0662 \u06F1\u06F2 12", "12 12 12", 0},  // the three digit sets
  };
  for (const Case& c : cases) {
    const UnicodeReading r = UnicodeToCodes(c.unicode);
    EXPECT_EQ(Hex(r.codes), Hex(LatinToCodes(c.latin))) << "unicode: " << Hex(c.unicode);
    EXPECT_EQ(r.dropped_characters, c.dropped) << "unicode: " << Hex(c.unicode);
    EXPECT_EQ(r.invalid_bytes, 0u);
  }
}

// Every spelling of a letter and its marks that is canonically equal to another reads alike: any
// order of the marks that keeps the order of those of one class (the classes taken from the
// test's own table, not the reader's).
TEST_F(UnicodeText, CanonicallyEqualSpellingsReadAlike) {
  const std::u32string marks =
      U"\u064B\u064C\u064D\u064E\u064F\u0650\u0651\u0652\u0653\u0654"
      U"\u0655\u0656\u0657\u0670\u06DF\u06E1\u06E2\u06ED\u08F0\u065E"
      U"\u06E0\u06E4\u06E7\u06DC";
  const std::u32string letters = U"\u0628\u0627\u0648\u064A\u0649\u0640\u0671";
  const auto utf8 = [](std::u32string_view text) { return testing_support::Utf8Of(text); };
  std::mt19937 rng(2024);
  for (int round = 0; round < 20000; ++round) {
    std::u32string spelling(1, letters[rng() % letters.size()]);
    for (std::size_t n = 1 + rng() % 4; n > 0; --n) spelling += marks[rng() % marks.size()];
    std::u32string shuffled = spelling;
    std::shuffle(shuffled.begin() + 1, shuffled.end(), rng);
    std::u32string ordered = shuffled;  // canonical order: stable by class
    std::stable_sort(ordered.begin() + 1, ordered.end(), [](char32_t a, char32_t b) {
      return testing_support::CombiningClass(a) < testing_support::CombiningClass(b);
    });
    std::u32string canonical = spelling;
    std::stable_sort(canonical.begin() + 1, canonical.end(), [](char32_t a, char32_t b) {
      return testing_support::CombiningClass(a) < testing_support::CombiningClass(b);
    });
    for (const QuranicConvention convention :
         {QuranicConvention::None, QuranicConvention::A, QuranicConvention::B}) {
      const std::string text = utf8(spelling) + " " + utf8(spelling);
      ASSERT_EQ(Hex(UnicodeToCodes(utf8(spelling), convention).codes),
                Hex(UnicodeToCodes(utf8(canonical), convention).codes))
          << Hex(utf8(spelling));
      if (ordered == canonical) {  // the shuffle kept each class's order: canonically equal
        ASSERT_EQ(Hex(UnicodeToCodes(utf8(shuffled), convention).codes),
                  Hex(UnicodeToCodes(utf8(spelling), convention).codes))
            << Hex(utf8(shuffled)) << "against " << Hex(utf8(spelling));
      }
    }
  }
}

// What the reader makes of a letter's further marks keeps their canonical order, so that writing
// it in either convention reads back into the same codes: a meem among them where it was read, a
// superscript alef or round zero that gives way to a later vowel, more marks than are held at hand.
TEST_F(UnicodeText, FurtherMarksComeBackInTheirOrder) {
  std::string many = "\u0628\u06E2";
  for (int k = 0; k < 40; ++k) many += "\u06ED";
  const std::string texts[] = {
      "\u0623\u0670\u06ED\u06E1",       "\u0627\u0652\u06E2\u06DF\u06E2 \u06E1",
      "\u0628\u0670\u0657\u06E2\u06ED", many,
      "\u06D9\u0627\u06E2\u06ED\u06ED",
  };
  for (const std::string& text : texts) {
    const CodeText codes = UnicodeToCodes(text).codes;
    for (const QuranicConvention convention : {QuranicConvention::A, QuranicConvention::B}) {
      EXPECT_EQ(
          Hex(UnicodeToCodes(CodesToUnicodeWith(codes, {convention, {}, {}}), convention).codes),
          Hex(codes))
          << Hex(text);
    }
  }
  // The marks of a letter with more than are held at hand are ordered all together: the high meem,
  // read first, after the forty low ones, of a lower class.
  const CodeText many_codes = UnicodeToCodes(many).codes;
  ASSERT_EQ(PairCount(many_codes), 42u);
  EXPECT_EQ(Hex(many_codes.substr(many_codes.size() - 2)), Hex("\x80\xE1"));
}

TEST_F(UnicodeText, NormalisesPresentationForms) {
  struct Case {
    const char* unicode;
    const char* latin;
  };
  const Case cases[] = {
      {"\uFEFB \uFEFC \uFEF7 \uFEF8 \uFEF9 \uFEFA \uFEF5 \uFEF6",
       "[l@ l@ l@` l@` l`@ l`@ lA lA]"},              // every lam-alif
      {"\uFE91\u064E\uFE92\u0650\uFE90", "babi[b]"},  // beh initial, medial, final
      {"\uFEDF\uFEE0\uFEE3\uFEE4\uFEEA", "[l_lm_mH]"},
      {"\uFBE8\uFBE9\uFEEF\uFEF0\uFE94", "[Y_Y_Y_YT]"},  // alef maksura joins here
      {"\u0628\uFC60", "bba"},                           // shadda with fatha
      {"\u0628\uFE76 \uFE77", "ba ^#a"},                 // isolated and medial fatha
      {"\uFDF2", "[@l_lH]"},                             // the word Allah
      {"\uFDFB", "[jl jl@lH]"},
  };
  for (const Case& c : cases) {
    const UnicodeReading r = UnicodeToCodes(c.unicode);
    EXPECT_EQ(Hex(r.codes), Hex(LatinToCodes(c.latin))) << "unicode: " << Hex(c.unicode);
    EXPECT_EQ(r.dropped_characters, 0u) << "unicode: " << Hex(c.unicode);
  }
  EXPECT_EQ(UnicodeToCodes("\uFB56\uFEFF").dropped_characters, 2u);  // PEH, byte order mark
}

TEST_F(UnicodeText, DropsAndCountsInvalidUtf8) {
  struct Case {
    std::string bytes;
    const char* latin;
    std::size_t invalid;
  };
  const Case cases[] = {
      {"\xFF", "", 1},
      {"\x80\xBF", "", 2},                // stray continuation bytes
      {"\xC0\xAF \xE0\x80\xAF", " ", 5},  // overlong forms
      {"\xED\xA0\x80", "", 3},            // a surrogate
      {"\xF4\x90\x80\x80", "", 4},        // above U+10FFFF
      {"\xD8\xA8\xD8", "[b]", 1},         // cut off at the end
      {"\xD8\xA8\xD9\xD9\x8E", "ba", 1},  // cut off inside: the next character survives
      {"\xD8\xA8\xFE\xD9\x8E", "ba", 1},  // noise between a letter and its mark
      {std::string("\xD8\xA8\0\xD8\xA8", 5), "[b_b]", 0},  // NUL is a character, and dropped
  };
  for (const Case& c : cases) {
    const UnicodeReading r = UnicodeToCodes(c.bytes);
    EXPECT_EQ(Hex(r.codes), Hex(LatinToCodes(c.latin))) << "bytes: " << Hex(c.bytes);
    EXPECT_EQ(r.invalid_bytes, c.invalid) << "bytes: " << Hex(c.bytes);
  }
}

// Random Latin built from every spelling, so that the reader produces every kind of CodeText it
// can: doubling, tildes, long vowels, bracket mode, carriers, digit runs with commas. The further
// marks ("^a" and the like) are not among them: one after no letter does not come back (see below).
std::string RandomLatin(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {
      "`",  "Y`", "w`", "@",  "`@", "@`", "A",  "b",  "t",  "ts", "j",  "h",  "kh", "d",
      "dz", "r",  "z",  "s",  "sy", "sh", "dh", "th", "zh", "'",  "gh", "f",  "q",  "k",
      "l",  "m",  "n",  "H",  "w",  "y",  "Y",  "T",  "#",  "a",  "u",  "i",  "*",  "aN",
      "uN", "iN", "aA", "uU", "iI", "M",  "aM", "uM", "iM", "aa", "uu", "ii", "au", "ai",
      "~",  "_",  "[",  "]",  " ",  ".",  ",",  ":",  ";",  "!",  "?",  "+",  "-",  "x",
      "/",  "=",  "\"", "(",  ")",  "{",  "}",  "^M", "^L", "^J", "^S", "^F", "^P", "^H",
      "^Z", "^K", "^Q", "^V", "^X", "^N", "^R", "e",  "0",  "1",  "2",  "3",  "4",  "5",
      "6",  "7",  "8",  "9",  ",",  ",",  "1",  "2",  "^@", "^w", "^y", "^`", "^#"};
  std::uniform_int_distribution<std::size_t> length(0, 40), piece(0, pieces.size() - 1);
  std::string text;
  for (std::size_t n = length(rng); n > 0; --n) text += pieces[piece(rng)];
  return text;
}

TEST_F(UnicodeText, EveryTextTheReaderProducesComesBack) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < 20000; ++round) {
    const std::string latin = RandomLatin(rng);
    const CodeText codes = LatinToCodes(latin);
    for (const QuranicConvention convention : {QuranicConvention::A, QuranicConvention::B}) {
      const std::string unicode = CodesToUnicodeWith(codes, {convention, {}, {}});
      ASSERT_EQ(Hex(UnicodeToCodes(unicode, convention).codes), Hex(codes)) << "latin: " << latin;
    }
    const UnicodeReading back = UnicodeToCodes(CodesToQuranicUnicode(codes), QuranicConvention::A);
    ASSERT_EQ(back.dropped_characters + back.invalid_bytes, 0u) << "latin: " << latin;
    // The Naskh spelling loses only the wasla, which it writes as a plain alif; it writes the
    // sukun and the round zero as convention B does.
    if (codes.find(static_cast<char>(LetterByteBase | Wasla)) != CodeText::npos) continue;
    ASSERT_EQ(Hex(UnicodeToCodes(CodesToUnicode(codes), QuranicConvention::B).codes), Hex(codes))
        << "latin: " << latin;
  }
}

// The only CodeTexts that do not come back are ones the reader never makes; each is listed here.
TEST_F(UnicodeText, ArbitraryPairsComeBackButForTheListedExceptions) {
  struct Exception {
    std::string codes;
    std::string back;
  };
  const Exception exceptions[] = {
      {"\x80\xFB", ""},  // sign codes 59-63 write nothing
      {"\x80\xFF", ""},
      {"\x80\xDF", "\x84\xC9"},          // a further mark with no letter before it
      {"\x88\xC0\x80\xDF", "\x88\xC9"},  // a superscript alef after no vowel is the vowel
      {"\x80\xE0", ""},                  // an open tanwin sign with no letter
      {"\xAA\xC0", ""},                  // no letter code 42
      {"\x88", ""},                      // an odd byte at the end
  };
  for (const Exception& e : exceptions) {
    EXPECT_EQ(Hex(UnicodeToCodes(CodesToQuranicUnicode(e.codes), QuranicConvention::A).codes),
              Hex(e.back));
  }

  EXPECT_EQ(Hex(UnicodeToCodes(CodesToUnicode("\xA6\xC1")).codes),
            Hex("\x84\xC1"));  // Naskh: wasla as alif

  // Further marks are left out here: after a letter without a vowel a superscript alef is its
  // vowel.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> letter(0, LastLetterCode), field(0, 63);
  for (int round = 0; round < 20000; ++round) {
    CodeText codes;
    for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
      int l = letter(rng), f = field(rng);
      if (l == SignLetter && (f > LastSignCode || IsAttachedSign(static_cast<std::uint8_t>(f))))
        f = CommaSign;
      AppendPair(codes, MakePair(static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(f)));
    }
    // Numbers stored as the reader stores them.
    CodeText stored = codes;
    ReverseDigitRuns(stored);
    const std::string unicode = CodesToQuranicUnicode(stored);
    ASSERT_EQ(Hex(UnicodeToCodes(unicode, QuranicConvention::A).codes), Hex(stored))
        << "codes: " << Hex(codes);
  }
}

TEST_F(UnicodeText, GarbageNeverBreaksEitherDirection) {
  std::mt19937 rng(99);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes(rng() % 40, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    const UnicodeReading r = UnicodeToCodes(bytes);
    ASSERT_EQ(r.codes.size() % 2, 0u);
    for (std::size_t i = 0; i < r.codes.size(); i += 2) {
      ASSERT_TRUE(IsLetterByte(static_cast<std::uint8_t>(r.codes[i])));
      ASSERT_TRUE(IsMarkByte(static_cast<std::uint8_t>(r.codes[i + 1])));
    }
    EXPECT_EQ(UnicodeToCodes(CodesToUnicode(bytes)).invalid_bytes, 0u) << Hex(bytes);
  }
}

// A letter held open by an endless run of further marks would hold them all: past the limit they
// are dropped and counted, the letter keeps its vowel, and pieces still read as the whole.
TEST_F(UnicodeText, FurtherMarksOfOneLetterAreLimited) {
  const std::size_t extra = 3000;
  std::string text = "\xD8\xA8";                                                          // beh
  for (std::size_t k = 0; k < MaxFurtherMarksOfALetter + extra; ++k) text += "\xDB\xA4";  // U+06E4
  text += "\xD9\x8E";  // fatha, after them all
  const UnicodeReading whole = UnicodeToCodes(text);
  EXPECT_EQ(whole.dropped_characters, extra);
  ASSERT_EQ(whole.codes.size(), 2 * (1 + MaxFurtherMarksOfALetter));
  EXPECT_EQ(CodesToUnicode(whole.codes).substr(0, 4), "\xD8\xA8\xD9\x8E");

  UnicodePieceReader reader;
  CodeText codes;
  std::string_view rest = text;
  while (rest.size() > 100) {
    rest.remove_prefix(reader.Read(rest.substr(0, 64)));
    codes += reader.TakeSettled();
  }
  reader.End(rest);
  codes += reader.TakeSettled();
  EXPECT_EQ(codes, whole.codes);
  EXPECT_EQ(reader.Counts().dropped_characters, extra);
}

// A long pasted line read in pieces cut at any byte, even inside a character, a letter's marks
// or a digit run, gives the codes and counts of the whole line.
TEST_F(UnicodeText, ReadInPiecesAsWhole) {
  std::mt19937 rng(5);
  const std::string arabic = CodesToUnicode(
      LatinToCodes("[@l]llaAHu @akbaru 12,345 bis#####mi kitaabun ba~ 7 ^N \xC3\xA9 ..."));
  // Numbers longer than a number may be, which are reversed in parts.
  std::string digits;
  for (std::size_t k = 0; k < MaxNumberPairs + 7; ++k)
    digits += k == MaxNumberPairs - 1 ? "," : "\xD9\xA3";
  for (int round = 0; round < 202; ++round) {
    // Each line left to decide what U+0652 is, or told. A line that decides finds U+06E1 only in
    // what it has read so far: the text has none (where pieces make one, its first byte goes).
    const auto convention = static_cast<QuranicConvention>(round % 3);
    std::string text = round < 2 ? digits + (round == 0 ? "1" : ", b") : "";
    while (text.size() < 3000) {
      if (rng() % 8 == 0) {
        text += static_cast<char>(rng());  // stray bytes, invalid UTF-8 among them
      } else {
        const std::size_t from = rng() % arabic.size();
        text.append(arabic, from, rng() % 40);
      }
    }
    for (std::size_t at = text.find("\xDB\xA1"); at != std::string::npos;
         at = text.find("\xDB\xA1"))
      text[at] = '\xDC';
    UnicodePieceReader reader(convention);
    CodeText codes;
    std::string_view rest = text;
    while (rest.size() > 300) {
      // Pieces of the size the tool reads for the long numbers, which are scanned at every piece.
      const std::size_t piece = round < 2 ? 65536 : 4 + rng() % 200;
      rest.remove_prefix(reader.Read(rest.substr(0, piece)));
      codes += reader.TakeSettled();
    }
    reader.End(rest);
    codes += reader.TakeSettled();
    const UnicodeReading whole = UnicodeToCodes(text, convention);
    ASSERT_EQ(Hex(codes), Hex(whole.codes)) << Hex(text);
    EXPECT_EQ(reader.Counts().dropped_characters, whole.dropped_characters);
    EXPECT_EQ(reader.Counts().invalid_bytes, whole.invalid_bytes);
  }
}

// Characters of every kind the reader meets, most of them the plain letters, marks and signs that
// its quick step reads, the others in the way: marks of other kinds, the same mark twice, marks in
// any order or after a sign or at the start, hamza to compose, presentation forms, invisible and
// unknown characters, line ends, stray and cut-off bytes.
std::string RandomPastedText(std::mt19937& random) {
  static constexpr char32_t plain[] = {
      0x0627, 0x0628, 0x0644, 0x0648, 0x064A, 0x0649, 0x0621, 0x0622, 0x0623, 0x0640, 0x060C,
      0x0660, 0x0661, 0x06F5, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x0651, 0x0652,
      0x0652, 0x0653, 0x0670, 0x0670, ' ',    ' ',    '.',    ',',    ':',    '/',    '(',
  };
  static constexpr char32_t others[] = {
      0x0654, 0x0655, 0x0656, 0x0657, 0x06DF, 0x06E1, 0x06E2,  0x06ED, 0x08F0,
      0x08F1, 0x065E, 0x0671, 0x06E5, 0xFEFB, 0xFE8D, 0xFC60,  0x200F, 0x200D,
      0x00A0, '\t',   '\n',   '\r',   'a',    0,      0x1F600,
  };
  std::uniform_int_distribution<int> kind(0, 19), length(0, 60);
  std::string text;
  for (int n = length(random); n > 0; --n) {
    const int what = kind(random);
    if (what < 14) {
      testing_support::AppendUtf8(plain[random() % std::size(plain)], text);
    } else if (what < 16) {
      testing_support::AppendUtf8(others[random() % std::size(others)], text);
    } else if (what < 18) {
      testing_support::AppendUtf8(0x0600 + random() % 0x100, text);  // anything of the block
    } else if (what == 18) {
      text += "\xD9\x8E\xD9\x91\xD8\xA8\xD9\x91\xD9\x8E";  // marks before and after their letter
    } else {
      const char stray[] = {'\xD8', '\xD9', '\x80', '\xBF', '\xFF', '\xE0'};
      text += stray[random() % std::size(stray)];
    }
  }
  return text;
}

// Everything a reading gives, for comparing two.
std::string Described(const UnicodeReading& r) {
  std::ostringstream text;
  text << Hex(r.codes) << "| " << r.dropped_characters << " " << r.invalid_bytes << " "
       << r.invisible_marks;
  for (const DroppedCharacter& drop : r.first_drops)
    text << " " << std::hex << static_cast<std::uint32_t>(drop.value)
         << (drop.invalid_byte ? "b@" : "@") << std::dec << drop.column;
  return text.str();
}

// The quick step must read what the rules read, character by character: the codes, the counts and
// the dropped characters named, by each convention, on random pasted text and on text written from
// every kind of code text.
TEST_F(UnicodeText, QuickStepReadsAsTheRules) {
  std::mt19937 random(2027);
  for (int round = 0; round < 30000; ++round) {
    std::string text = RandomPastedText(random);
    if (round % 3 == 0) {
      const auto written = static_cast<QuranicConvention>(random() % 3);
      text = CodesToUnicodeWith(LatinToCodes(RandomLatin(random)), {written, {}, {}});
    }
    for (const QuranicConvention convention :
         {QuranicConvention::None, QuranicConvention::A, QuranicConvention::B}) {
      ASSERT_EQ(Described(UnicodeToCodes(text, convention)),
                Described(UnicodeToCodesStepByStep(text, convention)))
          << Hex(text) << " convention " << static_cast<int>(convention);
    }
  }
}

// Texts appended one after another read each as alone: numbers reversed within each text only,
// columns counted from each one's start, counts added, DropsNamed named in all.
TEST_F(UnicodeText, AppendedTextsReadEachAlone) {
  UnicodeReading numbers;
  AppendUnicodeToCodes("\xD9\xA1\xD9\xA2", QuranicConvention::None, numbers);  // 12, then 34
  AppendUnicodeToCodes("\xD9\xA3\xD9\xA4", QuranicConvention::None, numbers);
  EXPECT_EQ(Hex(numbers.codes), Hex(UnicodeToCodes("\xD9\xA1\xD9\xA2").codes +
                                    UnicodeToCodes("\xD9\xA3\xD9\xA4").codes));

  std::mt19937 random(31);
  for (int round = 0; round < 2000; ++round) {
    const auto convention = static_cast<QuranicConvention>(round % 3);
    UnicodeReading appended, expected;
    for (int n = static_cast<int>(random() % 6); n > 0; --n) {
      const std::string text = RandomPastedText(random);
      AppendUnicodeToCodes(text, convention, appended);
      const UnicodeReading alone = UnicodeToCodes(text, convention);
      expected.codes += alone.codes;
      expected.dropped_characters += alone.dropped_characters;
      expected.invalid_bytes += alone.invalid_bytes;
      expected.invisible_marks += alone.invisible_marks;
      for (const DroppedCharacter& drop : alone.first_drops) {
        if (expected.first_drops.size() < DropsNamed) expected.first_drops.push_back(drop);
      }
    }
    ASSERT_EQ(Described(appended), Described(expected));
  }
}

}  // namespace
}  // namespace sulam
