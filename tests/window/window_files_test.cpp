// The window as a daily tool: zoom, the text and picture files, the close prompt, the command line
// and the built-in help.
#include <set>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>

#include "app/command_line.h"
#include "app/help_window.h"
#include "app/picture_files.h"
#include "app/text_files.h"
#include "translit/codetext.h"
#include "translit/tables.h"
#include "window_fixture.h"

namespace sulam {
namespace {

// Every pixel of the picture as a zoom x zoom square of the image.
::testing::AssertionResult ShowsZoomed(const QImage& image, const Bitmap& picture, int zoom) {
  if (image.size() != QSize(picture.Width() * zoom, picture.Height() * zoom)) {
    return ::testing::AssertionFailure() << "image " << image.width() << "x" << image.height();
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb expected =
          picture.IsBlack(x / zoom, y / zoom) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      if (image.pixel(x, y) != expected) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST_F(WindowTest, ZoomScalesThePictureByWholePixelsAndIsRememberedWithTheSize) {
  EXPECT_EQ(window_.Zoom(), 1);
  QTest::keyClick(&window_.edtKata, Qt::Key_Equal, Qt::ControlModifier);
  ASSERT_EQ(window_.Zoom(), 2);
  // Half as wide in the picture's pixels: the text wraps at the window's width divided by 2.
  EXPECT_EQ(QSize(Picture().Width(), Picture().Height()), QSize(164, 87));
  ExpectShows(Initial);
  EXPECT_TRUE(InkInRows(Picture(), 30, 60));
  // On screen, each pixel is a 2 x 2 square, nothing smoothed.
  const QImage shown = window_.Image1.grab().toImage().copy(0, 0, 328, 174);
  EXPECT_TRUE(ShowsZoomed(shown, Picture(), 2));
  // Copy Bitmap copies it as shown: twice the picture's size.
  window_.CopyBitmap1->trigger();
  EXPECT_TRUE(ShowsZoomed(Clipboard().image(), Picture(), 2));

  {
    TdlgTemu next;  // a new run starts at the zoom last chosen
    EXPECT_EQ(next.Zoom(), 2);
  }

  for (int i = 0; i < 10; ++i) window_.ZoomIn1->trigger();
  EXPECT_EQ(window_.Zoom(), MaxZoom);
  EXPECT_FALSE(window_.ZoomIn1->isEnabled());
  QTest::keyClick(&window_.edtKata, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(window_.Zoom(), MaxZoom - 1);
  QTest::keyClick(&window_.edtKata, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(window_.Zoom(), 1);
  EXPECT_FALSE(window_.ZoomOut1->isEnabled());
  window_.ZoomOut1->trigger();
  EXPECT_EQ(window_.Zoom(), 1);
  ExpectShows(Initial);

  window_.resize(400, 300);  // the size is kept when the window closes
  window_.close();
  TdlgTemu next;
  EXPECT_EQ(next.size(), QSize(400, 300));
}

TEST(PictureFiles, SvgHasOneRectanglePerRunOfBlackPixels) {
  Bitmap picture(4, 2);
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {3, 0}, {2, 1}}) picture.SetBlack(x, y);
  EXPECT_EQ(
      PictureSvg(picture, 3),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"6\" viewBox=\"0 0 4 2\" "
      "shape-rendering=\"crispEdges\">\n"
      "<rect width=\"4\" height=\"2\" fill=\"#fff\"/>\n"
      "<g fill=\"#000\">\n"
      "<rect x=\"0\" y=\"0\" width=\"2\" height=\"1\"/>\n"
      "<rect x=\"3\" y=\"0\" width=\"1\" height=\"1\"/>\n"
      "<rect x=\"2\" y=\"1\" width=\"1\" height=\"1\"/>\n"
      "</g>\n</svg>\n");
}

TEST_F(WindowTest, SavedPictureIsOneBitPngAtTheZoom) {
  QTemporaryDir dir;
  window_.SetZoom(3);
  const QString path = dir.filePath(QStringLiteral("basmala.png"));
  ASSERT_TRUE(window_.SavePictureFile(path));
  const QImage saved(path);
  EXPECT_EQ(saved.depth(), 1);
  EXPECT_TRUE(ShowsZoomed(saved, Picture(), 3));

  const QString svg = dir.filePath(QStringLiteral("basmala.SVG"));
  ASSERT_TRUE(window_.SavePictureFile(svg));
  EXPECT_TRUE(FileBytes(svg).startsWith("<?xml"));
  EXPECT_TRUE(FileBytes(svg).contains("width=\"327\" height=\"174\" viewBox=\"0 0 109 58\""));
}

TEST_F(WindowTest, TextSavedAndOpenedComesBackWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("text.txt"));
  const QString text = Initial + QString::fromUtf8(" \u1E63\U0001F600");
  window_.edtKata.setText(text);
  EXPECT_TRUE(window_.HasUnsavedText());
  ASSERT_TRUE(window_.SaveTextFile(path));
  EXPECT_FALSE(window_.HasUnsavedText());
  EXPECT_EQ(FileBytes(path), text.toUtf8() + '\n');

  window_.edtKata.setText(QStringLiteral("kitaabun"));
  ASSERT_TRUE(window_.OpenTextFile(path));
  ExpectShows(text);
  EXPECT_FALSE(window_.HasUnsavedText());
  window_.edtKata.undo();  // opening is one edit, too
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun"));

  // Several lines open as one, and the status bar says so; a BOM and the final line end go.
  const QString lines = WriteFile(dir, "lines.txt", "\xEF\xBB\xBFkitaabun\r\nqalamun\nbaab\r\n");
  ASSERT_TRUE(window_.OpenTextFile(lines));
  ExpectShows(QStringLiteral("kitaabun qalamun baab"));
  EXPECT_TRUE(Notice().contains(QStringLiteral(": line breaks became spaces")))
      << Notice().toStdString();
}

TEST_F(WindowTest, FilesThatAreNotTextAreRefusedByName) {
  QTemporaryDir dir;
  const QString large = dir.filePath(QStringLiteral("large.txt"));
  {
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(MaxTextFileBytes + 1));  // sparse: no time spent writing it
  }
  struct Case {
    QString path;
    const char* why;
  };
  const Case cases[] = {
      {WriteFile(dir, "nul.txt", QByteArray("ba\0ba", 5)), "NUL"},
      {WriteFile(dir, "latin1.txt", "caf\xE9"), "UTF-8"},
      {WriteFile(dir, "cut.txt", "ba\xD8"), "UTF-8"},  // a character cut off at the end
      {large, "16 MB"},
      {dir.filePath(QStringLiteral("missing.txt")), "missing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    MarkStale();
    bool opened = true;
    const QString message =
        AnswerBox(QMessageBox::Ok, [&] { opened = window_.OpenTextFile(c.path); });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(message.contains(QFileInfo(c.path).fileName())) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.why))) << message.toStdString();
    EXPECT_EQ(window_.edtKata.text(), Initial);
    ExpectNotRedrawn();
  }

  window_.edtKata.setText(QStringLiteral("kitaabun"));
  bool saved = true;
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/text.txt"));
  const QString message =
      AnswerBox(QMessageBox::Ok, [&] { saved = window_.SaveTextFile(nowhere); });
  EXPECT_FALSE(saved);
  EXPECT_TRUE(message.contains(QStringLiteral("text.txt"))) << message.toStdString();
  EXPECT_TRUE(window_.HasUnsavedText());
}

TEST_F(WindowTest, ClosingWithUnsavedTextAsksFirst) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("text.txt"));
  ASSERT_TRUE(window_.SaveTextFile(path));

  window_.edtKata.setText(QStringLiteral("kitaabun"));
  const QString question = AnswerBox(QMessageBox::Cancel, [&] { window_.close(); });
  EXPECT_TRUE(question.contains(QStringLiteral("not saved"))) << question.toStdString();
  EXPECT_TRUE(window_.isVisible());

  AnswerBox(QMessageBox::Save, [&] { window_.close(); });
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(FileBytes(path), "kitaabun\n");

  window_.show();
  window_.edtKata.setText(QStringLiteral("qalamun"));
  AnswerBox(QMessageBox::Discard, [&] { window_.close(); });
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(FileBytes(path), "kitaabun\n");

  window_.show();  // nothing changed since the last save: no question
  window_.edtKata.setText(QStringLiteral("kitaabun"));
  EXPECT_EQ(AnswerBox(QMessageBox::Cancel, [&] { window_.close(); }), QString());
  EXPECT_FALSE(window_.isVisible());
}

TEST(WindowCommandLine, ReadsFileHelpVersionAndRefusesTheRest) {
  using Action = WindowCommandLine::Action;
  struct Case {
    std::vector<std::string_view> args;
    Action action;
    std::string file;
  };
  const Case cases[] = {
      {{}, Action::OpenWindow, ""},
      {{"text.txt"}, Action::OpenWindow, "text.txt"},
      {{"--", "-text.txt"}, Action::OpenWindow, "-text.txt"},
      {{"-"}, Action::OpenWindow, "-"},
      {{"--help"}, Action::ShowHelp, ""},
      {{"text.txt", "-h"}, Action::ShowHelp, ""},
      {{"--bogus", "--version"}, Action::ShowVersion, ""},
      {{"--", "--version"}, Action::OpenWindow, "--version"},
      {{"--bogus"}, Action::UsageError, ""},
      {{"a.txt", "b.txt"}, Action::UsageError, ""},
      // The toolkit's own options, and the values they take, are passed over.
      {{"-style", "fusion", "a.txt"}, Action::OpenWindow, "a.txt"},
      {{"--platform", "offscreen", "-reverse", "-style=fusion", "b.txt"},
       Action::OpenWindow,
       "b.txt"},
      {{"-geometry", "10x10", "--bogus"}, Action::UsageError, ""},
      {{"--", "-style", "fusion"}, Action::UsageError, ""},
  };
  for (const Case& c : cases) {
    const WindowCommandLine line = ParseWindowCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(line.file, c.file) << testing::PrintToString(c.args);
  }
}

// --help, --version and an unknown option need no display.
TEST(WindowStart, HelpAndVersionPrintAndExitWithoutADisplay) {
  struct Case {
    QStringList args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"--version"}, 0, "sulam32 " SULAM_VERSION "\n", ""},
      {{"--help"}, 0, "usage: sulam32 [FILE]", ""},
      {{"--bogus"}, 2, "", "sulam32: unknown option --bogus\nusage: sulam32 [FILE]"},
      {{"-platform", "xcb", "--bogus"}, 2, "", "sulam32: unknown option --bogus\nusage: sulam32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SULAM32_PROGRAM), c.args);
    ASSERT_TRUE(program.waitForFinished(10'000));
    EXPECT_EQ(program.exitCode(), c.status);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.out));
    EXPECT_TRUE(program.readAllStandardError().contains(c.err));
  }
}

// Each row of the help reads, through the reader itself, into what the row says it is.
TEST(TransliterationHelp, RowsAreTheReadersOwnTables) {
  const std::vector<HelpSection> sections = TransliterationHelpSections();
  QStringList titles;
  for (const HelpSection& section : sections) titles << section.title;
  EXPECT_EQ(titles, (QStringList{"Letters", "Vowels and marks", "Long vowels", "Doubling", "Tilde",
                                 "Brackets and underscore", "Signs", "Digits"}));
  const auto pairs = [](const std::string& latin) { return LatinToCodes(latin); };

  const HelpSection& letters = sections[0];
  ASSERT_EQ(letters.rows.size(), LetterCount - 1);
  for (std::size_t code = 1; code < LetterCount; ++code) {
    const HelpRow& row = letters.rows[code - 1];
    const CodeText codes = pairs(row.drawn);
    ASSERT_EQ(codes.size(), 2u) << row.typed;
    EXPECT_EQ(
        LetterCodeOf({static_cast<std::uint8_t>(codes[0]), static_cast<std::uint8_t>(codes[1])}),
        code)
        << row.typed;
    EXPECT_TRUE(row.says.contains(QString::number(Letters[code].Abjad))) << row.typed;
  }

  const HelpSection& marks = sections[1];
  std::set<int> mark_codes;
  for (const HelpRow& row : marks.rows) {
    const CodeText codes = pairs(row.drawn);
    ASSERT_EQ(codes.size(), 2u) << row.typed;
    mark_codes.insert(static_cast<std::uint8_t>(codes[1]) & MarkCodeMask);
  }
  EXPECT_EQ(mark_codes.size(), MarkCount - 1);  // every mark but "none", which brackets show

  std::set<int> sign_codes;
  for (const HelpSection* section : {&sections[6], &sections[7]}) {
    for (const HelpRow& row : section->rows) {
      const CodeText codes = pairs(row.typed);
      if (codes.size() == 2 && static_cast<std::uint8_t>(codes[0]) == LetterByteBase) {
        sign_codes.insert(static_cast<std::uint8_t>(codes[1]) & FieldMask);
      }
    }
  }
  std::set<int> readable;
  for (std::size_t code = 1; code < SignCount; ++code) {
    if (!Signs[code].Latin.empty()) readable.insert(static_cast<int>(code));
  }
  EXPECT_EQ(sign_codes, readable);
}

TEST_F(WindowTest, F1OpensTheTransliterationHelpDrawnByTheFont) {
  QTest::keyClick(&window_.edtKata, Qt::Key_F1);
  auto* help = window_.findChild<TransliterationHelp*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  const QTextDocument& document = *help->Browser().document();
  const QString text = document.toPlainText();
  for (const char* expected : {"kh", "khah", "U+062E", "600", "aN", "^N", "12,345"}) {
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  }
  // The first letter's picture is the font's drawing of it, with ink.
  const QImage first =
      document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("sample:0")))
          .value<QImage>();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.depth(), 1);
  EXPECT_LT(first.width(), 60);
  bool ink = false;
  for (int y = 0; y < first.height() && !ink; ++y) {
    for (int x = 0; x < first.width() && !ink; ++x) ink = first.pixel(x, y) == qRgb(0, 0, 0);
  }
  EXPECT_TRUE(ink);
  window_.close();  // the help goes with the window
  EXPECT_FALSE(help->isVisible());
}

}  // namespace
}  // namespace sulam
