// What the window tests share: a window as on a first run, and the core's own drawing to compare
// its picture with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/dlg_temu.h"
#include "app/document_picture.h"
#include "app/reader_bytes.h"
#include "font/bitmap.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace sulam {

inline const QString Initial = QString::fromLatin1(InitialText);
inline const QString InitialTally =
    QStringLiteral("(19)786=sum(2 60 40 1 30 30 5 1 30 200 8 40 50 1 30 200 8 10 40 )");
inline const QString EmptyTally = QStringLiteral("(0)0=sum()");
inline const QString Untouched = QStringLiteral("not redrawn");

inline QClipboard& Clipboard() { return *QGuiApplication::clipboard(); }

// What the core draws for the text's lines on a picture of the given size from the given row: the
// window must show exactly this.
inline Bitmap Drawn(const QString& text, QSize size, std::int64_t first_row = 0) {
  DocumentPicture document(DefaultFont());
  document.SetText(text);
  document.SetWidth(size.width());
  Bitmap bitmap(size.width(), size.height());
  document.Draw(bitmap, first_row);
  return bitmap;
}

inline ::testing::AssertionResult SamePixels(const Bitmap& actual, const Bitmap& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  }
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      if (actual.IsBlack(x, y) != expected.IsBlack(x, y)) {
        return ::testing::AssertionFailure() << "pixels differ first at (" << x << ", " << y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline bool AllBlack(const Bitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (!bitmap.IsBlack(x, y)) return false;
    }
  }
  return true;
}

inline bool InkInRows(const Bitmap& bitmap, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (bitmap.IsBlack(x, y)) return true;
    }
  }
  return false;
}

// Every window starts as a first run would: no zoom, size, recent files or unsaved text kept
// from an earlier one; and at zoom 1, where the picture's pixels are the screen's.
struct NoSettings {
  NoSettings() {
    QSettings settings(QStringLiteral("sulam32"), QStringLiteral("sulam32"));
    settings.clear();
    settings.setValue(QStringLiteral("view/zoom"), 1);
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                  QStringLiteral("/unsaved.txt"));
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clipboard().clear();
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_NE(window_.Picture(), nullptr);
  }

  const Bitmap& Picture() const { return *window_.Picture(); }

  // Blackens the whole picture and marks the tally line: a redraw cannot leave either as it is.
  void MarkStale() {
    Bitmap& picture = *window_.Picture();
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) picture.SetBlack(x, y);
    }
    window_.edtgema.setText(Untouched);
  }

  void ExpectNotRedrawn() {
    EXPECT_EQ(window_.edtgema.text(), Untouched);
    EXPECT_TRUE(AllBlack(Picture()));
  }

  QString Notice() { return window_.statusBar()->currentMessage(); }

  // The rows in view, in the picture's pixels.
  QSize PictureSize() const { return {Picture().Width(), Picture().Height()}; }

  // The whole text replaced by an edit, as typing would: Undo takes it back.
  void SetText(const QString& text) {
    QTextCursor cursor(window_.edtKata.document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    window_.edtKata.setTextCursor(cursor);
    QCoreApplication::processEvents();
  }

  void ExpectShows(const QString& text) {
    EXPECT_EQ(window_.edtKata.text(), text);
    EXPECT_TRUE(SamePixels(Picture(), Drawn(text, PictureSize(), window_.Image1.FirstRow())));
  }

  // Runs the action, answering each message box it shows with the button; the first box's text,
  // or nothing when no box came.
  static QString AnswerBox(QMessageBox::StandardButton button,
                           const std::function<void()>& action) {
    QString text;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (text.isEmpty()) text = box->text();
        // A box without the button is answered as its Escape would.
        if (QAbstractButton* chosen = box->button(button)) {
          chosen->click();
        } else {
          box->done(QMessageBox::Cancel);
        }
      }
    });
    answer.start(10);
    action();
    return text;
  }

  NoSettings no_settings_;
  TdlgTemu window_;
};

}  // namespace sulam
