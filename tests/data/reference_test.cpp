// Reference data: the *.tests files of this directory, one case per line, each line checked
// against what the program makes of it. The files state the facts in the tables' own terms, written
// out independently of the tables, so that a wrong table entry makes a line fail.
//
// A case is fields separated by "|". Its first field is the typed Latin in double quotes (with \"
// and \\ as the only escapes); the fields after it are the ones the file's "@columns" line names:
//   codes    the pairs read, "8/3" for letter code 8 with field 3, "S49" for sign code 49
//   unicode  the text exported, as code points: "U+0628 U+0650"
//   quranic  the same in the Qur'anic spelling (unicode --quranic)
//   tally    the abjad tally line
//   glyphs   per pair what the painter draws with the shipped font: "L14" letter glyph 14, "S7"
//            sign glyph 7, "-"
//            nothing; then the mark glyphs drawn with a letter glyph in drawing order, "^7"
//            above, "_2" below; "+^8" a further mark drawn on the letter before, "+^L77" one
//            drawn from a letter glyph
// "@abjad-order" lists the letters of the abjad in their order, as code points: the first nine
// count 1 to 9, the next nine 10 to 90, the next nine 100 to 900, the last 1000.
// Lines starting with "#" and empty lines are skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "translit/abjad_tally.h"
#include "font/font_loader.h"
#include "font/painter_geometry.h"
#include "layout/word_layout.h"
#include "translit/codetext.h"
#include "translit/latin_reader.h"
#include "translit/tables.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

std::string Trim(const std::string& s) {
  const std::size_t from = s.find_first_not_of(" \t");
  if (from == std::string::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// Empty fields count, also the last.
std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(separator, from)) != std::string::npos; from = at + 1) {
    parts.push_back(Trim(s.substr(from, at - from)));
  }
  parts.push_back(Trim(s.substr(from)));
  return parts;
}

// Appends a letter and a number: "S49", "^7". (Appending piece by piece keeps GCC's overlap
// check quiet, which a concatenation of temporaries sets off.)
void AppendTagged(std::string& text, char tag, int number) {
  text += tag;
  text += std::to_string(number);
}

std::string Hex(char32_t c) {
  std::ostringstream out;
  out << "U+" << std::uppercase << std::hex;
  out.width(4);
  out.fill('0');
  out << static_cast<std::uint32_t>(c);
  return out.str();
}

// ---- What the program makes of a text, in the files' notation ---------------------------------

std::string CodesColumn(CodeView codes) {
  std::string text;
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    const CodePair p = PairAt(codes, i);
    if (!text.empty()) text += ' ';
    if (IsSignPair(p)) {
      AppendTagged(text, 'S', FieldOf(p));
    } else {
      text += std::to_string(LetterCodeOf(p));
      AppendTagged(text, '/', FieldOf(p));
    }
  }
  return text;
}

std::string UnicodeColumn(const std::string& utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    if (!text.empty()) text += ' ';
    text += Hex(c);
    i += length;
  }
  return text;
}

// The marks that DrawLetterGlyph draws with a glyph for a mark field, in its order.
std::string MarksDrawn(std::uint8_t marks) {
  std::string text;
  if (marks & DoubledBit) AppendTagged(text, '^', ShaddaMarkGlyph);
  const MarkOfCode vowel = MarkCodeGlyphs[marks & MarkCodeMask];
  if (vowel.place == MarkPlace::Above) AppendTagged(text, '^', vowel.glyph);
  if (vowel.place == MarkPlace::Below) AppendTagged(text, '_', vowel.glyph);
  if (marks & TildeBit) AppendTagged(text, '^', TildeMarkGlyph);
  return text;
}

std::string GlyphsColumn(CodeView codes) {
  std::string text;
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    const GlyphStep step = GlyphStepAt(codes, i);
    if (!text.empty()) text += ' ';
    if (step.kind == GlyphStep::Kind::Nothing || step.glyph == NoGlyph) {
      text += '-';
    } else if (step.kind == GlyphStep::Kind::Sign) {
      AppendTagged(text, 'S', step.glyph);
    } else if (step.kind == GlyphStep::Kind::FurtherMark) {
      text += '+';
      const FurtherMarkGlyph further = FurtherMarkGlyphOf(step.glyph);
      if (further.set == FurtherMarkGlyph::Set::None) continue;
      text += further.below ? '_' : '^';
      if (further.set == FurtherMarkGlyph::Set::Letter) text += 'L';
      text += std::to_string(further.glyph);
    } else {
      AppendTagged(text, 'L', step.glyph);
      text += MarksDrawn(step.marks);
    }
  }
  return text;
}

std::string Column(const std::string& name, CodeView codes) {
  if (name == "codes") return CodesColumn(codes);
  if (name == "unicode") return UnicodeColumn(CodesToUnicode(codes));
  if (name == "quranic") return UnicodeColumn(CodesToQuranicUnicode(codes));
  if (name == "tally") return AbjadTally(codes);
  if (name == "glyphs") return GlyphsColumn(codes);
  ADD_FAILURE() << "no column \"" << name << "\"";
  return {};
}

// ---- Reading the files ------------------------------------------------------------------------

// The quoted Latin at the start of a case; the rest of the line after it in rest.
bool ReadLatin(const std::string& line, std::string& latin, std::string& rest) {
  if (line.empty() || line[0] != '"') return false;
  latin.clear();
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      latin += line[++i];
    } else if (line[i] == '"') {
      rest = line.substr(i + 1);
      return true;
    } else {
      latin += line[i];
    }
  }
  return false;
}

// The abjad value of the letter at place k (from 0) of the abjad order.
int AbjadOfPlace(std::size_t k) {
  int value = static_cast<int>(k % 9) + 1;
  for (std::size_t tens = 0; tens < k / 9; ++tens) value *= 10;
  return value;
}

void CheckAbjadOrder(const std::vector<std::string>& letters) {
  ASSERT_EQ(letters.size(), 28u) << "the abjad has 28 letters";
  for (std::size_t k = 0; k < letters.size(); ++k) {
    const auto c = static_cast<char32_t>(std::stoul(letters[k].substr(2), nullptr, 16));
    bool found = false;
    for (std::size_t code = 1; code < LetterCount; ++code) {
      if (Letters[code].Unicode != c) continue;
      found = true;
      EXPECT_EQ(Letters[code].Abjad, AbjadOfPlace(k)) << letters[k] << " " << Letters[code].Name;
    }
    EXPECT_TRUE(found) << letters[k] << " is no letter code's letter";
  }
}

// Which codes the cases read, so that a code without a case is noticed.
struct CodesSeen {
  std::set<int> letters, marks, signs;

  void Add(CodeView codes) {
    for (std::size_t i = 0; i < PairCount(codes); ++i) {
      const CodePair p = PairAt(codes, i);
      if (IsSignPair(p)) {
        signs.insert(FieldOf(p));
      } else {
        letters.insert(LetterCodeOf(p));
        marks.insert(MarkCodeOf(p));
      }
    }
  }
};

void CheckFile(const std::filesystem::path& path, CodesSeen& seen) {
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::vector<std::string> columns;
  std::string line;
  int cases = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path.filename().string() + ":" + std::to_string(number);
    if (line.starts_with("@columns")) {
      std::istringstream names(line.substr(8));
      columns.clear();
      for (std::string name; names >> name;) columns.push_back(name);
      continue;
    }
    if (line.starts_with("@abjad-order")) {
      std::istringstream letters(line.substr(12));
      std::vector<std::string> order;
      for (std::string letter; letters >> letter;) order.push_back(letter);
      SCOPED_TRACE(where);
      CheckAbjadOrder(order);
      continue;
    }
    std::string latin;
    std::string rest;
    if (!ReadLatin(line, latin, rest)) {
      ADD_FAILURE() << where << ": a case begins with the typed Latin in double quotes";
      continue;
    }
    std::vector<std::string> fields = Split(rest, '|');
    if (!fields.empty() && fields[0].empty()) fields.erase(fields.begin());  // before the first "|"
    if (fields.size() != columns.size()) {
      ADD_FAILURE() << where << ": " << fields.size() << " fields for " << columns.size()
                    << " columns";
      continue;
    }
    ++cases;
    const CodeText codes = LatinToCodes(latin);
    seen.Add(codes);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      EXPECT_EQ(Column(columns[k], codes), fields[k])
          << where << ": \"" << latin << "\", " << columns[k];
    }
  }
  EXPECT_GT(cases, 0) << path << " has no cases";
}

// The files, named so that a missing one fails rather than being skipped.
const std::vector<std::string> Files = {"letters", "marks", "signs", "abjad", "quranic"};

// The glyphs column is what the shipped font draws: the extension glyphs it has change some
// (lam before a wasla makes a ligature only with a font that has its glyph).
class ReferenceData : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { LoadArabFontFrom(FontFileName); }
};

std::filesystem::path FileNamed(const std::string& name) {
  return std::filesystem::path(SULAM_REFERENCE_DIR) / (name + ".tests");
}

TEST_P(ReferenceData, EveryCaseHolds) {
  CodesSeen seen;
  CheckFile(FileNamed(GetParam()), seen);
}

// A code added to the tables needs its cases: every letter, mark and sign that has a spelling is
// read by some case.
TEST(ReferenceDataCoverage, EveryCodeWithASpellingHasACase) {
  LoadArabFontFrom(FontFileName);
  CodesSeen seen;
  for (const std::string& name : Files) CheckFile(FileNamed(name), seen);
  for (int code = 1; code <= LastLetterCode; ++code) {
    if (Letters[code].Latin.empty()) continue;
    EXPECT_TRUE(seen.letters.contains(code)) << "letter " << code;
  }
  for (int code = 0; code <= LastMarkCode; ++code) {
    EXPECT_TRUE(seen.marks.contains(code)) << "mark " << code;
  }
  for (int code = 0; code <= LastSignCode; ++code) {
    if (Signs[code].Latin.empty()) continue;
    EXPECT_TRUE(seen.signs.contains(code)) << "sign " << code;
  }
}

std::string FileOf(const testing::TestParamInfo<std::string>& info) { return info.param; }
INSTANTIATE_TEST_SUITE_P(Files, ReferenceData, testing::ValuesIn(Files), FileOf);

}  // namespace
}  // namespace sulam
