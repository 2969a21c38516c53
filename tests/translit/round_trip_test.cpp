// Whatever the user types, the rewrite must read back into the same CodeText: otherwise the
// rewrite command would change what the text says.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pair_notation.h"
#include "translit/latin_reader.h"
#include "translit/latin_rewriter.h"
#include "translit/latin_writer.h"
#include "translit/tables.h"

namespace sulam {
namespace {

class RoundTripTest : public testing::Test {};

// Pieces that texts are made of, weighted towards what makes the reader and writer interact.
std::vector<std::string> Pieces() {
  std::vector<std::string> pieces;
  for (int code = 1; code <= LastLetterCode; ++code) pieces.emplace_back(LatinLetters[code].view());
  for (int code = 1; code <= LastMarkCode; ++code) {
    if (!LatinMarks[code].empty()) pieces.emplace_back(LatinMarks[code].view());
  }
  for (const TLongVowel& vowel : LongVowels) pieces.emplace_back(vowel.Spelling.view());
  for (int code = 0; code <= LastSignCode; ++code) {
    if (!LatinSigns[code].empty()) pieces.emplace_back(LatinSigns[code].view());
  }
  for (const char* extra :
       {"~", "~", "_", "_", "[", "]", "a", "u", "i",    "A",    "M",  "N", "U",
        "I", "@", "`", "#", "^", "g", "e", "o", "\xFF", "\x80", "\t", ",", "1"}) {
    pieces.emplace_back(extra);
  }
  return pieces;
}

TEST_F(RoundTripTest, RewriteReadsBackIntoTheSameCodes) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  int failures = 0;
  for (int n = 0; n < 5000 && failures < 10; ++n) {
    std::string typed;
    for (int k = length(random); k > 0; --k) typed += pieces[pick(random)];
    const CodeText codes = LatinToCodes(typed);
    const std::string written = CodesToLatin(codes);
    const CodeText again = LatinToCodes(written);
    if (again != codes) {
      ++failures;
      ADD_FAILURE() << "typed \"" << typed << "\" -> " << Notation(codes) << "\nwritten \""
                    << written << "\" -> " << Notation(again);
    }
  }
}

// The reader's shortcut for common steps must read exactly as the steps themselves.
TEST_F(RoundTripTest, ShortcutReadsAsTheSteps) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  // Long texts are read in two halves; texts up to a kilobyte from a copy: lengths on both sides.
  std::uniform_int_distribution<int> long_length(1500, 4000), middle_length(400, 900);
  for (int n = 0; n < 5000; ++n) {
    std::string typed;
    const int pieces_in_text = n % 50 == 0    ? long_length(random)
                               : n % 50 == 25 ? middle_length(random)
                                              : length(random);
    for (int k = pieces_in_text; k > 0; --k) {
      typed += pieces[pick(random)];
    }
    ASSERT_EQ(Notation(LatinToCodes(typed)), Notation(LatinToCodesStepByStep(typed)))
        << '"' << typed << '"';
  }
}

// 2000 texts of 1 to 40 lines of random pieces (every hundredth of long lines), a seventh with
// CR LF line ends, a third without the last LF, or with a CR alone at the end.
void AddRandomLines(unsigned seed, std::vector<std::string>& texts) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> line_length(0, 50), lines_in_text(1, 40);
  for (int n = 0; n < 2000; ++n) {
    std::string typed;
    for (int line = lines_in_text(random); line > 0; --line) {
      for (int k = n % 100 == 0 ? 700 : line_length(random); k > 0; --k)
        typed += pieces[pick(random)];
      typed += n % 7 == 0 ? "\r\n" : "\n";
    }
    if (n % 3 == 0) typed.pop_back();  // no LF at the end, or a CR alone
    texts.push_back(typed);
  }
}

// Many lines read at once give each line's codes as reading it alone does: nothing carried from
// one line to the next (brackets, a number, a separator after it), an empty line, a CR before
// the LF, a last line with no LF, lines long enough to be read on their own, and lines that end
// near the end of the text.
TEST_F(RoundTripTest, LinesReadAtOnceAsEachAlone) {
  std::vector<std::string> texts = {
      "",        "\n",    "\n\n",   "b",
      "b\n",     "\nb",   "[b\nb",  "[b]\nb]",
      "12\n34",  "1.\n2", "1,\n,2", "b\r\nb\r",
      "b\r\r\n", "_\n_",  "~\n~",   "b\n~",
      "aa\naa",  "bb\nb", "#\n^",   std::string(3000, 'b') + "\n[" + std::string(1500, '1'),
  };
  AddRandomLines(24, texts);
  for (const std::string& text : texts) {
    CodeText alone;
    std::vector<std::size_t> alone_ends;
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      std::string_view line = rest.substr(0, lf);
      if (line.ends_with('\r')) line.remove_suffix(1);
      alone += LatinToCodesStepByStep(line);
      alone_ends.push_back(alone.size());
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    CodeText together = "x";  // appended to what is there
    std::vector<std::size_t> ends;
    AppendLatinLinesToCodes(text, together, ends);
    ASSERT_EQ(Notation(together.substr(1)), Notation(alone)) << '"' << text << '"';
    for (std::size_t& end : ends) --end;
    ASSERT_EQ(ends, alone_ends) << '"' << text << '"';
  }
}

// A long line is read and written in pieces that end anywhere, with what the reader and the
// writer carry across each boundary (brackets open across spaces, a digit run not yet ended, the
// letter a separator depends on): codes and Latin must be those of the whole line.
TEST_F(RoundTripTest, ReadAndWrittenInPiecesAsWhole) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(12);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<std::size_t> piece_size(16, 400);
  std::vector<std::string> texts = {
      "[@l" + std::string(500, ' ') + "kitaab" + std::string(300, ' ') + "]kitaabu",
      std::string(700, '1') + ",2" + std::string(300, '3') + " 4",
      std::string(900, 'b') + "aa" + std::string(301, '#'),
  };
  for (int n = 0; n < 300; ++n) {
    std::string typed;
    for (int k = 2000; k > 0; --k) typed += pieces[pick(random)];
    texts.push_back(typed);
  }
  // Numbers longer than MaxNumberPairs, which are reversed in parts: cut right at the limit, and
  // with a separator on it.
  const std::size_t max = MaxNumberPairs;
  texts.push_back(std::string("x").append(max + 5, '7').append("3 b"));
  texts.push_back(std::string(max - 1, '1').append(",").append(10, '2').append("."));
  texts.push_back(std::string(max - 2, '1').append(",2,3").append(max, '4'));
  // Runs of further marks beyond what a letter keeps, cut anywhere: the count goes on.
  std::string marked = "b";
  for (std::size_t k = 0; k < MaxFurtherMarksOfALetter + 700; ++k) marked += k % 3 ? "^a" : "^m";
  texts.push_back(std::string(marked).append(" ").append(marked, 1).append("a").append(marked));
  for (const std::string& text : texts) {
    CodeText codes, all_codes;
    std::string latin;
    LatinReaderCarry reader;
    LatinWriterCarry writer;
    std::string_view rest = text;
    auto take_settled = [&] {
      const std::size_t settled = reader.Settled(codes);
      all_codes.append(codes, 0, settled);
      AppendCodesToLatin(CodeView(codes).substr(0, settled), latin, writer);
      codes.erase(0, settled);
      reader.Dropped(settled);
    };
    while (rest.size() > 400) {
      const std::size_t used = AppendLatinPiece(rest.substr(0, piece_size(random)), codes, reader);
      rest.remove_prefix(used);
      take_settled();
    }
    AppendLatinEnd(rest, codes, reader);
    take_settled();
    const CodeText whole = LatinToCodes(text);
    ASSERT_EQ(Notation(all_codes), Notation(whole)) << '"' << text << '"';
    ASSERT_EQ(latin, CodesToLatin(whole)) << '"' << text << '"';
    ASSERT_TRUE(LatinToCodes(latin) == whole) << '"' << text << '"';
  }
}

// The one-pass rewriting must write what the reader's rules then the writer's rules write.
std::string ByTheRules(std::string_view typed) {
  return CodesToLatinStepByStep(LatinToCodesStepByStep(typed));
}

// Every piece before and after every other: each decision between two steps, in and out of
// bracket mode, at the start, in the middle and at the end of a text.
TEST_F(RoundTripTest, OnePassRewritesAsReaderThenWriterAroundEveryPiece) {
  const std::vector<std::string> pieces = Pieces();
  for (const std::string& before : pieces) {
    for (const char* mode : {"", "["}) {
      std::string typed = mode;
      for (const std::string& after : pieces) typed += before + after + before;
      ASSERT_EQ(CanonicalLatin(typed), ByTheRules(typed)) << '"' << typed << '"';
      for (const std::string& after : pieces) {
        const std::string short_text = before + after;
        ASSERT_EQ(CanonicalLatin(short_text), ByTheRules(short_text)) << '"' << short_text << '"';
      }
    }
  }
}

TEST_F(RoundTripTest, OnePassRewritesAsReaderThenWriterOnRandomTexts) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 random(27);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 60), long_length(1500, 4000);
  std::vector<std::string> texts;
  for (int n = 0; n < 5000; ++n) {
    std::string typed;
    for (int k = n % 50 == 0 ? long_length(random) : length(random); k > 0; --k)
      typed += pieces[pick(random)];
    texts.push_back(typed);
  }
  // Numbers longer than MaxNumberPairs, which the reader reverses in parts and the writer back.
  texts.push_back(std::string("x").append(MaxNumberPairs + 5, '7').append("3 b"));
  texts.push_back(std::string(MaxNumberPairs - 1, '1').append(",").append(10, '2').append("."));
  // Runs of further marks longer than a letter keeps, after a letter and after none, broken by a
  // character no rule reads (which does not end a run) and by a letter (which does).
  std::string marks = "kataba";
  for (int k = 0; k < 1100; ++k) marks += k % 300 == 7 ? "^m\t" : "^a";
  marks += " ";
  for (int k = 0; k < 1030; ++k) marks += "^o";
  marks += "b";
  for (int k = 0; k < 1030; ++k) marks += "^-";
  texts.push_back(marks);
  for (const std::string& text : texts) {
    std::string appended = "x";
    AppendCanonicalLatin(text, appended);
    ASSERT_EQ(appended.substr(0, 1), "x");
    ASSERT_EQ(appended.substr(1), ByTheRules(text)) << '"' << text << '"';
  }
}

// Lines rewritten together as each alone and followed by an LF, by the rules.
std::string LinesByTheRules(std::string_view text) {
  std::string alone;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    alone += ByTheRules(line) + "\n";
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return alone;
}

// Many lines at once: each as rewritten alone and followed by an LF, with nothing carried from
// one line to the next, CRs before LFs dropped, and lines that end near the end of the text or
// run past the blocks that are rewritten at once.
TEST_F(RoundTripTest, OnePassRewritesLinesAsEachAlone) {
  std::vector<std::string> texts = {
      "",
      "\n",
      "\n\n",
      "b",
      "b\n",
      "\nb",
      "[b\nb",
      "[b]\nb]",
      "12\n34",
      "1.\n2",
      "b\r\nb\r",
      "_\n_",
      "~\n~",
      "aa\naa",
      "bb\nb",
      "#\n^",
      std::string(40000, 'b') + "\n[" + std::string(20000, '1') + "\nkataba\n",
      [] {
        std::string run = "b";
        for (int k = 0; k < 1030; ++k) run += "^a";
        return run + "\n" + run + "\n^o^o";
      }(),
  };
  AddRandomLines(28, texts);
  for (const std::string& text : texts) {
    std::string together = "x";
    AppendCanonicalLatinLines(text, together);
    std::string alone = "x";
    alone += LinesByTheRules(text);
    ASSERT_EQ(together, alone) << '"' << text << '"';
  }
}

std::string Lines(std::string_view text) {
  std::string together;
  AppendCanonicalLatinLines(text, together);
  return together;
}

// Canonical text is copied by a machine that follows the steps byte by byte; where a step is
// written otherwise or the machine cannot follow, the rewriting goes back to where the writer's
// state is known and hands back after. Every piece before and after every piece, on lines of
// their own; and canonical lines with pieces put in at random places, so that the machine stops
// in the middle of long canonical runs, in every state the rewriting hands back in.
TEST_F(RoundTripTest, LinesCopiedWhereCanonicalAndRewrittenAroundTheRest) {
  const std::vector<std::string> pieces = Pieces();
  for (const std::string& before : pieces) {
    std::string lines;
    for (const std::string& after : pieces) {
      lines +=
          before + after + "\n[" + before + after + before + "\n" + before + " " + after + "\n";
    }
    ASSERT_EQ(Lines(lines), LinesByTheRules(lines)) << '"' << lines << '"';
  }
  std::mt19937 random(29);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40), lines_in_text(1, 12), insertions(0, 3);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (int line = lines_in_text(random); line > 0; --line) {
      std::string typed;
      for (int k = length(random); k > 0; --k) typed += pieces[pick(random)];
      std::string canonical = ByTheRules(typed);
      for (int k = insertions(random); k > 0; --k) {
        const std::size_t at = canonical.empty() ? 0 : random() % (canonical.size() + 1);
        canonical.insert(at, pieces[pick(random)]);
      }
      std::erase(canonical, '\n');
      text += canonical + "\n";
    }
    if (n % 2 == 0) text.pop_back();
    ASSERT_EQ(Lines(text), LinesByTheRules(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace sulam
