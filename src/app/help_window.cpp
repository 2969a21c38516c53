#include "app/help_window.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "app/picture_files.h"
#include "font/bitmap.h"
#include "layout/line_layout.h"
#include "translit/codetext.h"
#include "translit/latin_reader.h"
#include "translit/reference_rows.h"
#include "translit/tables.h"

namespace sulam {
namespace {

constexpr std::uint8_t SampleLetter = 8;  // beh, which carries every mark and sign
constexpr int SampleZoom = 2;
constexpr int SampleMargin = 2;
constexpr int SampleTop = 8;  // room for marks above the first line

// Pads to at least four hexadecimal digits, so 0x628 gives U+0628, while a larger value keeps all
// of its digits.
QString CodePoint(char32_t c) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString Lower(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).toLower();
}

// What each of the Qur'an's pause signs tells the reader; the others are named by Unicode.
struct PauseMeaning {
  char32_t sign;
  const char* meaning;
};
constexpr PauseMeaning PauseMeanings[] = {
    {0x06D6, "pause allowed, going on is better"},
    {0x06D7, "pause allowed, pausing is better"},
    {0x06D8, "pause required"},
    {0x06D9, "do not pause"},
    {0x06DA, "pause allowed"},
    {0x06DB, "pause at one of the two places so marked, not at both"},
    {0x06DC, "a short stop without taking breath"},
};

// The character's name in lower case, and what a pause sign means; "writes nothing" for none.
QString Named(char32_t c) {
  if (c == 0) return QStringLiteral("writes nothing");
  QString named = Lower(UnicodeNameOf(c));
  for (const PauseMeaning& pause : PauseMeanings) {
    if (pause.sign == c) named += QStringLiteral(": ") + QString::fromLatin1(pause.meaning);
  }
  return named;
}

QString CodePointOrNone(char32_t c) { return c == 0 ? QString() : CodePoint(c); }

std::string Spelling(const TSpelling& spelling) { return std::string(spelling.view()); }

// Appends piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of std::string "+".
std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

HelpSection LettersSection() {
  HelpSection section{QStringLiteral("Letters"),
                      QStringLiteral("Case matters, and a two-character spelling wins over a "
                                     "one-character one: kh is khah, not kaf and hah."),
                      {QStringLiteral("Letter"), QStringLiteral("Unicode"), QStringLiteral("Abjad"),
                       QStringLiteral("Alone"), QStringLiteral("First"), QStringLiteral("Middle"),
                       QStringLiteral("Last")},
                      {}};
  const std::vector<ReferenceRow> reference = TransliterationReference();
  for (std::size_t code = 1; code < Letters.size(); ++code) {
    const TLetter& letter = Letters[code];
    if (letter.Latin.empty()) continue;
    HelpRow row{Spelling(letter.Latin),
                Concat({"[", letter.Latin.view(), "]"}),
                Lower(letter.Name) + '\t' + CodePoint(letter.Unicode) + '\t' +
                    QString::number(letter.Abjad),
                {}};
    for (const ReferenceRow& entry : reference) {
      if (entry.kind == ReferenceKind::Letter && entry.code == code) {
        row.forms.assign(entry.forms.begin(), entry.forms.end());
      }
    }
    section.rows.push_back(std::move(row));
  }
  return section;
}

// The mark's characters and their names: "fatha\tU+064E".
QString MarkUnicode(const TMark& mark) {
  QString names = Named(mark.Unicode);
  QString text = CodePoint(mark.Unicode);
  if (mark.SecondUnicode != 0) {
    names += QStringLiteral(", ") + Named(mark.SecondUnicode);
    text += QLatin1Char(' ') + CodePoint(mark.SecondUnicode);
  }
  return names + QLatin1Char('\t') + text;
}

HelpSection VowelsAndMarksSection() {
  HelpSection section{
      QStringLiteral("Vowels and marks"),
      QStringLiteral("They follow their letter. A letter with nothing after it gets "
                     "a sukun; a vowel with no letter before it goes on an alif."),
      {QStringLiteral("Mark"), QStringLiteral("Unicode")},
      {}};
  const std::string letter = Spelling(Letters[SampleLetter].Latin);
  section.rows.push_back(
      {letter, letter, QStringLiteral("nothing typed: ") + MarkUnicode(Marks[DefaultMark])});
  for (const TMark& mark : Marks) {
    if (mark.Latin.empty()) continue;
    const std::string typed = Concat({letter, mark.Latin.view()});
    section.rows.push_back({typed, typed, MarkUnicode(mark)});
  }
  return section;
}

HelpSection LongVowelsSection() {
  HelpSection section{QStringLiteral("Long vowels"),
                      QStringLiteral("The vowel, then the letter that lengthens it."),
                      {QStringLiteral("Written as")},
                      {}};
  const std::string letter = Spelling(Letters[SampleLetter].Latin);
  for (const TLongVowel& vowel : LongVowels) {
    const QString next = Lower(Letters[vowel.NextLetter].Name);
    const QString mark = vowel.NextMark == DefaultMark ? QStringLiteral(" with sukun") : QString();
    const std::string typed = Concat({letter, vowel.Spelling.view()});
    section.rows.push_back(
        {typed, typed,
         QString::fromLatin1(Marks[vowel.VowelMark].Latin.view().data(),
                             static_cast<qsizetype>(Marks[vowel.VowelMark].Latin.view().size())) +
             QStringLiteral(", then ") + next + mark});
  }
  return section;
}

HelpSection ExamplesSection(const QString& title, const QString& intro,
                            std::initializer_list<std::pair<const char*, const char*>> examples) {
  HelpSection section{title, intro, {QString()}, {}};
  for (const auto& [typed, says] : examples) {
    section.rows.push_back({typed, typed, QString::fromUtf8(says)});
  }
  return section;
}

HelpSection SignsSection() {
  HelpSection section{QStringLiteral("Signs"),
                      QStringLiteral("x is always the multiplication sign. The small high ^ marks "
                                     "sit on the word before them: type them right after it."),
                      {QStringLiteral("Sign"), QStringLiteral("Unicode")},
                      {}};
  for (std::size_t code = 0; code < Signs.size(); ++code) {
    const TSign& sign = Signs[code];
    if (sign.Latin.empty() || code == SpaceSign || IsDigitSign(static_cast<std::uint8_t>(code))) {
      continue;
    }
    // A combining pause mark is shown on a letter, as it is used.
    const bool on_word = Spelling(sign.Latin).front() == '^';
    section.rows.push_back(
        {Spelling(sign.Latin),
         Concat({on_word ? Letters[SampleLetter].Latin.view() : "", on_word ? "a" : "",
                 sign.Latin.view()}),
         Named(sign.Unicode) + QLatin1Char('\t') + CodePointOrNone(sign.Unicode)});
  }
  return section;
}

HelpSection DigitsSection() {
  HelpSection section{QStringLiteral("Digits"),
                      QStringLiteral("Typed in reading order; a number is drawn left to right "
                                     "inside the right-to-left line."),
                      {QStringLiteral("Unicode")},
                      {}};
  for (std::size_t code = FirstDigitSign; code <= LastDigitSign; ++code) {
    section.rows.push_back(
        {Spelling(Signs[code].Latin), Spelling(Signs[code].Latin), CodePoint(Signs[code].Unicode)});
  }
  section.rows.push_back(
      {"12,345", "12,345", QStringLiteral("a number with a thousands separator")});
  section.rows.push_back({"3.14", "3.14", QStringLiteral("a number with a decimal separator")});
  return section;
}

// The font's drawing of the text, a line with room for marks above and below.
Bitmap DrawnCodes(CodeView codes) {
  Bitmap canvas(static_cast<int>(codes.size()) * 12 + 24, SampleTop + LinePitch);
  ClearCanvas(canvas);
  DrawCodeText(canvas, canvas.Width() - 1, SampleTop, codes);
  return canvas;
}

Bitmap DrawnLine(std::string_view latin) { return DrawnCodes(LatinToCodes(latin)); }

// The limits are inclusive and start inside out, so the first black pixel sets all four and a
// blank bitmap leaves right at -1. Merging a blank box by minimum and maximum changes nothing, so
// a blank sample does not disturb HelpHtml's common rows.
struct InkBox {
  int left = std::numeric_limits<int>::max();
  int right = -1;
  int top = std::numeric_limits<int>::max();
  int bottom = -1;
};

InkBox InkOf(const Bitmap& bitmap) {
  InkBox box;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (!bitmap.IsBlack(x, y)) continue;
      box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

// Cut to the ink's columns and to the given rows, with a margin, and zoomed for reading.
Bitmap Cut(const Bitmap& line, int top, int bottom) {
  InkBox ink = InkOf(line);
  if (ink.right < 0) ink.left = ink.right = line.Width() - 1;
  const int left = std::max(0, ink.left - SampleMargin);
  const int right = std::min(line.Width() - 1, ink.right + SampleMargin);
  top = std::max(0, top - SampleMargin);
  bottom = std::min(line.Height() - 1, bottom + SampleMargin);
  Bitmap cut(right - left + 1, bottom - top + 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (line.IsBlack(x, y)) cut.SetBlack(x - left, y - top);
    }
  }
  return ZoomedBitmap(cut, SampleZoom);
}

QString Html(const QString& text) { return text.toHtmlEscaped(); }

QString HelpHtml(const std::vector<HelpSection>& sections, QTextDocument& document) {
  // Every sample is cut to the same rows, those that any of them inks, so that the letters of a
  // table stand on one baseline.
  std::vector<Bitmap> lines;
  InkBox all;
  for (const HelpSection& section : sections) {
    for (const HelpRow& row : section.rows) {
      lines.push_back(DrawnLine(row.drawn));
      for (const CodeText& form : row.forms) lines.push_back(DrawnCodes(form));
    }
  }
  for (const Bitmap& line : lines) {
    const InkBox ink = InkOf(line);
    all.top = std::min(all.top, ink.top);
    all.bottom = std::max(all.bottom, ink.bottom);
  }
  {}
  QString html = QStringLiteral(
      "<html><body><h2>Transliteration</h2><p>What you type is read from left to right. "
      "Characters that mean nothing are dropped.</p>");
  int image = 0;
  for (const HelpSection& section : sections) {
    html += QStringLiteral("<h3>%1</h3><p>%2</p>").arg(Html(section.title), Html(section.intro));
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr>"
        "<th>Type</th><th>Arabic</th>");
    for (const QString& column : section.columns)
      html += QStringLiteral("<th>%1</th>").arg(Html(column));
    html += QStringLiteral("</tr>");
    for (const HelpRow& row : section.rows) {
      const QUrl name(QStringLiteral("sample:%1").arg(image++));
      document.addResource(QTextDocument::ImageResource, name,
                           MonochromeImage(Cut(lines[image - 1], all.top, all.bottom)));
      html += QStringLiteral(
                  "<tr><td valign=\"middle\"><code><b>%1</b></code></td><td align=\"right\">"
                  "<img src=\"%2\"></td>")
                  .arg(Html(QString::fromLatin1(row.typed.data(),
                                                static_cast<qsizetype>(row.typed.size()))),
                       name.toString());
      for (const QString& cell : row.says.split(QLatin1Char('\t'))) {
        html += QStringLiteral("<td valign=\"middle\">%1</td>").arg(Html(cell));
      }
      for (const CodeText& form : row.forms) {
        const QUrl form_name(QStringLiteral("sample:%1").arg(image++));
        if (form.empty()) {
          html += QStringLiteral("<td></td>");
          continue;
        }
        document.addResource(QTextDocument::ImageResource, form_name,
                             MonochromeImage(Cut(lines[image - 1], all.top, all.bottom)));
        html +=
            QStringLiteral("<td align=\"right\"><img src=\"%1\"></td>").arg(form_name.toString());
      }
      html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
  }
  return html + QStringLiteral("</body></html>");
}

}  // namespace

std::vector<HelpSection> TransliterationHelpSections() {
  return {
      LettersSection(),
      VowelsAndMarksSection(),
      LongVowelsSection(),
      ExamplesSection(
          QStringLiteral("Doubling"),
          QStringLiteral("Type the letter twice for a shadda. Only one repetition counts."),
          {{"bba", "doubled beh with fatha"},
           {"shshu", "doubled sad with damma"},
           {"bbba", "doubled beh, then beh with fatha"}}),
      ExamplesSection(
          QStringLiteral("Tilde"),
          QStringLiteral("~ puts the maddah sign on the letter, after its vowel."),
          {{"ba~", "beh with fatha and maddah"}, {"baa~", "the alif of aa with maddah"}}),
      ExamplesSection(
          QStringLiteral("Brackets and underscore"),
          QStringLiteral("Letters inside [ ] carry no mark at all, not even the sukun; this "
                         "is how the article is typed. _ keeps apart what would be read "
                         "together and writes nothing."),
          {{"[@l]kitaabu", "the article al-"},
           {"k_h", "kaf, then hah (kh is khah)"},
           {"ba_a", "beh with fatha, then alif with fatha (not the long aa)"}}),
      SignsSection(),
      DigitsSection(),
  };
}

TransliterationHelp::TransliterationHelp(QWidget* parent)
    : QWidget(parent, Qt::Window), layout_(this), browser_(this) {
  setWindowTitle(QStringLiteral("Transliteration"));
  layout_.setContentsMargins(0, 0, 0, 0);
  search_.setPlaceholderText(QStringLiteral("Search (Enter for the next)"));
  search_.setClearButtonEnabled(true);
  search_.setAccessibleName(QStringLiteral("Search the transliteration help"));
  layout_.addWidget(&search_);
  layout_.addWidget(&browser_);
  connect(&search_, &QLineEdit::textEdited, this, [this] { Find(true); });
  connect(&search_, &QLineEdit::returnPressed, this, [this] { Find(false); });

  browser_.setHtml(HelpHtml(TransliterationHelpSections(), *browser_.document()));
  resize(560, 640);
}

// Escape, Ctrl+W and the desktop's Close key close it; Ctrl+F goes to the search field. Keys the
// browser and the field leave come here.
void TransliterationHelp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event == QKeySequence::Close ||
      (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier)) {
    close();
  } else if (event == QKeySequence::Find) {
    search_.setFocus();
    search_.selectAll();
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

// From the start of the match shown (while typing) or past it (Enter), round from the top.
bool TransliterationHelp::Find(bool from_here) {
  const QString wanted = search_.text();
  if (wanted.isEmpty()) return false;
  if (from_here) {
    QTextCursor cursor = browser_.textCursor();
    cursor.setPosition(cursor.selectionStart());
    browser_.setTextCursor(cursor);
  }
  if (browser_.find(wanted)) return true;
  browser_.moveCursor(QTextCursor::Start);
  return browser_.find(wanted);
}

}  // namespace sulam
