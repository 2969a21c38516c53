// The window as a daily tool: zoom, the text and picture files, the close prompt, the command line
// and the built-in help.
#include <set>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "app/command_line.h"
#include "app/help_window.h"
#include "app/picture_files.h"
#include "app/picture_view.h"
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

// The path comes back even if the file could not be written, so such a failure shows up only in
// the test that reads it. The QFile closes on return, which puts the bytes on disk before the
// window opens the path. Content with a NUL in it needs a QByteArray built with its length, as a
// plain literal would end at the NUL.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// A file that cannot be opened gives a marker text, not an empty array, so it cannot be mistaken
// for an empty file and the failed comparison shows what happened.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST_F(WindowTest, ZoomScalesThePictureByWholePixelsAndIsRememberedWithTheSize) {
  EXPECT_EQ(window_.Zoom(), 1);
  const int view = window_.Image1.viewport()->width();
  EXPECT_EQ(Picture().Width(), view);
  QTest::keyClick(&window_.edtKata, Qt::Key_Equal, Qt::ControlModifier);
  ASSERT_EQ(window_.Zoom(), 2);
  // Half as wide in the picture's pixels: the text wraps at the view's width divided by 2.
  EXPECT_EQ(Picture().Width(), view / 2);
  const int width = Picture().Width();
  ExpectShows(Initial);
  // On screen, each pixel is a 2 x 2 square, nothing smoothed.
  const QImage shown = window_.Image1.viewport()->grab().toImage().copy(
      0, 0, Picture().Width() * 2, (Picture().Height() - 1) * 2);
  Bitmap in_view(Picture().Width(), Picture().Height() - 1);
  for (int y = 0; y < in_view.Height(); ++y) {
    for (int x = 0; x < in_view.Width(); ++x) {
      if (Picture().IsBlack(x, y)) in_view.SetBlack(x, y);
    }
  }
  EXPECT_TRUE(ShowsZoomed(shown, in_view, 2));
  // Copy Bitmap copies the whole text as shown: twice the picture's size.
  window_.CopyBitmap1->trigger();
  EXPECT_TRUE(ShowsZoomed(Clipboard().image(), Drawn(Initial, QSize(width, LinePitch)), 2));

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

  window_.resize(700, 500);  // the size is kept when the window closes
  window_.close();
  TdlgTemu next;
  EXPECT_EQ(next.size(), QSize(700, 500));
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

// The whole document, at the zoom: 40 lines give a picture of 40 lines.
TEST_F(WindowTest, SavedPictureHoldsTheWholeDocumentAtTheZoom) {
  QTemporaryDir dir;
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << QStringLiteral("kitaabun %1").arg(i);
  const QString text = lines.join(QLatin1Char('\n'));
  SetText(text);
  window_.SetZoom(3);
  const QSize size(Picture().Width(), 40 * LinePitch);
  const QString path = dir.filePath(QStringLiteral("lines.png"));
  ASSERT_TRUE(window_.SavePictureFile(path));
  const QImage saved(path);
  EXPECT_EQ(saved.depth(), 1);
  const Bitmap drawn = Drawn(text, size);
  EXPECT_TRUE(ShowsZoomed(saved, drawn, 3));
  for (int line = 0; line < 40; ++line) {
    EXPECT_TRUE(InkInRows(drawn, line * LinePitch, (line + 1) * LinePitch)) << line;
  }

  const QString svg = dir.filePath(QStringLiteral("lines.SVG"));
  ASSERT_TRUE(window_.SavePictureFile(svg));
  EXPECT_TRUE(FileBytes(svg).startsWith("<?xml"));
  EXPECT_TRUE(FileBytes(svg).contains(QStringLiteral("height=\"%1\" viewBox=\"0 0 %2 %3\"")
                                          .arg(3 * 40 * LinePitch)
                                          .arg(size.width())
                                          .arg(40 * LinePitch)
                                          .toUtf8()));
}

// Longer than a picture can be: the first rows, and the status bar says that the text goes on.
TEST_F(WindowTest, PictureOfAVeryLongDocumentStopsAtTheLargestSide) {
  QStringList lines;
  for (int i = 0; i < MaxPictureSide / LinePitch + 10; ++i) lines << QStringLiteral("baab");
  SetText(lines.join(QLatin1Char('\n')));
  window_.CopyBitmap1->trigger();
  EXPECT_EQ(Clipboard().image().height(), MaxPictureSide);
  EXPECT_TRUE(Notice().contains(QStringLiteral("goes on"))) << Notice().toStdString();
}

TEST_F(WindowTest, PdfHasPagesBrokenBetweenLines) {
  QTemporaryDir dir;
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << Initial;
  SetText(lines.join(QLatin1Char('\n')));
  const QString path = dir.filePath(QStringLiteral("text.pdf"));
  ASSERT_TRUE(window_.ExportPdfFile(path));
  const QByteArray pdf = FileBytes(path);
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // A4 at 300 dots per inch with 15 mm margins, each picture pixel 3 x 3 dots: 1040 rows hold 34
  // lines of 30, so 100 lines take 3 pages.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 3)
      << pdf.left(2000).toStdString();
}

// A file keeps its lines, its line ends and whether its last line ended, whatever was edited.
TEST_F(WindowTest, ThreeLineFileOpensIsEditedAndSavedWithItsLines) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    QByteArray saved;  // after "b" is typed at the end of the second line
  };
  const Case cases[] = {
      {"lf.txt", "kitaabun\nqalamun\nbaab\n", "kitaabun\nqalamunb\nbaab\n"},
      {"crlf.txt", "kitaabun\r\nqalamun\r\nbaab\r\n", "kitaabun\r\nqalamunb\r\nbaab\r\n"},
      {"open-end.txt", "kitaabun\nqalamun\nbaab", "kitaabun\nqalamunb\nbaab"},
      {"bom.txt", "\xEF\xBB\xBFkitaabun\nqalamun\n\nbaab", "kitaabun\nqalamunb\n\nbaab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteFile(dir, c.name, c.bytes);
    ASSERT_TRUE(window_.OpenTextFile(path));
    EXPECT_EQ(window_.windowTitle(), QString::fromLatin1(c.name) + QStringLiteral("[*]"));
    EXPECT_FALSE(window_.isWindowModified());
    QTextCursor cursor(window_.edtKata.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    window_.edtKata.setTextCursor(cursor);
    QTest::keyClick(&window_.edtKata, 'b');
    EXPECT_TRUE(window_.isWindowModified());
    EXPECT_TRUE(InkInRows(Picture(), LinePitch, 2 * LinePitch));
    window_.SaveText1->trigger();  // Save writes the file it came from
    EXPECT_FALSE(window_.HasUnsavedText());
    EXPECT_FALSE(window_.isWindowModified());
    EXPECT_EQ(FileBytes(path), c.saved);
  }

  // A new text is saved with LF and a final line end.
  window_.New1->trigger();
  EXPECT_EQ(window_.edtKata.text(), QString());
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Untitled[*]"));
  SetText(QStringLiteral("baab\nbaab"));
  const QString path = dir.filePath(QStringLiteral("new.txt"));
  ASSERT_TRUE(window_.SaveTextFile(path));
  EXPECT_EQ(FileBytes(path), "baab\nbaab\n");
  EXPECT_EQ(window_.TextFile(), path);
}

// Open, New, a dropped file and Quit ask before unsaved changes go; Cancel keeps them.
TEST_F(WindowTest, OpenWithUnsavedChangesAsksFirst) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "other.txt", "qalamun\n");
  SetText(QStringLiteral("kitaabun"));
  ASSERT_TRUE(window_.HasUnsavedText());
  bool opened = true;
  const QString question =
      AnswerBox(QMessageBox::Cancel, [&] { opened = window_.OpenTextFile(path); });
  EXPECT_TRUE(question.contains(QStringLiteral("not saved"))) << question.toStdString();
  EXPECT_FALSE(opened);
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun"));
  EXPECT_TRUE(window_.HasUnsavedText());

  EXPECT_FALSE(AnswerBox(QMessageBox::Cancel, [&] { window_.New1->trigger(); }).isEmpty());
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun"));

  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(path)});
  // The toolkit hands a drop only to the widget that took the drag's entry.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.edtKata.viewport(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(AnswerBox(QMessageBox::Cancel, [&] {
                 QApplication::sendEvent(window_.edtKata.viewport(), &drop);
               }).isEmpty());
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun"));

  AnswerBox(QMessageBox::Discard, [&] { opened = window_.OpenTextFile(path); });
  EXPECT_TRUE(opened);
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("qalamun"));
  EXPECT_FALSE(window_.HasUnsavedText());
  // Nothing changed since: no question.
  EXPECT_EQ(AnswerBox(QMessageBox::Cancel, [&] { window_.OpenTextFile(path); }), QString());
}

// Arabic files in UTF-8, UTF-16 and the old Arabic code page are read into transliteration, and
// Save never writes over them: it asks for a new name and says why.
TEST_F(WindowTest, ArabicFilesAreReadAndNeverWrittenOver) {
  QTemporaryDir dir;
  const QString baab = QString::fromUtf8("\u0628\u064E\u0627\u0628\n\u0628\u064E\u0627\u0628\n");
  QByteArray utf16le("\xFF\xFE");
  QByteArray utf16be("\xFE\xFF");
  for (const QChar c : baab) {
    const char low = static_cast<char>(c.unicode() & 0xFF);
    const char high = static_cast<char>(c.unicode() >> 8);
    utf16le.append(low).append(high);
    utf16be.append(high).append(low);
  }
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"utf8.txt", baab.toUtf8()},
      {"utf16le.txt", utf16le},
      {"utf16be.txt", utf16be},
      {"cp1256.txt", "\xC8\xF3\xC7\xC8\r\n\xC8\xF3\xC7\xC8\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteFile(dir, c.name, c.bytes);
    ASSERT_TRUE(window_.OpenTextFile(path));
    ExpectShows(QStringLiteral("baa[b\nbaa[b"));
    EXPECT_TRUE(Notice().contains(QStringLiteral("Arabic read"), Qt::CaseInsensitive))
        << Notice().toStdString();
    QTest::keyClick(&window_.edtKata, 'b');
    const QString why = AnswerBox(QMessageBox::Cancel, [&] { window_.SaveText1->trigger(); });
    EXPECT_TRUE(why.contains(QStringLiteral("Arabic script"))) << why.toStdString();
    EXPECT_EQ(FileBytes(path), c.bytes);
    window_.edtKata.document()->setModified(false);
  }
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
      {WriteFile(dir, "odd.txt",
                 QByteArray("\xFF\xFE"
                            "b\0a",
                            5)),
       "UTF-16"},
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

  // A failed save keeps the text and offers another name.
  SetText(QStringLiteral("kitaabun"));
  bool saved = true;
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/text.txt"));
  const QString message =
      AnswerBox(QMessageBox::Cancel, [&] { saved = window_.SaveTextFile(nowhere); });
  EXPECT_FALSE(saved);
  EXPECT_TRUE(message.contains(QStringLiteral("text.txt"))) << message.toStdString();
  EXPECT_TRUE(window_.HasUnsavedText());
  EXPECT_TRUE(window_.isVisible());
}

TEST_F(WindowTest, ClosingWithUnsavedTextAsksFirst) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("text.txt"));
  ASSERT_TRUE(window_.SaveTextFile(path));

  SetText(QStringLiteral("kitaabun"));
  const QString question = AnswerBox(QMessageBox::Cancel, [&] { window_.close(); });
  EXPECT_TRUE(question.contains(QStringLiteral("not saved"))) << question.toStdString();
  EXPECT_TRUE(window_.isVisible());

  AnswerBox(QMessageBox::Save, [&] { window_.close(); });
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(FileBytes(path), "kitaabun\n");

  window_.show();
  SetText(QStringLiteral("qalamun"));
  AnswerBox(QMessageBox::Discard, [&] { window_.close(); });
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(FileBytes(path), "kitaabun\n");

  window_.show();  // back to the text last saved: no question
  window_.edtKata.undo();
  ASSERT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun"));
  EXPECT_EQ(AnswerBox(QMessageBox::Cancel, [&] { window_.close(); }), QString());
  EXPECT_FALSE(window_.isVisible());
}

// Text never saved comes back at the next start, with the name of its file.
TEST_F(WindowTest, UnsavedTextComesBackOnTheNextStart) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "text.txt", "kitaabun\n");
  ASSERT_TRUE(window_.OpenTextFile(path));
  SetText(QStringLiteral("kitaabun\nqalamun"));
  QTest::qWait(1500);  // kept a moment after the last change
  {
    TdlgTemu next;
    ASSERT_TRUE(next.RestoreUnsavedText());
    EXPECT_EQ(next.edtKata.text(), QStringLiteral("kitaabun\nqalamun"));
    EXPECT_EQ(next.TextFile(), path);
    EXPECT_TRUE(next.HasUnsavedText());
    next.edtKata.document()->setModified(false);  // as if saved: forgotten
  }
  TdlgTemu after;
  EXPECT_FALSE(after.RestoreUnsavedText());
  window_.edtKata.document()->setModified(false);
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
    // QT_QPA_PLATFORM goes as well as the two displays: a platform such as offscreen, inherited
    // from the test run, would let the program start its toolkit without a display and hide a
    // wrong order of steps.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SULAM32_PROGRAM), c.args);
    // An assertion, because the exit code and the output mean something only once the process has
    // ended.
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
  // The marks by name, the pause signs by what they mean, no sign as U+0000.
  for (const char* expected :
       {"fatha", "damma", "kasra", "shadda", "pause required", "do not pause"}) {
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  }
  EXPECT_FALSE(text.contains(QLatin1String("U+0000")));
  // Each letter's joined forms beside it: the first letter's alone form follows its picture.
  EXPECT_TRUE(text.contains(QLatin1String("Middle")));
  EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("sample:1")))
                   .value<QImage>()
                   .isNull());
  help->SearchField().setText(QStringLiteral("kasra"));
  EXPECT_TRUE(help->Find(true));
  EXPECT_EQ(help->Browser().textCursor().selectedText().toLower(), QStringLiteral("kasra"));
  help->SearchField().setText(QStringLiteral("no such thing"));
  EXPECT_FALSE(help->Find(true));
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  window_.Transliteration1->trigger();
  ASSERT_TRUE(help->isVisible());
  QTest::keyClick(help, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(help->isVisible());
  window_.Transliteration1->trigger();
  window_.close();  // the help goes with the window
  EXPECT_FALSE(help->isVisible());
}

}  // namespace
}  // namespace sulam
