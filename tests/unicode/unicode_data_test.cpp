// The Unicode tables against Unicode's own character data (Debian's unicode-data package).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "utf8_text.h"
#include "translit/codetext.h"
#include "translit/tables.h"
#include "translit/unicode_combining_classes.h"
#include "translit/unicode_presentation_forms.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

struct CharData {
  std::string name;
  std::string category;
  std::string decomposition;
  std::string digit;
  int combining_class = 0;
};

const std::map<char32_t, CharData>& UnicodeData() {
  static const std::map<char32_t, CharData> data = [] {
    std::map<char32_t, CharData> d;
    std::ifstream in("/usr/share/unicode/UnicodeData.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream row(line);
      for (std::string f; std::getline(row, f, ';');) fields.push_back(f);
      if (fields.size() < 8) continue;
      d[static_cast<char32_t>(std::stoul(fields[0], nullptr, 16))] = {
          fields[1], fields[2], fields[5], fields[6], std::stoi(fields[3])};
    }
    return d;
  }();
  return data;
}

class UnicodeDataCheck : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a filled map,
  // and a missing package shows as a failure and not as a pass.
  void SetUp() override {
    ASSERT_FALSE(UnicodeData().empty())
        << "/usr/share/unicode/UnicodeData.txt is missing: install the unicode-data package";
  }

  // The character's entry, or a failure naming the code and what it was meant to be.
  static const CharData* Find(char32_t c, const std::string& role) {
    const auto it = UnicodeData().find(c);
    if (it == UnicodeData().end()) {
      ADD_FAILURE() << role << ": U+" << std::hex << static_cast<unsigned>(c)
                    << " is not a character";
      return nullptr;
    }
    return &it->second;
  }
};

// With position 0, rfind can match only at the start and does not search the rest of the string.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Each letter's Unicode character is the letter that its row names.
TEST_F(UnicodeDataCheck, LettersAreTheArabicLettersTheyAreNamed) {
  for (int code = 1; code <= LastLetterCode; ++code) {
    const std::string role = "letter " + std::to_string(code);
    if (const CharData* d = Find(LetterUnicode[code], role)) {
      const bool modifier =
          code == Tatweel || code == TatweelHamza || code == SmallWaw || code == SmallYeh;
      EXPECT_EQ(d->category, modifier ? "Lm" : "Lo") << role << " " << d->name;
      // The hamza of letter 41 follows its TATWEEL; the small letters are not named LETTER.
      const std::string name = code == TatweelHamza ? "TATWEEL" : std::string(Letters[code].Name);
      const std::string prefix = modifier ? "ARABIC " : "ARABIC LETTER ";
      EXPECT_EQ(d->name, prefix + name) << role;
    }
  }
}

// ArabicShaping.txt: "code point; name; joining type; joining group".
std::map<char32_t, char> JoiningTypes() {
  std::map<char32_t, char> types;
  std::ifstream in("/usr/share/unicode/ArabicShaping.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string f; std::getline(row, f, ';');) fields.push_back(f);
    if (fields.size() < 3) continue;
    const std::size_t type = fields[2].find_first_not_of(' ');
    if (type != std::string::npos)
      types[static_cast<char32_t>(std::stoul(fields[0], nullptr, 16))] = fields[2][type];
  }
  return types;
}

char JoiningLetter(JoiningType type) {
  switch (type) {
    case JoiningType::U:
      return 'U';
    case JoiningType::R:
      return 'R';
    case JoiningType::D:
      return 'D';
    case JoiningType::C:
      return 'C';
    case JoiningType::T:
      return 'T';
  }
  return '?';
}

TEST_F(UnicodeDataCheck, LettersJoinAsUnicodeSays) {
  const std::map<char32_t, char> types = JoiningTypes();
  ASSERT_FALSE(types.empty())
      << "/usr/share/unicode/ArabicShaping.txt is missing: install unicode-data";
  for (int code = 1; code <= LastLetterCode; ++code) {
    // The file leaves out the letters that join nothing, such as SMALL WAW: they are U.
    const auto it = types.find(LetterUnicode[code]);
    const char type = it == types.end() ? 'U' : it->second;
    EXPECT_EQ(JoiningLetter(Letters[code].Joining), type)
        << "letter " << code << " " << Letters[code].Name;
  }
}

TEST_F(UnicodeDataCheck, MarksAreArabicCombiningMarks) {
  std::vector<std::pair<char32_t, std::string>> marks = {{ShaddaUnicode, "shadda"},
                                                         {MaddahUnicode, "maddah"}};
  for (int code = 1; code <= LastMarkCode; ++code) {
    marks.push_back({Marks[code].Unicode, "mark " + std::to_string(code)});
    if (Marks[code].SecondUnicode != 0)
      marks.push_back({Marks[code].SecondUnicode, "mark " + std::to_string(code)});
  }
  EXPECT_EQ(Marks[0].Unicode, 0u);
  for (const auto& [c, role] : marks) {
    if (const CharData* d = Find(c, role)) {
      EXPECT_EQ(d->category, "Mn") << role << " " << d->name;
      EXPECT_TRUE(StartsWith(d->name, "ARABIC")) << role << " " << d->name;
    }
  }
}

TEST_F(UnicodeDataCheck, SignsHaveTheCategoryOfTheirRole) {
  for (int code = 0; code <= LastSignCode; ++code) {
    const char32_t c = SignUnicode[code];
    const std::string role = "sign " + std::to_string(code);
    if (IsAttachedSign(static_cast<std::uint8_t>(code))) {  // combining marks, or none (32)
      if (c == 0) continue;
      if (const CharData* d = Find(c, role)) {
        EXPECT_EQ(d->category, "Mn") << role << " " << d->name;
      }
      continue;
    }
    if (code > 30 && code < FirstDigitSign && c == 0) continue;
    const CharData* d = Find(c, role);
    if (!d) continue;
    const std::string& cat = d->category;
    if (code == SpaceSign) {
      EXPECT_EQ(cat, "Zs") << role;
    } else if (IsDigitSign(static_cast<std::uint8_t>(code))) {
      EXPECT_EQ(cat, "Nd") << role;
      EXPECT_EQ(d->digit, std::to_string(code - FirstDigitSign)) << role;
      EXPECT_TRUE(StartsWith(d->name, "ARABIC-INDIC DIGIT")) << role << " " << d->name;
    } else if (code <= 16 || code > LastAttachedSign) {  // punctuation and symbols
      EXPECT_TRUE(cat[0] == 'P' || cat[0] == 'S') << role << " " << d->name << " " << cat;
    } else {  // the "^" signs: Qur'anic marks, small high ones combining with the letter before
      EXPECT_TRUE(cat == "Mn" || cat == "So" || cat == "Po" || cat == "Cf")
          << role << " " << d->name << " " << cat;
      EXPECT_TRUE(StartsWith(d->name, "ARABIC")) << role << " " << d->name;
    }
  }
}

// The tables were generated from the Unicode data installed here; after an update of the data,
// tools/gen_presentation_forms.py and tools/gen_combining_classes.py make them again.
TEST_F(UnicodeDataCheck, PresentationFormTableIsFromTheInstalledVersion) {
  std::ifstream in("/usr/share/unicode/DerivedAge.txt");
  std::string first_line;
  // If the file is missing, first_line stays empty and the comparison fails.
  std::getline(in, first_line);
  EXPECT_EQ(first_line, "# DerivedAge-" + std::string(PresentationFormsUnicodeVersion) + ".txt");
}

TEST_F(UnicodeDataCheck, CombiningClassTableIsTheData) {
  std::ifstream in("/usr/share/unicode/DerivedAge.txt");
  std::string first_line;
  std::getline(in, first_line);
  EXPECT_EQ(first_line, "# DerivedAge-" + std::string(CombiningClassesUnicodeVersion) + ".txt");
  for (char32_t c = 0; c < 0x110000; ++c) {
    const auto it = UnicodeData().find(c);
    const int expected = it == UnicodeData().end() ? 0 : it->second.combining_class;
    ASSERT_EQ(CanonicalCombiningClass(c), expected) << std::hex << static_cast<unsigned>(c);
  }
}

// The generated table holds exactly the presentation forms that decompose, as Unicode decomposes
// them.
TEST_F(UnicodeDataCheck, PresentationFormTableMatchesTheData) {
  std::size_t decomposable = 0;
  for (const auto& [c, d] : UnicodeData()) {
    const bool in_blocks = (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    if (in_blocks && StartsWith(d.decomposition, "<")) ++decomposable;
  }
  EXPECT_EQ(PresentationForms.size(), decomposable);
  for (const PresentationForm& row : PresentationForms) {
    const CharData* d = Find(row.form, "presentation form");
    if (!d) continue;
    std::stringstream parts(d->decomposition);
    std::string tag, hex;
    parts >> tag;
    std::u16string expected;
    while (parts >> hex) expected += static_cast<char16_t>(std::stoul(hex, nullptr, 16));
    if (expected.size() > 1 && expected[0] == u' ' && expected.size() == row.base.size() + 1)
      expected.erase(0, 1);
    EXPECT_TRUE(expected == row.base) << d->name;
  }
}

std::string Utf8(const std::u16string& s) {
  return testing_support::Utf8Of(std::u16string_view(s));
}

// Every positional form and ligature of the letters this program writes reads as those letters.
TEST_F(UnicodeDataCheck, EveryFormOfOurLettersReadsAsTheLetters) {
  std::u16string ours;
  for (int code = 1; code <= LastLetterCode; ++code)
    ours += static_cast<char16_t>(LetterUnicode[code]);
  int forms = 0;
  for (const PresentationForm& row : PresentationForms) {
    const std::u16string base(row.base);
    if (base.find_first_not_of(ours) != std::u16string::npos) continue;
    ++forms;
    const UnicodeReading form =
        UnicodeToCodes(Utf8(std::u16string(1, static_cast<char16_t>(row.form))));
    const UnicodeReading letters = UnicodeToCodes(Utf8(base));
    EXPECT_EQ(form.codes, letters.codes) << UnicodeData().at(row.form).name;
    EXPECT_EQ(PairCount(form.codes), base.size()) << UnicodeData().at(row.form).name;
    EXPECT_EQ(form.dropped_characters, 0u) << UnicodeData().at(row.form).name;
  }
  EXPECT_GT(forms, 130);  // the four forms of every letter, the lam-alifs and the ligatures
}

}  // namespace
}  // namespace sulam
