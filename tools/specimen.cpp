// The font's specimen sheet: every glyph of arabfont.txt by index at 4x, then sample words laid out
// by the program itself at 2x and again at their real size (each letter in all its forms, every
// mark, shadda with each vowel, the lam-alifs, the digits and signs, the window's initial text).
//
//   specimen [-o FILE] [--font FILE] [--unicode FILE]
//
//   e.g. build/tools/specimen --font data/arabfont.txt -o docs/specimen.png
//
// --unicode writes the sample lines as Unicode text, one sample line a line, so that
// tools/reference.sh can draw the very same words with a real Arabic font beside the sheet.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "font/glyphs.h"
#include "image/image_output.h"
#include "layout/join_tables.h"
#include "layout/line_layout.h"
#include "translit/codetext.h"
#include "translit/latin_reader.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

// ---- A tiny pixel font for the index labels: 3 x 5, rows top to bottom, bit 2 = left column.

struct LabelChar {
  char c;
  std::array<std::uint8_t, 5> rows;
};

constexpr std::array<LabelChar, 15> LabelFont = {{
    {'0', {7, 5, 5, 5, 7}},
    {'1', {2, 6, 2, 2, 7}},
    {'2', {7, 1, 7, 4, 7}},
    {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}},
    {'5', {7, 4, 7, 1, 7}},
    {'6', {7, 4, 7, 5, 7}},
    {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 7}},
    {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}},
    {'S', {7, 4, 7, 1, 7}},
    {'R', {6, 5, 6, 5, 5}},
    {'-', {0, 0, 7, 0, 0}},
}};

constexpr int LabelScale = 2;
constexpr int LabelAdvance = 4 * LabelScale;
constexpr int LabelHeight = 5 * LabelScale;

void FillBlack(Bitmap& sheet, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) sheet.SetBlack(x, y);
  }
}

void DrawLabel(Bitmap& sheet, int left, int top, std::string_view text) {
  for (char c : text) {
    const auto found = std::find_if(LabelFont.begin(), LabelFont.end(),
                                    [c](const LabelChar& l) { return l.c == c; });
    if (found != LabelFont.end()) {
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          if (found->rows[row] >> (2 - col) & 1) {
            FillBlack(sheet, left + col * LabelScale, top + row * LabelScale, LabelScale,
                      LabelScale);
          }
        }
      }
    }
    left += LabelAdvance;
  }
}

int LabelWidth(std::string_view text) { return static_cast<int>(text.size()) * LabelAdvance; }

// ---- The glyph table.

constexpr int Zoom = 4;        // glyph table scale
constexpr int SampleZoom = 2;  // sample words scale
constexpr int Margin = 16;
constexpr int SheetWidth = 1480;

// One glyph picture as the file draws it: column 0 on the right, 16 rows.
struct CellPicture {
  int width;
  const std::uint16_t* columns;
  int stroke_row;   // where the row ticks go: the letters' stroke row, the signs' baseline
  int anchor;       // letter glyphs: header position of "M", 0 if none
  int top, bottom;  // letter glyphs: rows marked T and B, -1 if none
  bool raised;
};

// Draws the glyph at Zoom inside a frame one pixel outside its cell, with ticks at the stroke row
// on both sides, the anchor column under the frame and the T / B rows on the right.
void DrawCell(Bitmap& sheet, int right, int top, const CellPicture& cell) {
  const int inner_left = right - cell.width * Zoom + 1;
  const int height = GlyphRows * Zoom;
  for (int i = 0; i < cell.width; ++i) {
    for (int j = 0; j < GlyphRows; ++j) {
      if (cell.columns[i] >> j & 1)
        FillBlack(sheet, right - (i + 1) * Zoom + 1, top + j * Zoom, Zoom, Zoom);
    }
  }
  // Frame: dotted, so that it does not read as ink.
  for (int x = inner_left - 1; x <= right + 1; x += 2) {
    sheet.SetBlack(x, top - 1);
    sheet.SetBlack(x, top + height);
  }
  for (int y = top - 1; y <= top + height; y += 2) {
    sheet.SetBlack(inner_left - 1, y);
    sheet.SetBlack(right + 1, y);
  }
  const int stroke_y = top + cell.stroke_row * Zoom + Zoom / 2;
  FillBlack(sheet, inner_left - 4, stroke_y - 1, 3, 2);
  FillBlack(sheet, right + 2, stroke_y - 1, 3, 2);
  if (cell.anchor > 0) {
    const int anchor_x = inner_left + (cell.anchor - 1) * Zoom;
    FillBlack(sheet, anchor_x, top + height + 2, Zoom, 3);
  }
  if (cell.top >= 0) FillBlack(sheet, right + 6, top + cell.top * Zoom, 2, Zoom);
  if (cell.bottom >= 0) FillBlack(sheet, right + 9, top + cell.bottom * Zoom, 2, Zoom);
}

// Lays out the cells of a glyph set right to left in rows; returns the y below the last row.
template <typename Set, typename Picture>
int DrawGlyphTable(Bitmap& sheet, int top, const Set& glyphs, int cell_columns, char set,
                   Picture picture) {
  const int count = static_cast<int>(glyphs.size());
  const int cell_width = cell_columns * Zoom + 16;
  const int cell_height = GlyphRows * Zoom + 8 + LabelHeight + 10;
  const int per_row = (SheetWidth - 2 * Margin) / cell_width;
  for (int index = 0; index < count; ++index) {
    const int right = SheetWidth - Margin - (index % per_row) * cell_width - 14;
    const int cell_top = top + (index / per_row) * cell_height;
    const CellPicture cell = picture(glyphs[static_cast<std::size_t>(index)]);
    DrawCell(sheet, right, cell_top, cell);
    std::string label(1, set);
    label += std::to_string(index);
    if (cell.raised) label += "R";
    DrawLabel(sheet, right - LabelWidth(label) + 2, cell_top + GlyphRows * Zoom + 7, label);
  }
  return top + ((count + per_row - 1) / per_row) * cell_height + 12;
}

CellPicture LetterCell(const TLetterGlyph& g) {
  return {g.Width,  g.Columns.data(),       11,
          g.Anchor, g.Top > 0 ? g.Top : -1, g.Bottom > 0 ? 16 - g.Bottom : -1,
          g.Raised};
}

CellPicture MarkCell(const TMarkGlyph& g) {
  return {g.Width, g.Columns.data(), 7, 0, -1, -1, false};
}

CellPicture SignCell(const TSignGlyph& g) {
  return {g.Width, g.Columns.data(), 13, 0, -1, -1, false};
}

// ---- Sample words.

CodeText LettersWord(std::initializer_list<std::uint8_t> codes, std::uint8_t marks = 0) {
  CodeText word;
  for (std::uint8_t code : codes) AppendPair(word, MakePair(code, marks));
  return word;
}

void AppendWord(CodeText& line, const CodeText& word) {
  if (!line.empty()) line += SpacePair;
  line += word;
}

constexpr std::uint8_t Beh = 8, Dal = 14, Seen = 18;

// Each letter alone, initial, medial and final between tatweels, then final, medial and initial
// between behs; four letters a line.
std::vector<CodeText> LetterFormLines() {
  std::vector<CodeText> lines;
  CodeText line;
  for (std::uint8_t c = 1; c <= LastLetterCode; ++c) {
    for (const CodeText& word :
         {LettersWord({c}), LettersWord({c, Tatweel}), LettersWord({Tatweel, c, Tatweel}),
          LettersWord({Tatweel, c}), LettersWord({Beh, c}), LettersWord({Beh, c, Beh}),
          LettersWord({c, Beh})}) {
      AppendWord(line, word);
    }
    if (c % 4 == 0 || c == LastLetterCode) {
      lines.push_back(line);
      line.clear();
    } else {
      AppendWord(line, LettersWord({}));  // a wider gap between letters
    }
  }
  return lines;
}

// Every mark code, the shadda and the tilde on a narrow letter (dal) and a wide one (seen).
std::vector<CodeText> MarkLines() {
  std::vector<std::uint8_t> fields;
  for (std::uint8_t code = 1; code <= LastMarkCode; ++code) fields.push_back(code);
  fields.push_back(DoubledBit);
  fields.push_back(TildeBit);
  std::vector<CodeText> lines(2);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    CodeText& line = lines[i < 9 ? 0 : 1];
    AppendWord(line, LettersWord({Dal}, fields[i]));
    AppendWord(line, LettersWord({Seen}, fields[i]));
  }
  return lines;
}

// Shadda under each vowel mark above and over each one below, on beh alone and joined, then
// shadda with a vowel and the tilde on alif.
std::vector<CodeText> ShaddaLines() {
  std::vector<CodeText> lines(2);
  for (std::uint8_t code = 1; code <= LastMarkCode; ++code) {
    CodeText& line = lines[code <= 8 ? 0 : 1];
    AppendWord(line, LettersWord({Beh}, DoubledBit | code));
    CodeText joined;
    AppendPair(joined, MakePair(Tatweel, 0));
    AppendPair(joined, MakePair(Beh, DoubledBit | code));
    AppendPair(joined, MakePair(Tatweel, 0));
    AppendWord(line, joined);
  }
  AppendWord(lines[1], LettersWord({Alif}, DoubledBit | 1 | TildeBit));
  AppendWord(lines[1], LettersWord({Alif}, DoubledBit | 2 | TildeBit));
  return lines;
}

// The four lam-alifs alone, after a beh, and between behs, bare and with marks on both letters.
std::vector<CodeText> LamAlifLines() {
  std::vector<CodeText> lines(2);
  for (std::uint8_t alif = Alif; alif <= AlifMadda; ++alif) {
    for (std::uint8_t marks : {std::uint8_t{0}, std::uint8_t{1}}) {
      CodeText& line = lines[marks];
      AppendWord(line, LettersWord({Lam, alif}, marks));
      AppendWord(line, LettersWord({Beh, Lam, alif}, marks));
      AppendWord(line, LettersWord({Beh, Lam, alif, Beh}, marks));
    }
  }
  return lines;
}

// Latin samples, read by the program's own reader: digits and numbers, every sign, the letters
// that differ by their dots alone with a mark above (below for alef maksura and hah), words that
// were easily misread, the initial text, and the letters and further marks of Qur'anic text.
constexpr std::array<std::string_view, 13> LatinSamples = {
    "0 1 2 3 4 5 6 7 8 9 1234567890",
    "3.14 1,000 sanaTa 2024, 1, 2, 3.",
    ". , : ; ! ? + - x / = \" ( ) { } (bab) {bab}",
    "sa sya sisa sysa sha dha tha zha 'a gha ha kha da dza ra za Ha Ta",
    "Yi yi Yibi yibi hi ji hibi jibi bis bisy sab sybu",
    "sa`ala madrasaTuN bismi `@islaamuN wa[@l]nnuuru [@l]dhdhaa~lliina",
    "kataba bikum sakana samaa~`uN [@]illaa~ dzurriyyaTuN",
    "^M ^L ^J ^S ^F ^P ^H ^Z ^K ^Q ^V ^X ^N ^R",
    "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
    "[@]lhamdu lillaAHi rabbi [@]l'aAlamiina",
    "[^@l]llaHu fa^@ laHu[^w] biHi[^y] bi^`aaya^#aAti ma^#aAliki dza^alika li[^@l]nnaasi",
    "HudaN^-[Y] 'ali[y]muN^m zaujiN^v lla^#aAkinnaa^0 nu#^nji[Y] `aa^o'jamiYYuN maa^~",
    "laka malikun fii 'aliyyuN [@l]ttaajiru maa~ jaa~`a qaala ^Q ^N12 ^N123 12:05 3.14 1,000",
};

std::vector<CodeText> SampleLines() {
  std::vector<CodeText> lines;
  for (auto part : {LetterFormLines(), MarkLines(), ShaddaLines(), LamAlifLines()}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  for (std::string_view latin : LatinSamples) lines.push_back(LatinToCodes(latin));
  return lines;
}

// Draws each sample line with the layout at 1x, then `zoom` times enlarged and right-aligned on
// the sheet.
int DrawSamples(Bitmap& sheet, const Font& font, int top, const std::vector<CodeText>& lines,
                int zoom) {
  const int line_width = (SheetWidth - 2 * Margin) / zoom;
  for (const CodeText& codes : lines) {
    Bitmap line(line_width, LinePitch);
    DrawCodeText(line, font, line_width - 1, 0, codes);
    for (int y = 0; y < line.Height(); ++y) {
      for (int x = 0; x < line.Width(); ++x) {
        if (line.IsBlack(x, y)) FillBlack(sheet, Margin + x * zoom, top + y * zoom, zoom, zoom);
      }
    }
    top += LinePitch * zoom;
  }
  return top;
}

// The glyph tables, the samples enlarged, then the samples at their real size; returns the y
// below the last of them.
int DrawSections(Bitmap& sheet, const Font& font, const std::vector<CodeText>& lines) {
  int top = Margin;
  top = DrawGlyphTable(sheet, top, font.Letters(), LetterGlyphColumns, 'L', LetterCell);
  top = DrawGlyphTable(sheet, top, font.Marks(), MarkGlyphColumns, 'M', MarkCell);
  top = DrawGlyphTable(sheet, top, font.Signs(), SignGlyphColumns, 'S', SignCell);
  top = DrawSamples(sheet, font, top, lines, SampleZoom);
  return DrawSamples(sheet, font, top + Margin, lines, 1);
}

Bitmap DrawSheet(const Font& font, const std::vector<CodeText>& lines) {
  // A first pass on a one-row sheet, whose drawing is clipped away, measures the height.
  Bitmap probe(SheetWidth, 1);
  Bitmap sheet(SheetWidth, DrawSections(probe, font, lines) + Margin);
  DrawSections(sheet, font, lines);
  return sheet;
}

bool WriteUnicodeLines(const std::vector<CodeText>& lines, const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  for (const CodeText& codes : lines) out << CodesToUnicode(codes) << '\n';
  out.close();
  return static_cast<bool>(out);
}

constexpr std::string_view Usage = "usage: specimen [-o FILE] [--font FILE] [--unicode FILE]\n";

int Run(int argc, char** argv) {
  std::string output = "specimen.png", font, unicode;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc || (arg != "-o" && arg != "--font" && arg != "--unicode")) {
      std::cerr << Usage;
      return 2;
    }
    std::string& target = arg == "-o" ? output : arg == "--font" ? font : unicode;
    target = argv[++i];
  }
  Font loaded;
  try {
    // Without --font, the font is looked for where the programs look for it.
    loaded = font.empty() ? FindAndLoadFont() : LoadFont(font);
  } catch (const FontError& e) {
    std::cerr << "specimen: " << e.what() << '\n';
    return 1;
  }
  const std::vector<CodeText> lines = SampleLines();
  std::string error;
  if (!WriteImage(DrawSheet(loaded, lines), output, error)) {
    std::cerr << "specimen: " << error << '\n';
    return 1;
  }
  if (!unicode.empty() && !WriteUnicodeLines(lines, unicode)) {
    std::cerr << "specimen: cannot write " << unicode << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace sulam

int main(int argc, char** argv) { return sulam::Run(argc, argv); }
