// The window as a user drives it: typing, the clipboard commands, resizing and the hidden command.
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "window_fixture.h"

namespace sulam {
namespace {

TEST_F(WindowTest, StartsAtDesignedSizeShowingInitialTextAndTally) {
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Sulam32"));
  EXPECT_EQ(window_.Image1.size(), QSize(328, 174));
  EXPECT_EQ(window_.edtKata.geometry(), QRect(2, 2, 324, 21));
  EXPECT_EQ(window_.Panel1.height(), 25);
  EXPECT_GE(window_.Panel2.height(), 18);
  // The tally line lies whole inside its panel, frame and all.
  EXPECT_TRUE(window_.Panel2.contentsRect().contains(window_.edtgema.geometry()));
  EXPECT_GE(window_.edtgema.height(), window_.edtgema.sizeHint().height());
  EXPECT_FALSE(window_.windowIcon().isNull());
  EXPECT_FALSE(window_.windowIcon().pixmap(32).isNull());
  EXPECT_TRUE(window_.font().bold());
  EXPECT_EQ(window_.font().pixelSize(), 11);
  ExpectShows(Initial);
  EXPECT_TRUE(InkInRows(Picture(), 0, 16));
  EXPECT_EQ(window_.edtgema.text(), InitialTally);
}

TEST_F(WindowTest, TypingOneCharacterRedrawsPictureAndTally) {
  window_.edtKata.end(false);
  MarkStale();
  QTest::keyClick(&window_.edtKata, 'b');
  ExpectShows(Initial + QLatin1Char('b'));
  EXPECT_EQ(window_.edtgema.text(),
            QStringLiteral("(20)788=sum(2 60 40 1 30 30 5 1 30 200 8 40 50 1 30 200 8 10 40 2 )"));
}

TEST_F(WindowTest, PasteOfTheSameTextRedrawsNothing) {
  Clipboard().setText(Initial);
  MarkStale();
  window_.PasteText1->trigger();
  EXPECT_EQ(window_.edtKata.text(), Initial);
  ExpectNotRedrawn();
}

TEST_F(WindowTest, PasteWithoutTextOnClipboardChangesNothing) {
  for (const bool image_only : {false, true}) {
    SCOPED_TRACE(image_only ? "clipboard holds an image" : "clipboard empty");
    Clipboard().clear();
    if (image_only) Clipboard().setImage(window_.PictureImage().copy());
    MarkStale();
    window_.PasteText1->trigger();
    EXPECT_EQ(window_.edtKata.text(), Initial);
    ExpectNotRedrawn();
    EXPECT_TRUE(Notice().contains(QStringLiteral("no text"))) << Notice().toStdString();
  }
}

TEST_F(WindowTest, PasteIsOneEditThatUndoTakesBack) {
  window_.edtKata.setText(QStringLiteral("kitaabun"));
  Clipboard().setText(QStringLiteral("qalamun"));
  window_.PasteText1->trigger();  // the whole line
  ExpectShows(QStringLiteral("qalamun"));
  window_.edtKata.undo();
  ExpectShows(QStringLiteral("kitaabun"));
  window_.edtKata.redo();
  ExpectShows(QStringLiteral("qalamun"));

  window_.edtKata.setSelection(0, 3);                         // "qal"
  QTest::keySequence(&window_.edtKata, QKeySequence::Paste);  // in place of the selection
  ExpectShows(QStringLiteral("qalamunamun"));
  window_.edtKata.undo();
  ExpectShows(QStringLiteral("qalamun"));

  // A paste between typing is a step of its own.
  window_.edtKata.end(false);
  QTest::keyClicks(&window_.edtKata, QStringLiteral("b"));
  QTest::keySequence(&window_.edtKata, QKeySequence::Paste);
  QTest::keyClicks(&window_.edtKata, QStringLiteral("a"));
  for (const char* before : {"qalamunbqalamun", "qalamunb", "qalamun"}) {
    window_.edtKata.undo();
    EXPECT_EQ(window_.edtKata.text(), QString::fromLatin1(before));
  }
}

// Ctrl+V and Paste Text make the same of what they are given: words stay apart, and Arabic is
// read as `sulam translit` reads it.
TEST_F(WindowTest, PastedLinesTabsAndArabicBecomeTransliteration) {
  struct Case {
    const char* pasted;
    const char* line;
    const char* notice;  // a part of the status bar's message; "" for none
  };
  const Case cases[] = {
      {"kitaabun\nqalamun\tbaab", "kitaabun qalamun baab", "line breaks became spaces"},
      {"kitaabun\r\nqalamun\r\n", "kitaabun qalamun ", "line breaks became spaces"},
      {"kitaabun\u00A0qalamun\u2029baab", "kitaabun qalamun baab", "line breaks"},
      {"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u0670\u0647\u0650",
       "bismi [@l]llaAHi", "Arabic read"},
      {"\u0628\u0650\u0633\u0652\u0645\u0650\t\u263A\u4E2D", "bismi ", "2 characters dropped"},
      {"\uFEFB", "[l@", "Arabic read"},  // the lam-alif ligature, as its two letters
  };
  for (const char* route : {"Paste Text", "Ctrl+V", "drop", "context menu"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(route) + ": " + c.line);
      window_.statusBar()->clearMessage();
      Clipboard().setText(QString::fromUtf8(c.pasted));
      if (route == std::string("Ctrl+V")) {
        window_.edtKata.clear();
        QTest::keySequence(&window_.edtKata, QKeySequence::Paste);
      } else if (route == std::string("context menu")) {
        window_.edtKata.clear();
        QTimer choose;  // the menu runs its own loop: choose its Paste from inside it
        QObject::connect(&choose, &QTimer::timeout, [&] {
          if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* item : menu->actions()) {
              if (item->text().startsWith(QStringLiteral("&Paste"))) item->trigger();
            }
            menu->close();
          }
        });
        choose.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                window_.edtKata.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&window_.edtKata, &event);
      } else if (route == std::string("drop")) {
        window_.edtKata.clear();
        QMimeData dragged;
        dragged.setText(QString::fromUtf8(c.pasted));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window_.edtKata, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window_.edtKata, &drop);
      } else {
        window_.PasteText1->trigger();
      }
      ExpectShows(QString::fromUtf8(c.line));
      EXPECT_TRUE(Notice().contains(QLatin1String(c.notice), Qt::CaseInsensitive))
          << Notice().toStdString();
    }
  }
}

TEST_F(WindowTest, LongPasteIsKeptWhole) {
  QString text;
  while (text.size() < 100'000) text += Initial + QLatin1Char(' ');
  Clipboard().setText(text);
  window_.PasteText1->trigger();
  EXPECT_EQ(window_.edtKata.text(), text);
}

TEST_F(WindowTest, CopyTextThenPasteTextChangesNothing) {
  const QString text = Initial + QString::fromUtf8(" \u1E63 \U0001F600 \u00E9");
  window_.edtKata.setText(text);
  MarkStale();
  window_.CopyText1->trigger();
  EXPECT_EQ(Clipboard().text(), text);
  window_.PasteText1->trigger();
  EXPECT_EQ(window_.edtKata.text(), text);
  ExpectNotRedrawn();
}

TEST_F(WindowTest, CopyUnicodePutsTheVocalisedArabicOnTheClipboard) {
  MarkStale();
  window_.CopyUnicode1->trigger();
  EXPECT_EQ(Clipboard().text(),
            QString::fromUtf8("\u0628\u0650\u0633\u0652\u0640\u0640\u0640\u0640\u0640\u0645\u0650 "
                              "\u0627\u0644\u0644\u0651\u0670\u0647\u0650 "
                              "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u0670\u0646\u0650 "
                              "\u0627\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0652"
                              "\u0640\u0640\u0640\u0640\u0640\u0645\u0650"));
  EXPECT_EQ(window_.edtKata.text(), Initial);
  ExpectNotRedrawn();
}

TEST_F(WindowTest, CopyQuranicUnicodeWritesTheUthmaniConventions) {
  window_.edtKata.setText(QStringLiteral("[^@l]rrahma^#aAni ^`a"));
  MarkStale();
  window_.CopyQuranicUnicode1->trigger();
  EXPECT_EQ(Clipboard().text(),
            QString::fromUtf8(
                "\u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0640\u0670\u0646\u0650 "
                "\u0640\u064E\u0654"));
  window_.CopyUnicode1->trigger();  // the Naskh spelling: alif and the ordinary sukun
  EXPECT_TRUE(Clipboard().text().startsWith(
      QString::fromUtf8("\u0627\u0644\u0631\u0651\u064E\u062D\u0652")));
  ExpectNotRedrawn();
}

TEST_F(WindowTest, NarrowerWindowRebuildsPictureAtNewWidthAndWraps) {
  window_.resize(150, window_.height());
  QCoreApplication::processEvents();
  ASSERT_EQ(window_.Image1.size(), QSize(150, 174));
  ExpectShows(Initial);
  EXPECT_TRUE(InkInRows(Picture(), 30, 60));  // the text no longer fits one line
  EXPECT_EQ(window_.edtKata.width(), 146);
  EXPECT_EQ(window_.edtgema.width(), window_.Panel2.contentsRect().width());
  EXPECT_EQ(window_.edtgema.text(), InitialTally);
}

TEST_F(WindowTest, CopyBitmapGivesMonochromePictureAsDrawn) {
  window_.CopyBitmap1->trigger();
  window_.resize(200, 300);  // rebuilds the picture's memory; the clipboard keeps its own copy
  QCoreApplication::processEvents();
  const QImage copied = Clipboard().image();
  ASSERT_EQ(copied.size(), QSize(328, 174));
  EXPECT_EQ(copied.depth(), 1);
  const Bitmap expected = Drawn(Initial, QSize(328, 174));
  Bitmap seen(328, 174);
  for (int y = 0; y < copied.height(); ++y) {
    for (int x = 0; x < copied.width(); ++x) {
      if (copied.pixel(x, y) == qRgb(0, 0, 0))
        seen.SetBlack(x, y);
      else
        EXPECT_EQ(copied.pixel(x, y), qRgb(255, 255, 255));
    }
  }
  EXPECT_TRUE(SamePixels(seen, expected));
}

TEST_F(WindowTest, CopyBitmapOfAPictureWithoutPixelsSaysSoAndCopiesNothing) {
  window_.resize(window_.width(), 20);  // too short for any picture
  QCoreApplication::processEvents();
  ASSERT_EQ(window_.Image1.height(), 0);
  window_.CopyBitmap1->trigger();
  EXPECT_TRUE(Clipboard().image().isNull());
  EXPECT_TRUE(Notice().contains(QStringLiteral("nothing copied"))) << Notice().toStdString();
}

// The tally line starts at its start, however long, also once the keyboard is in it; the keys
// scroll it and Ctrl+C copies all of it.
TEST_F(WindowTest, TallyLineShowsItsStartAndScrolls) {
  QString text;
  while (text.size() < 20'000) text += Initial + QLatin1Char(' ');
  window_.edtKata.setText(text);
  const QString tally = window_.edtgema.text();
  ASSERT_GT(tally.size(), 1000);
  window_.activateWindow();
  window_.edtKata.setFocus();
  QTest::keyClick(&window_.edtKata, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), &window_.edtgema);
  EXPECT_EQ(window_.edtgema.FirstShown(), 0);
  QTest::keyClick(&window_.edtgema, Qt::Key_End);
  const qsizetype last = window_.edtgema.FirstShown();
  EXPECT_GT(last, tally.size() - 200);
  QTest::keyClick(&window_.edtgema, Qt::Key_Right);
  EXPECT_EQ(window_.edtgema.FirstShown(), last);
  QTest::keyClick(&window_.edtgema, Qt::Key_Left);
  EXPECT_EQ(window_.edtgema.FirstShown(), last - 1);
  QTest::keySequence(&window_.edtgema, QKeySequence::Copy);
  EXPECT_EQ(Clipboard().text(), tally);
  QTest::keyClick(&window_.edtgema, Qt::Key_Home);
  EXPECT_EQ(window_.edtgema.FirstShown(), 0);
  window_.edtKata.setText(Initial);  // a new tally shows from its start
  EXPECT_EQ(window_.edtgema.FirstShown(), 0);
}

TEST_F(WindowTest, ForeignCharactersStayInTheLineAndDrawNothing) {
  struct Case {
    QString pasted;
    QString drawn_as;
  };
  const Case cases[] = {
      {QString::fromUtf8("\u4E2D\U0001F600\u00E9"), QString()},
      {Initial + QString::fromUtf8("\u4E2D"), Initial},
      {QString::fromUtf8("\u1E63 ") + Initial, QLatin1Char(' ') + Initial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted.toStdString());
    Clipboard().setText(c.pasted);
    window_.PasteText1->trigger();
    EXPECT_EQ(window_.edtKata.text(), c.pasted);  // the input keeps what was pasted
    EXPECT_TRUE(SamePixels(Picture(), Drawn(c.drawn_as, window_.Image1.size())));
  }
  EXPECT_EQ(window_.edtgema.text(), InitialTally);

  // Typed, as an Arabic keyboard would: QTest::keyClicks cannot send these characters, a key
  // event with text can. Typing is not pasting, so the letter stays as it came.
  window_.edtKata.setText(Initial);
  window_.edtKata.end(false);
  MarkStale();
  QTest::sendKeyEvent(QTest::Click, &window_.edtKata, Qt::Key_unknown, QString::fromUtf8("\u0628"),
                      Qt::NoModifier);
  EXPECT_EQ(window_.edtKata.text(), Initial + QString::fromUtf8("\u0628"));
  EXPECT_TRUE(SamePixels(Picture(), Drawn(Initial, window_.Image1.size())));
  EXPECT_EQ(window_.edtgema.text(), InitialTally);
}

TEST_F(WindowTest, MenusHoldTheirItemsAndShortcuts) {
  // Each item as "caption shortcut...", so that a row reads like the menu.
  const auto items = [](const QList<QAction*>& actions) {
    QStringList list;
    for (const QAction* action : actions) {
      QString item = action->isSeparator() ? QStringLiteral("-") : action->text();
      for (const QKeySequence& key : action->shortcuts()) item += QLatin1Char(' ') + key.toString();
      list << item;
    }
    return list;
  };
  EXPECT_EQ(items(window_.MainMenu1->actions()), (QStringList{"&File", "&Edit", "&View", "&Help"}));
  EXPECT_EQ(
      items(window_.File1->actions()),
      (QStringList{"&Open Text\u2026 Ctrl+O", "Save &Text As\u2026 Ctrl+S",
                   "Save &Picture As\u2026 Ctrl+Shift+S", "-", "&Ikhwal", "-", "E&xit Ctrl+Q"}));
  EXPECT_EQ(items(window_.Edit1->actions()),
            (QStringList{"Copy &Text", "Copy &Unicode", "Copy Unicode (&Qur'anic)", "&Copy Bitmap",
                         "&Paste Text"}));
  EXPECT_EQ(items(window_.View1->actions()),
            (QStringList{"Zoom &In Ctrl+= Ctrl++", "Zoom &Out Ctrl+-", "&Actual Size Ctrl+0"}));
  EXPECT_EQ(items(window_.Help1->actions()), (QStringList{"&Transliteration F1"}));
  // Not in the menu bar, its command reached by its shortcut.
  EXPECT_EQ(window_.Debug1->title(), QStringLiteral("&Debug"));
  EXPECT_EQ(items(window_.Debug1->actions()), (QStringList{"&Sulam Ctrl+Shift+R"}));
}

// The hidden command has a shortcut; no key, not even the hidden menu's access key, takes the
// keyboard away from the window's controls.
TEST_F(WindowTest, KeysKeepTheFocusOnAControl) {
  window_.activateWindow();
  window_.edtKata.setFocus();
  QTest::keyClick(&window_.edtKata, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window_.edtKata.text(),
            QStringLiteral("bis#_#_#_#_#mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#_#_#_#_#mi"));
  for (const Qt::Key key : {Qt::Key_D, Qt::Key_Alt}) {
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), &window_.edtKata) << key;
  }
  window_.edtKata.setText(QStringLiteral("ba"));
  window_.edtKata.end(false);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &window_.edtgema);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &window_.edtKata);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("bab"));
}

TEST_F(WindowTest, HiddenSulamCommandRewritesInputInCanonicalSpelling) {
  const QString canonical =
      QStringLiteral("bis#_#_#_#_#mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#_#_#_#_#mi");
  window_.Sulam1->trigger();
  ExpectShows(canonical);
  EXPECT_TRUE(SamePixels(Picture(), Drawn(Initial, window_.Image1.size())));
  EXPECT_EQ(window_.edtgema.text(), InitialTally);

  MarkStale();
  window_.Sulam1->trigger();  // already canonical: the same text, so nothing to redraw
  EXPECT_EQ(window_.edtKata.text(), canonical);
  ExpectNotRedrawn();

  window_.edtKata.setText(QString::fromUtf8("b\u0628a\u00E9"));
  window_.Sulam1->trigger();
  EXPECT_EQ(window_.edtKata.text().indexOf(QString::fromUtf8("\u0628")), -1);
  EXPECT_EQ(window_.edtKata.text().indexOf(QString::fromUtf8("\u00E9")), -1);
}

TEST_F(WindowTest, IkhwalShowsAboutBoxAndExitCloses) {
  QString title;
  QString text;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      box->accept();
    }
  });
  closer.start(10);
  window_.info1->trigger();
  EXPECT_EQ(title, QStringLiteral("Sulam32"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Sulam32")));
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[2], QStringLiteral("Cara cepat membuat tulisan arab"));
  EXPECT_EQ(lines[3], QStringLiteral("Bacalah BACALAH.DOC yang disertakan"));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("comments to:")));
  EXPECT_GT(lines[4].size(), 12);

  window_.Exit1->trigger();
  EXPECT_FALSE(window_.isVisible());
}

TEST(WindowStart, MalformedFontStopsTheProgramBeforeAnyWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile font(dir.filePath(QStringLiteral("arabfont.txt")));
  ASSERT_TRUE(font.open(QIODevice::WriteOnly));
  font.write("garbage\r\n");
  font.close();

  QProcess program;
  program.setWorkingDirectory(dir.path());
  program.start(QStringLiteral(SULAM32_PROGRAM), {});
  ASSERT_TRUE(program.waitForFinished(10'000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(program.exitCode(), 0);
  EXPECT_TRUE(program.readAllStandardError().contains("arabfont.txt"));
}

}  // namespace
}  // namespace sulam
