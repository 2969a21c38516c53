// docs/transliteration.md is written by hand for readers; this holds it to the code tables: every
// letter and sign that can be typed is documented, and every table row that gives a spelling and
// a code point gives the code point the program writes for that spelling.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "translit/latin_reader.h"
#include "translit/tables.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

std::string ReadDoc() {
  std::ifstream in(SULAM_TRANSLITERATION_DOC, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The contents of the code spans of a line, as Markdown reads them: a run of n backticks up to the
// next run of exactly n, one space trimmed at each end when both are there.
std::vector<std::string> CodeSpans(std::string_view line) {
  std::vector<std::string> spans;
  std::size_t i = 0;
  while ((i = line.find('`', i)) != std::string_view::npos) {
    std::size_t n = 0;
    while (i + n < line.size() && line[i + n] == '`') ++n;
    const std::size_t start = i + n;
    std::size_t end = start;
    bool closed = false;
    while ((end = line.find('`', end)) != std::string_view::npos) {
      std::size_t m = 0;
      while (end + m < line.size() && line[end + m] == '`') ++m;
      if (m == n) {
        closed = true;
        break;
      }
      end += m;
    }
    if (!closed) break;
    std::string span(line.substr(start, end - start));
    if (span.size() >= 2 && span.front() == ' ' && span.back() == ' ') {
      span = span.substr(1, span.size() - 2);
    }
    spans.push_back(span);
    i = end + n;
  }
  return spans;
}

// The cells of a table row; a "|" inside a code span does not part cells.
std::vector<std::string> Cells(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t k = 1; k < row.size(); ++k) {
    if (row[k] == '`') {
      std::size_t n = 0;
      while (k + n < row.size() && row[k + n] == '`') ++n;
      const std::size_t close = row.find(std::string(n, '`'), k + n);
      const std::size_t end = close == std::string_view::npos ? row.size() : close + n;
      cell += row.substr(k, end - k);
      k = end - 1;
    } else if (row[k] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += row[k];
    }
  }
  return cells;
}

std::optional<char32_t> FirstCodePoint(std::string_view cell) {
  const std::size_t at = cell.find("U+");
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<char32_t>(std::stoul(std::string(cell.substr(at + 2, 4)), nullptr, 16));
}

// The code point the program writes for a spelling of one letter or sign, or 0 when it writes
// none of its own.
std::map<std::string, char32_t> WrittenCodePoints() {
  std::map<std::string, char32_t> written;
  for (const TLetter& letter : Letters) {
    if (!letter.Latin.empty()) written[std::string(letter.Latin.view())] = letter.Unicode;
  }
  for (const TSign& sign : Signs) {
    if (!sign.Latin.empty()) written[std::string(sign.Latin.view())] = sign.Unicode;
  }
  return written;
}

TEST(TransliterationDoc, DocumentsEveryLetterAndSign) {
  const std::string doc = ReadDoc();
  ASSERT_FALSE(doc.empty()) << SULAM_TRANSLITERATION_DOC;
  std::set<std::string> spans;
  std::istringstream lines(doc);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string& span : CodeSpans(line)) spans.insert(span);
  }
  for (const auto& [spelling, unicode] : WrittenCodePoints()) {
    if (spelling == " ") continue;  // the space is described in words
    // The digits are documented as the range `0`-`9`.
    if (spelling.size() == 1 && spelling[0] > '0' && spelling[0] < '9') continue;
    EXPECT_TRUE(spans.count(spelling)) << "not documented: `" << spelling << "`";
  }
}

TEST(TransliterationDoc, TableRowsGiveTheCodePointWritten) {
  const std::map<std::string, char32_t> written = WrittenCodePoints();
  std::istringstream lines(ReadDoc());
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    if (cells.empty()) continue;
    const std::vector<std::string> spelling = CodeSpans(cells.front());
    if (spelling.size() != 1 || !written.count(spelling[0])) continue;
    const char32_t expected = written.at(spelling[0]);
    std::optional<char32_t> documented;
    for (std::size_t k = 1; k < cells.size() && !documented; ++k)
      documented = FirstCodePoint(cells[k]);
    if (!documented || expected == 0) continue;
    ++rows;
    EXPECT_EQ(*documented, expected) << line;
  }
  EXPECT_GT(rows, 20) << "the tables of the document were not found";
}

// The worked examples, `typed` (Arabic): each one typed exactly as the text shows it gives the
// Arabic shown beside it, in the spelling of the editions in the Qur'anic section and in the
// plain one elsewhere. A bracket left open in an example would strip the marks of whatever a
// reader types after it.
TEST(TransliterationDoc, EveryExampleTypedAsWrittenGivesTheArabicBesideIt) {
  std::istringstream doc(ReadDoc());
  bool quranic = false;
  int examples = 0;
  for (std::string line; std::getline(doc, line);) {
    if (line.starts_with("## ")) quranic = line == "## Qur'anic text";
    for (std::size_t at = 0; (at = line.find("` (", at)) != std::string::npos; at += 3) {
      const std::size_t close = line.find(')', at);
      if (close == std::string::npos) break;
      const std::string shown = line.substr(at + 3, close - at - 3);
      if (shown.empty() || static_cast<unsigned char>(shown[0]) < 0xD8) continue;  // not Arabic
      // The code span that ends at `at`: its own run of backticks.
      std::size_t ticks = 0;
      while (at >= ticks && line[at - ticks] == '`') ++ticks;
      const std::string fence(ticks, '`');
      const std::size_t open = line.rfind(fence, at - ticks);
      ASSERT_NE(open, std::string::npos) << line;
      std::string typed = line.substr(open + ticks, at + 1 - ticks - open - ticks);
      if (typed.size() >= 2 && typed.front() == ' ' && typed.back() == ' ')
        typed = typed.substr(1, typed.size() - 2);
      const CodeText codes = LatinToCodes(typed);
      EXPECT_EQ(quranic ? CodesToQuranicUnicode(codes) : CodesToUnicode(codes), shown)
          << "typed: " << typed;
      // Typed before more text, an example leaves the marks of what follows as they are.
      EXPECT_EQ(CodesToUnicode(LatinToCodes(typed + " ba")),
                CodesToUnicode(codes) + CodesToUnicode(LatinToCodes(" ba")))
          << "typed: " << typed << " leaves a bracket open";
      ++examples;
    }
  }
  EXPECT_GE(examples, 12) << "the examples were not found";
}

}  // namespace
}  // namespace sulam
