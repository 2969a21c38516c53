#include "translit/reference_rows.h"

#include <cstdio>

#include "translit/latin_writer.h"
#include "translit/tables.h"
#include "translit/unicode_text.h"
#include "translit/utf8_codec.h"

namespace sulam {
namespace {

struct CharacterName {
  char32_t character;
  std::string_view name;
};

// The Unicode names of the characters the tables write, but for the letters, whose rows carry
// their names.
constexpr CharacterName CharacterNames[] = {
    {0x0020, "SPACE"},
    {0x0021, "EXCLAMATION MARK"},
    {0x0022, "QUOTATION MARK"},
    {0x0025, "PERCENT SIGN"},
    {0x0028, "LEFT PARENTHESIS"},
    {0x0029, "RIGHT PARENTHESIS"},
    {0x002B, "PLUS SIGN"},
    {0x002D, "HYPHEN-MINUS"},
    {0x002E, "FULL STOP"},
    {0x002F, "SOLIDUS"},
    {0x003A, "COLON"},
    {0x003D, "EQUALS SIGN"},
    {0x005B, "LEFT SQUARE BRACKET"},
    {0x005D, "RIGHT SQUARE BRACKET"},
    {0x00AB, "LEFT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0x00BB, "RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0x00D7, "MULTIPLICATION SIGN"},
    {0x060C, "ARABIC COMMA"},
    {0x060E, "ARABIC POETIC VERSE SIGN"},
    {0x0615, "ARABIC SMALL HIGH TAH"},
    {0x0617, "ARABIC SMALL HIGH ZAIN"},
    {0x061B, "ARABIC SEMICOLON"},
    {0x061F, "ARABIC QUESTION MARK"},
    {0x0640, "ARABIC TATWEEL"},
    {0x064B, "ARABIC FATHATAN"},
    {0x064C, "ARABIC DAMMATAN"},
    {0x064D, "ARABIC KASRATAN"},
    {0x064E, "ARABIC FATHA"},
    {0x064F, "ARABIC DAMMA"},
    {0x0650, "ARABIC KASRA"},
    {0x0651, "ARABIC SHADDA"},
    {0x0652, "ARABIC SUKUN"},
    {0x0653, "ARABIC MADDAH ABOVE"},
    {0x0654, "ARABIC HAMZA ABOVE"},
    {0x0656, "ARABIC SUBSCRIPT ALEF"},
    {0x0657, "ARABIC INVERTED DAMMA"},
    {0x0660, "ARABIC-INDIC DIGIT ZERO"},
    {0x0661, "ARABIC-INDIC DIGIT ONE"},
    {0x0662, "ARABIC-INDIC DIGIT TWO"},
    {0x0663, "ARABIC-INDIC DIGIT THREE"},
    {0x0664, "ARABIC-INDIC DIGIT FOUR"},
    {0x0665, "ARABIC-INDIC DIGIT FIVE"},
    {0x0666, "ARABIC-INDIC DIGIT SIX"},
    {0x0667, "ARABIC-INDIC DIGIT SEVEN"},
    {0x0668, "ARABIC-INDIC DIGIT EIGHT"},
    {0x0669, "ARABIC-INDIC DIGIT NINE"},
    {0x066A, "ARABIC PERCENT SIGN"},
    {0x066B, "ARABIC DECIMAL SEPARATOR"},
    {0x066C, "ARABIC THOUSANDS SEPARATOR"},
    {0x066D, "ARABIC FIVE POINTED STAR"},
    {0x0670, "ARABIC LETTER SUPERSCRIPT ALEF"},
    {0x06D6, "ARABIC SMALL HIGH LIGATURE SAD WITH LAM WITH ALEF MAKSURA"},
    {0x06D7, "ARABIC SMALL HIGH LIGATURE QAF WITH LAM WITH ALEF MAKSURA"},
    {0x06D8, "ARABIC SMALL HIGH MEEM INITIAL FORM"},
    {0x06D9, "ARABIC SMALL HIGH LAM ALEF"},
    {0x06DA, "ARABIC SMALL HIGH JEEM"},
    {0x06DB, "ARABIC SMALL HIGH THREE DOTS"},
    {0x06DC, "ARABIC SMALL HIGH SEEN"},
    {0x06DD, "ARABIC END OF AYAH"},
    {0x06DE, "ARABIC START OF RUB EL HIZB"},
    {0x06DF, "ARABIC SMALL HIGH ROUNDED ZERO"},
    {0x06E0, "ARABIC SMALL HIGH UPRIGHT RECTANGULAR ZERO"},
    {0x06E1, "ARABIC SMALL HIGH DOTLESS HEAD OF KHAH"},
    {0x06E2, "ARABIC SMALL HIGH MEEM ISOLATED FORM"},
    {0x06E4, "ARABIC SMALL HIGH MADDA"},
    {0x06E7, "ARABIC SMALL HIGH YEH"},
    {0x06E8, "ARABIC SMALL HIGH NOON"},
    {0x06E9, "ARABIC PLACE OF SAJDAH"},
    {0x06EC, "ARABIC ROUNDED HIGH STOP WITH FILLED CENTRE"},
    {0x06ED, "ARABIC SMALL LOW MEEM"},
    {0x08F0, "ARABIC OPEN FATHATAN"},
    {0x08F1, "ARABIC OPEN DAMMATAN"},
    {0x08F2, "ARABIC OPEN KASRATAN"},
    {0x2013, "EN DASH"},
    {0x2014, "EM DASH"},
    {0x2026, "HORIZONTAL ELLIPSIS"},
    {0xFD3E, "ORNATE LEFT PARENTHESIS"},
    {0xFD3F, "ORNATE RIGHT PARENTHESIS"},
};

constexpr std::uint8_t Beh = 8;  // the letter that carries every mark and sign shown
constexpr std::uint8_t Fatha = 1;
constexpr std::uint8_t Fathatan = 5;

CodeText Pairs(std::initializer_list<CodePair> pairs) {
  CodeText codes;
  for (const CodePair p : pairs) AppendPair(codes, p);
  return codes;
}

// The characters of UTF-8 that the writer made (well-formed by construction).
std::vector<char32_t> CharactersOf(std::string_view utf8) {
  std::vector<char32_t> characters;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t k = 1; k < size && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    characters.push_back(c);
    i += size;
  }
  return characters;
}

std::string CodePointText(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// Fills in the row's Unicode text, its code points and their names.
void Describe(ReferenceRow& row, std::string unicode) {
  row.unicode = std::move(unicode);
  for (const char32_t c : CharactersOf(row.unicode)) {
    if (!row.code_points.empty()) row.code_points += ' ';
    row.code_points += CodePointText(c);
    if (!row.name.empty()) row.name += ", ";
    row.name += UnicodeNameOf(c);
  }
}

// What the codes write beyond what the beh they are shown on writes.
std::string UnicodeAfter(CodeView prefix, CodeView codes) {
  const std::string before = CodesToUnicode(prefix);
  std::string all = CodesToUnicode(codes);
  if (all.starts_with(before)) all.erase(0, before.size());
  return all;
}

void AddLetters(std::vector<ReferenceRow>& rows) {
  const CodePair stroke = MakePair(Tatweel, 0);
  for (std::size_t code = 1; code < Letters.size(); ++code) {
    const TLetter& letter = Letters[code];
    if (letter.Latin.empty()) continue;
    ReferenceRow row;
    row.kind = ReferenceKind::Letter;
    row.code = static_cast<std::uint8_t>(code);
    row.spelling = letter.Latin.view();
    const CodePair bare = MakePair(row.code, 0);
    // A letter that stands without a mark outside brackets (the elongation stroke) is shown
    // bare; any other one as it reads alone, with its sukun.
    const std::string bare_latin = CodesToLatin(Pairs({bare}));
    row.sample = bare_latin.starts_with('[')
                     ? CodesToLatin(Pairs({MakePair(row.code, DefaultMark)}))
                     : bare_latin;
    row.codes = Pairs({bare});
    row.abjad = letter.Abjad;
    // As Qur'anic text writes it, in which every letter has a character of its own (the Naskh
    // spelling writes the wasla as an alif).
    Describe(row, CodesToQuranicUnicode(row.codes));
    row.name = "ARABIC LETTER " + std::string(letter.Name);  // whatever characters write it
    const bool joins_before = letter.Joining != JoiningType::U;
    const bool joins_after = letter.Joining == JoiningType::D || letter.Joining == JoiningType::C;
    row.forms[0] = row.codes;
    if (joins_after) row.forms[1] = Pairs({bare, stroke});
    if (joins_before && joins_after) row.forms[2] = Pairs({stroke, bare, stroke});
    if (joins_before) row.forms[3] = Pairs({stroke, bare});
    rows.push_back(std::move(row));
  }
}

void AddMark(std::vector<ReferenceRow>& rows, std::uint8_t field, std::string_view spelling,
             std::string unicode) {
  ReferenceRow row;
  row.kind = ReferenceKind::Mark;
  row.code = field;
  row.spelling = spelling;
  row.codes = Pairs({MakePair(Beh, field)});
  row.sample = CodesToLatin(row.codes);
  Describe(row, std::move(unicode));
  rows.push_back(std::move(row));
}

void AddMarks(std::vector<ReferenceRow>& rows) {
  const CodeText beh = Pairs({MakePair(Beh, 0)});
  for (std::size_t code = 1; code < Marks.size(); ++code) {
    if (Marks[code].Latin.empty()) continue;
    const auto field = static_cast<std::uint8_t>(code);
    AddMark(rows, field, Marks[code].Latin.view(),
            UnicodeAfter(beh, Pairs({MakePair(Beh, field)})));
  }
  // What is written when nothing is typed, then the signs typed on a letter's vowel.
  AddMark(rows, DefaultMark, "", UnicodeAfter(beh, Pairs({MakePair(Beh, DefaultMark)})));
  const std::string twice =
      std::string(Letters[Beh].Latin.view()) + std::string(Letters[Beh].Latin.view());
  AddMark(rows, DoubledBit | Fatha, twice, UnicodeAfter(beh, Pairs({MakePair(Beh, DoubledBit)})));
  AddMark(rows, TildeBit | Fatha, "~",
          UnicodeAfter(Pairs({MakePair(Beh, Fatha)}), Pairs({MakePair(Beh, TildeBit | Fatha)})));
}

void AddSigns(std::vector<ReferenceRow>& rows) {
  for (std::size_t code = 0; code < Signs.size(); ++code) {
    const TSign& sign = Signs[code];
    if (sign.Latin.empty()) continue;
    const auto sign_code = static_cast<std::uint8_t>(code);
    ReferenceRow row;
    row.kind = IsDigitSign(sign_code) ? ReferenceKind::Digit : ReferenceKind::Sign;
    row.code = sign_code;
    row.spelling = sign.Latin.view();
    const CodePair pair = MakePair(SignLetter, sign_code);
    // A further mark and a pause mark sit on the word before them: shown on beh with a vowel,
    // or with a tanwin for those that follow one.
    const bool on_word = IsAttachedSign(sign_code) || sign.Latin.first() == '^';
    const bool after_tanwin = sign_code == OpenTanwinSign || sign_code == AttachedHighMeem ||
                              sign_code == AttachedLowMeem;
    const CodeText carrier =
        on_word ? Pairs({MakePair(Beh, after_tanwin ? Fathatan : Fatha)}) : CodeText();
    row.codes = carrier + Pairs({pair});
    row.sample = CodesToLatin(row.codes);
    if (sign_code == OpenTanwinSign) {
      // It writes no character of its own: the tanwin before it is written open, in Qur'anic
      // text (its Naskh spelling is the ordinary tanwin).
      std::string open;
      AppendUtf8(open, OpenTanwinUnicode[0]);
      Describe(row, open);
      row.name += ": the tanwin before it written open (U+08F0 to U+08F2)";
    } else {
      Describe(row, UnicodeAfter(carrier, row.codes));
    }
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::string_view UnicodeNameOf(char32_t c) {
  for (const CharacterName& entry : CharacterNames) {
    if (entry.character == c) return entry.name;
  }
  return {};
}

std::vector<ReferenceRow> TransliterationReference() {
  std::vector<ReferenceRow> rows;
  AddLetters(rows);
  AddMarks(rows);
  AddSigns(rows);
  return rows;
}

}  // namespace sulam
