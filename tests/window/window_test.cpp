// The window as a user drives it: typing, the clipboard commands, the document's picture, resizing
// and the hidden command.
#include <array>
#include <string>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "app/find_dialog.h"
#include "paste_cases.h"
#include "window_fixture.h"

namespace sulam {
namespace {

TEST_F(WindowTest, StartsReadableShowingInitialTextAndTally) {
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Untitled[*]"));
  EXPECT_FALSE(window_.isWindowModified());
  EXPECT_GE(window_.width(), 640);
  EXPECT_GT(window_.Image1.height(), window_.edtKata.height());
  // The tally line lies whole inside its panel, frame and all.
  EXPECT_TRUE(window_.Panel2.contentsRect().contains(window_.edtgema.geometry()));
  EXPECT_GE(window_.edtgema.height(), window_.edtgema.sizeHint().height());
  EXPECT_FALSE(window_.windowIcon().isNull());
  EXPECT_FALSE(window_.windowIcon().pixmap(32).isNull());
  // The text is in the desktop's font, at its size.
  EXPECT_EQ(window_.edtKata.font().pointSizeF(), QApplication::font().pointSizeF());
  EXPECT_EQ(window_.edtgema.font().family(), QApplication::font().family());
  EXPECT_FALSE(window_.edtKata.accessibleName().isEmpty());
  ExpectShows(Initial);
  EXPECT_TRUE(InkInRows(Picture(), 0, 16));
  EXPECT_EQ(window_.edtgema.text(), InitialTally);

  QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32")).clear();
  const TdlgTemu first;  // a first start zooms to twice the device pixel ratio
  EXPECT_EQ(first.Zoom(), 2);
}

TEST_F(WindowTest, TypingOneCharacterRedrawsPictureAndTally) {
  window_.edtKata.moveCursor(QTextCursor::End);
  MarkStale();
  QTest::keyClick(&window_.edtKata, 'b');
  ExpectShows(Initial + QLatin1Char('b'));
  EXPECT_EQ(window_.edtgema.text(),
            QStringLiteral("(20)788=sum(2 60 40 1 30 30 5 1 30 200 8 40 50 1 30 200 8 10 40 2 )"));
}

TEST_F(WindowTest, PasteOfTheSameTextRedrawsNothing) {
  Clipboard().setText(Initial);
  // MarkStale has to come after everything that may redraw and just before the action under test.
  // ExpectNotRedrawn then finds its black picture and marker text only if the action left both
  // alone.
  MarkStale();
  window_.PasteText1->trigger();
  EXPECT_EQ(window_.edtKata.text(), Initial);
  ExpectNotRedrawn();
}

TEST_F(WindowTest, PasteWithoutTextOnClipboardChangesNothing) {
  for (const bool image_only : {false, true}) {
    SCOPED_TRACE(image_only ? "clipboard holds an image" : "clipboard empty");
    Clipboard().clear();
    if (image_only) Clipboard().setImage(QImage(4, 4, QImage::Format_Mono));
    MarkStale();
    window_.PasteText1->trigger();
    EXPECT_EQ(window_.edtKata.text(), Initial);
    ExpectNotRedrawn();
    EXPECT_TRUE(Notice().contains(QStringLiteral("no text"))) << Notice().toStdString();
  }
}

TEST_F(WindowTest, PasteIsOneEditThatUndoTakesBack) {
  SetText(QStringLiteral("kitaabun"));
  Clipboard().setText(QStringLiteral("qalamun"));
  window_.PasteText1->trigger();  // the whole text
  ExpectShows(QStringLiteral("qalamun"));
  window_.edtKata.undo();
  ExpectShows(QStringLiteral("kitaabun"));
  window_.edtKata.redo();
  ExpectShows(QStringLiteral("qalamun"));

  QTextCursor selection(window_.edtKata.document());
  selection.setPosition(3, QTextCursor::KeepAnchor);  // "qal"
  window_.edtKata.setTextCursor(selection);
  QTest::keySequence(&window_.edtKata, QKeySequence::Paste);  // in place of the selection
  ExpectShows(QStringLiteral("qalamunamun"));
  window_.edtKata.undo();
  ExpectShows(QStringLiteral("qalamun"));

  // A paste between typing is a step of its own.
  window_.edtKata.moveCursor(QTextCursor::End);
  QTest::keyClicks(&window_.edtKata, QStringLiteral("b"));
  QTest::keySequence(&window_.edtKata, QKeySequence::Paste);
  QTest::keyClicks(&window_.edtKata, QStringLiteral("a"));
  for (const char* before : {"qalamunbqalamun", "qalamunb", "qalamun"}) {
    window_.edtKata.undo();
    EXPECT_EQ(window_.edtKata.text(), QString::fromLatin1(before));
  }
}

// Every route of a paste makes the same of what it is given, by the core's one rule: the shared
// table of paste cases, run through Paste Text, Ctrl+V, a drop and the editor's menu.
TEST_F(WindowTest, PastesFollowTheSharedPasteCases) {
  const auto cases = testing_support::ReadPasteCases(SULAM_PASTE_CASES);
  ASSERT_GT(cases.size(), 10u);
  for (const char* route : {"Paste Text", "Ctrl+V", "drop", "context menu"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(route) + ": paste.tests:" + std::to_string(c.line));
      const QString pasted = QString::fromStdString(c.pasted);
      window_.statusBar()->clearMessage();
      Clipboard().setText(pasted);
      window_.edtKata.clear();
      if (route == std::string("Ctrl+V")) {
        QTest::keySequence(&window_.edtKata, QKeySequence::Paste);
      } else if (route == std::string("context menu")) {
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
        QApplication::sendEvent(window_.edtKata.viewport(), &event);
        // The editor's menu pops up and returns: its item is chosen from the event loop.
        for (int i = 0; i < 50 && window_.edtKata.text().isEmpty() && !pasted.isEmpty(); ++i) {
          QTest::qWait(5);
        }
      } else if (route == std::string("drop")) {
        QMimeData dragged;
        dragged.setText(pasted);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window_.edtKata.viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.edtKata.viewport(), &drop);
      } else {
        window_.PasteText1->trigger();
      }
      if (c.pasted.empty() && route == std::string("Paste Text")) continue;  // nothing pasted
      ExpectShows(QString::fromStdString(c.put_in));
      if (!c.notice.empty()) {
        EXPECT_EQ(Notice(), QString::fromStdString(c.notice));
      }
    }
  }
}

TEST_F(WindowTest, LongPasteIsKeptWhole) {
  QString text;
  while (text.size() < 100'000) text += Initial + QLatin1Char(' ');
  // The text is longer than the 32767 characters a QLineEdit accepts by default, so it survives
  // only if the input line's limit has been raised.
  Clipboard().setText(text);
  window_.PasteText1->trigger();
  EXPECT_EQ(window_.edtKata.text(), text);
}

TEST_F(WindowTest, CopyTextThenPasteTextChangesNothing) {
  const QString text = Initial + QString::fromUtf8(" \u1E63 \U0001F600 \u00E9");
  SetText(text + QStringLiteral("\n\nqalamun\n"));
  MarkStale();
  window_.CopyText1->trigger();
  EXPECT_EQ(Clipboard().text(), text + QStringLiteral("\n\nqalamun\n"));
  EXPECT_TRUE(Notice().contains(QStringLiteral("4 lines"))) << Notice().toStdString();
  window_.PasteText1->trigger();
  EXPECT_EQ(window_.edtKata.text(), text + QStringLiteral("\n\nqalamun\n"));
  ExpectNotRedrawn();
}

TEST_F(WindowTest, CopyUnicodePutsTheVocalisedArabicOnTheClipboard) {
  SetText(Initial + QStringLiteral("\n\nbaab"));
  MarkStale();
  window_.CopyUnicode1->trigger();
  EXPECT_EQ(Clipboard().text(),
            QString::fromUtf8("\u0628\u0650\u0633\u0652\u0640\u0640\u0640\u0640\u0640\u0645\u0650 "
                              "\u0627\u0644\u0644\u0651\u0670\u0647\u0650 "
                              "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u0670\u0646\u0650 "
                              "\u0627\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0652"
                              "\u0640\u0640\u0640\u0640\u0640\u0645\u0650\n\n"
                              "\u0628\u064E\u0627\u0628\u0652"));
  EXPECT_EQ(window_.edtKata.text(), Initial + QStringLiteral("\n\nbaab"));
  ExpectNotRedrawn();
}

// Each choice of Edit > Unicode Options, alone, as Copy Unicode and Export Unicode Text write
// it; each is kept for the next run, and a value no build knows leaves the default.
TEST_F(WindowTest, UnicodeOptionsShapeCopyAndExportAndAreKept) {
  // The article's wasla, a sukun typed (h) and one implied (the last b), a number.
  const QString text = QStringLiteral("[^@l]rrahma^#aAni baab 12");
  const auto unicode = [](const char* utf8) { return QString::fromUtf8(utf8); };
  const QString ordinary = unicode(
      "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0640\u0670\u0646\u0650 "
      "\u0628\u064E\u0627\u0628\u0652 \u0661\u0662");
  struct Row {
    const char* name;
    std::array<QAction*, 3> TdlgTemu::*group;
    std::size_t index;
    const char* expected;
  };
  const Row rows[] = {
      {"convention A", &TdlgTemu::Quranic1, 1,
       "\u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0640\u0670\u0646\u0650 "
       "\u0628\u064E\u0627\u0628\u06E1 \u0661\u0662"},
      {"convention B", &TdlgTemu::Quranic1, 2,
       "\u0671\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0640\u0670\u0646\u0650 "
       "\u0628\u064E\u0627\u0628\u0652 \u0661\u0662"},
      {"European digits", &TdlgTemu::Digits1, 1,
       "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0640\u0670\u0646\u0650 "
       "\u0628\u064E\u0627\u0628\u0652 12"},
      {"Persian digits", &TdlgTemu::Digits1, 2,
       "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0640\u0670\u0646\u0650 "
       "\u0628\u064E\u0627\u0628\u0652 \u06F1\u06F2"},
      {"light vocalisation", &TdlgTemu::Marks1, 1,
       "\u0627\u0644\u0631\u0651\u064E\u062D\u0645\u064E\u0640\u0670\u0646\u0650 "
       "\u0628\u064E\u0627\u0628 \u0661\u0662"},
      {"no vocalisation", &TdlgTemu::Marks1, 2,
       "\u0627\u0644\u0631\u062D\u0645\u0640\u0646 \u0628\u0627\u0628 \u0661\u0662"},
  };
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("arabic.txt"));
  SetText(text);
  window_.CopyUnicode1->trigger();
  EXPECT_EQ(Clipboard().text(), ordinary);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    (window_.*row.group).at(row.index)->trigger();
    window_.CopyUnicode1->trigger();
    EXPECT_EQ(Clipboard().text(), unicode(row.expected));
    ASSERT_TRUE(window_.ExportUnicodeFile(path));
    QFile exported(path);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(exported.readAll()), unicode(row.expected) + QLatin1Char('\n'));
    {
      const TdlgTemu restarted;  // reads the settings as a new run does
      EXPECT_TRUE((restarted.*row.group).at(row.index)->isChecked());
    }
    (window_.*row.group).at(0)->trigger();  // back to the default for the next row
  }
  window_.CopyUnicode1->trigger();
  EXPECT_EQ(Clipboard().text(), ordinary);
  EXPECT_EQ(window_.edtKata.text(), text);

  QSettings(QStringLiteral("sulam32"), QStringLiteral("sulam32"))
      .setValue(QStringLiteral("unicode/quranic"), QStringLiteral("c"));
  const TdlgTemu unknown;
  EXPECT_EQ(unknown.UnicodeChoice().quranic, QuranicConvention::None);
  EXPECT_TRUE(unknown.Quranic1.at(0)->isChecked());
}

TEST_F(WindowTest, NarrowerWindowRebuildsPictureAtNewWidthAndWraps) {
  const QString text = Initial + QLatin1Char(' ') + Initial;
  SetText(text);
  const std::int64_t height = window_.Document().Height();
  window_.resize(300, window_.height());
  QCoreApplication::processEvents();
  ASSERT_LE(Picture().Width(), 300);
  EXPECT_GT(window_.Document().Height(), height);
  ExpectShows(text);
  EXPECT_TRUE(InkInRows(Picture(), 30, 60));  // the text no longer fits one line
  EXPECT_TRUE(window_.Panel2.contentsRect().contains(window_.edtgema.geometry()));
}

// The whole document, not only the rows in view.
TEST_F(WindowTest, CopyBitmapGivesMonochromePictureOfTheWholeDocument) {
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << Initial;
  const QString text = lines.join(QLatin1Char('\n'));
  SetText(text);
  const int width = Picture().Width();
  window_.CopyBitmap1->trigger();
  window_.resize(300, 300);  // draws anew; the clipboard keeps its own copy
  QCoreApplication::processEvents();
  const QImage copied = Clipboard().image();
  ASSERT_EQ(copied.size(), QSize(width, 40 * LinePitch));
  EXPECT_EQ(copied.depth(), 1);
  const Bitmap expected = Drawn(text, copied.size());
  Bitmap seen(copied.width(), copied.height());
  for (int y = 0; y < copied.height(); ++y) {
    for (int x = 0; x < copied.width(); ++x) {
      if (copied.pixel(x, y) == qRgb(0, 0, 0))
        seen.SetBlack(x, y);
      else
        EXPECT_EQ(copied.pixel(x, y), qRgb(255, 255, 255));
    }
  }
  EXPECT_TRUE(SamePixels(seen, expected));
  EXPECT_TRUE(InkInRows(seen, 39 * LinePitch, 40 * LinePitch));
  EXPECT_TRUE(Notice().contains(QStringLiteral("Copied the picture"))) << Notice().toStdString();
}

// The tally line starts at its start, however long, also once the keyboard is in it; the keys
// scroll it and Ctrl+C copies all of it.
TEST_F(WindowTest, TallyLineShowsItsStartAndScrolls) {
  QString text;
  while (text.size() < 20'000) text += Initial + QLatin1Char(' ');
  SetText(text);
  const QString tally = window_.edtgema.text();
  ASSERT_GT(tally.size(), 1000);
  window_.activateWindow();
  window_.edtKata.setFocus();
  window_.edtgema.setFocus();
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
  SetText(Initial);  // a new tally shows from its start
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
    EXPECT_TRUE(SamePixels(Picture(), Drawn(c.drawn_as, PictureSize())));
  }
  EXPECT_EQ(window_.edtgema.text(), InitialTally);
}

// An Arabic keyboard's letters and an input method's Arabic are read at once; each key reads the
// whole Arabic run before the caret again, so that a vowel goes on the letter before it.
TEST_F(WindowTest, TypedArabicIsReadIntoTransliterationAndDraws) {
  SetText(QString());
  const auto type = [&](const char* utf8) {
    QTest::sendKeyEvent(QTest::Click, &window_.edtKata, Qt::Key_unknown, QString::fromUtf8(utf8),
                        Qt::NoModifier);
  };
  type("\u0628");  // beh
  const QString alone = window_.edtKata.text();
  EXPECT_FALSE(alone.isEmpty());
  type("\u064E");                        // fatha
  type("\u0627");                        // alif
  type("\u0628");                        // beh
  ExpectShows(QStringLiteral("baa[b"));  // the last letter has no vowel
  EXPECT_TRUE(InkInRows(Picture(), 0, LinePitch));
  EXPECT_EQ(window_.edtgema.text(), QStringLiteral("(3)5=sum(2 1 2 )"));
  QTest::keyClick(&window_.edtKata, Qt::Key_Space);  // Latin keys end the run
  type("\u0628");
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("baa[b ") + alone);

  QInputMethodEvent committed;
  committed.setCommitString(QString::fromUtf8("\u064E"));
  QApplication::sendEvent(&window_.edtKata, &committed);
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("baa[b ba"));
  window_.edtKata.undo();
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("baa[b ") + alone);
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
  EXPECT_EQ(items(window_.File1->actions()),
            (QStringList{"&New Ctrl+N", "&Open\u2026 Ctrl+O", "Open &Recent", "&Save Ctrl+S",
                         "Save &As\u2026 Ctrl+Shift+S", "-", "Save &Picture As\u2026 Ctrl+Alt+S",
                         "Export &Unicode Text\u2026", "Export P&DF\u2026", "P&rint\u2026 Ctrl+P",
                         "-", "&Ikhwal", "-", "E&xit Ctrl+Q"}));
  EXPECT_EQ(items(window_.Edit1->actions()),
            (QStringList{"&Undo Ctrl+Z", "&Redo " + QKeySequence(QKeySequence::Redo).toString(),
                         "-", "Cu&t Ctrl+X", "&Copy Ctrl+C", "&Paste Ctrl+V", "Select &All Ctrl+A",
                         "-", "Copy T&ext", "Copy &Unicode Ctrl+Alt+U", "Unicode &Options",
                         "Copy &Bitmap Ctrl+Shift+C", "Paste Te&xt", "-", "&Find\u2026 Ctrl+F",
                         "R&eplace\u2026 Ctrl+H", "&Go to Line\u2026 Ctrl+L"}));
  EXPECT_EQ(items(window_.UnicodeOptions1->actions()),
            (QStringList{"&Ordinary Spelling", "Qur'anic, Convention &A (U+06E1 Sukun)",
                         "Qur'anic, Convention &B (U+0652 Sukun)", "-", "Arabic-&Indic Digits",
                         "&European Digits", "&Persian Digits", "-", "&Full Vocalisation",
                         "&Light Vocalisation", "&No Vocalisation"}));
  EXPECT_EQ(items(window_.View1->actions()),
            (QStringList{"Zoom &In Ctrl+= Ctrl++", "Zoom &Out Ctrl+-", "&Actual Size Ctrl+0"}));
  EXPECT_EQ(items(window_.Help1->actions()),
            (QStringList{"&Transliteration F1", "&About Sulam32"}));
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
  SetText(QStringLiteral("ba"));
  for (QWidget* next :
       {static_cast<QWidget*>(&window_.Image1), static_cast<QWidget*>(&window_.edtgema),
        static_cast<QWidget*>(&window_.edtKata)}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
  window_.edtKata.moveCursor(QTextCursor::End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("bab"));
}

TEST_F(WindowTest, HiddenSulamCommandRewritesInputInCanonicalSpelling) {
  const QString canonical =
      QStringLiteral("bis#_#_#_#_#mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#_#_#_#_#mi");
  window_.Sulam1->trigger();
  ExpectShows(canonical);
  EXPECT_TRUE(SamePixels(Picture(), Drawn(Initial, PictureSize())));
  EXPECT_EQ(window_.edtgema.text(), InitialTally);

  MarkStale();
  window_.Sulam1->trigger();  // already canonical: the same text, so nothing to redraw
  EXPECT_EQ(window_.edtKata.text(), canonical);
  ExpectNotRedrawn();

  SetText(QString::fromUtf8("b\u00E9a\n\u00E9"));
  window_.Sulam1->trigger();
  EXPECT_EQ(window_.edtKata.text().indexOf(QString::fromUtf8("\u00E9")), -1);
  EXPECT_EQ(window_.Document().LineCount(), 2);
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
  ASSERT_EQ(lines.size(), 8);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Sulam32")));
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[2], QStringLiteral("Cara cepat membuat tulisan arab"));
  EXPECT_TRUE(lines[3].contains(QStringLiteral("Help > Transliteration")));
  EXPECT_TRUE(lines[4].contains(QStringLiteral("README")));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("comments to:")));
  EXPECT_TRUE(lines[7].contains(QStringLiteral("MIT licence")));
  text.clear();
  window_.About1->trigger();  // the same box
  EXPECT_EQ(text, lines.join(QLatin1Char('\n')));

  window_.Exit1->trigger();
  EXPECT_FALSE(window_.isVisible());
}

// Each line of the text starts a line of the picture; an empty line leaves an empty one.
TEST_F(WindowTest, EveryLineIsALineOfThePicture) {
  SetText(QStringLiteral("kitaabun\n\nqalamun"));
  ExpectShows(QStringLiteral("kitaabun\n\nqalamun"));
  EXPECT_TRUE(InkInRows(Picture(), 0, LinePitch));
  EXPECT_FALSE(InkInRows(Picture(), LinePitch, 2 * LinePitch));
  EXPECT_TRUE(InkInRows(Picture(), 2 * LinePitch, 3 * LinePitch));
  EXPECT_FALSE(InkInRows(Picture(), 3 * LinePitch, Picture().Height()));
  EXPECT_EQ(window_.edtgema.text(), QStringLiteral("(9)693=sum(20 400 1 2 50 100 30 40 50 )"));

  // Enter starts a new line, and Backspace joins it again.
  window_.edtKata.moveCursor(QTextCursor::Start);
  QTest::keyClick(&window_.edtKata, Qt::Key_Return);
  EXPECT_EQ(window_.Document().LineCount(), 4);
  ExpectShows(QStringLiteral("\nkitaabun\n\nqalamun"));
  QTest::keyClick(&window_.edtKata, Qt::Key_Backspace);
  ExpectShows(QStringLiteral("kitaabun\n\nqalamun"));

  // A selection's tally, while there is one.
  window_.edtKata.moveCursor(QTextCursor::End);
  window_.edtKata.moveCursor(QTextCursor::StartOfLine, QTextCursor::KeepAnchor);
  EXPECT_EQ(window_.edtgema.text(), QStringLiteral("(4)220=sum(100 30 40 50 )"));
  window_.edtKata.moveCursor(QTextCursor::End);
  EXPECT_EQ(window_.edtgema.text(), QStringLiteral("(9)693=sum(20 400 1 2 50 100 30 40 50 )"));
}

// The picture holds the whole document: it scrolls with the editor, the wheel and its keys, and
// always shows the line being edited; a click puts the caret on the line clicked.
TEST_F(WindowTest, PictureScrollsThroughTheWholeDocumentAndFollowsTheCaret) {
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << (i % 2 ? QStringLiteral("qalamun") : Initial);
  const QString text = lines.join(QLatin1Char('\n'));
  window_.edtKata.moveCursor(QTextCursor::Start);
  SetText(text);
  window_.edtKata.moveCursor(QTextCursor::Start);
  EXPECT_EQ(window_.Image1.FirstRow(), 0);
  window_.edtKata.moveCursor(QTextCursor::End);
  QCoreApplication::processEvents();
  const std::int64_t last_top = window_.Document().LineTop(199);
  EXPECT_LE(window_.Image1.FirstRow(), last_top);
  EXPECT_GE(window_.Image1.FirstRow() + window_.Image1.RowsInView(), last_top + LinePitch);
  ExpectShows(text);

  QTest::keyClick(&window_.edtKata, 'b');  // typing on the last line redraws what is in view
  ExpectShows(text + QLatin1Char('b'));

  window_.Image1.verticalScrollBar()->setValue(0);
  ExpectShows(text + QLatin1Char('b'));
  QTest::keyClick(&window_.Image1, Qt::Key_PageDown);
  EXPECT_GT(window_.Image1.FirstRow(), 0);
  const std::int64_t paged = window_.Image1.FirstRow();
  QWheelEvent wheel(QPointF(10, 10), window_.Image1.mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window_.Image1.viewport(), &wheel);
  EXPECT_GT(window_.Image1.FirstRow(), paged);
  ExpectShows(text + QLatin1Char('b'));

  // A click on the fifth line of the picture puts the caret there.
  window_.Image1.verticalScrollBar()->setValue(0);
  QTest::mouseClick(window_.Image1.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(window_.Image1.viewport()->width() - 20, 4 * LinePitch + 10));
  EXPECT_EQ(window_.edtKata.textCursor().blockNumber(), 4);

  // Ctrl with the wheel zooms.
  QWheelEvent zoom(QPointF(10, 10), window_.Image1.mapToGlobal(QPointF(10, 10)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window_.Image1.viewport(), &zoom);
  EXPECT_EQ(window_.Zoom(), 2);
  ExpectShows(text + QLatin1Char('b'));
}

TEST_F(WindowTest, FindReplaceAndGoToLine) {
  SetText(QStringLiteral("kitaabun\nqalamun kitaabun\nbaab"));
  window_.Find1->trigger();
  auto* find = window_.findChild<FindDialog*>();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  find->FindField().setText(QStringLiteral("kitaab"));
  ASSERT_TRUE(find->FindNext());
  EXPECT_EQ(window_.edtKata.textCursor().blockNumber(), 0);
  ASSERT_TRUE(find->FindNext());
  EXPECT_EQ(window_.edtKata.textCursor().blockNumber(), 1);
  window_.Replace1->trigger();
  find->FindField().setText(QStringLiteral("qalam"));
  find->ReplaceField().setText(QStringLiteral("baab"));
  EXPECT_EQ(find->ReplaceAll(), 1);
  ExpectShows(QStringLiteral("kitaabun\nbaabun kitaabun\nbaab"));
  window_.edtKata.undo();
  EXPECT_EQ(window_.edtKata.text(), QStringLiteral("kitaabun\nqalamun kitaabun\nbaab"));
  find->FindField().setText(QStringLiteral("nothing"));
  EXPECT_FALSE(find->FindNext());
  EXPECT_TRUE(Notice().contains(QStringLiteral("not found"))) << Notice().toStdString();
  find->close();

  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      dialog->setIntValue(3);
      dialog->accept();
    }
  });
  answer.start(10);
  window_.GoToLine1->trigger();
  EXPECT_EQ(window_.edtKata.textCursor().blockNumber(), 2);
}

// Screen readers: the editor has a name, the picture gives the document's Unicode text as its
// description (not as its name), and the tally line gives its text through the text interface.
TEST_F(WindowTest, ScreenReadersReadTheEditorThePictureAndTheTally) {
  SetText(QStringLiteral("baab\nbaab"));
  EXPECT_FALSE(window_.edtKata.accessibleName().isEmpty());
  QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(&window_.Image1);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->text(QAccessible::Description),
            QString::fromUtf8("\u0628\u064E\u0627\u0628\u0652\n\u0628\u064E\u0627\u0628\u0652"));
  EXPECT_LT(picture->text(QAccessible::Name).size(), 40);
  QAccessibleInterface* tally = QAccessible::queryAccessibleInterface(&window_.edtgema);
  ASSERT_NE(tally, nullptr);
  QAccessibleTextInterface* text = tally->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()), window_.edtgema.text());
  EXPECT_EQ(tally->text(QAccessible::Value), window_.edtgema.text());
}

// Uses no fixture, since the program has to fail at its start: it runs as a separate process with
// the bad font in its working directory.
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
  // A program that got as far as showing its window would keep running and fail this wait.
  ASSERT_TRUE(program.waitForFinished(10'000));
  // A crash would also end the program, so a normal exit is required along with the non-zero code.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(program.exitCode(), 0);
  EXPECT_TRUE(program.readAllStandardError().contains("arabfont.txt"));
}

}  // namespace
}  // namespace sulam
