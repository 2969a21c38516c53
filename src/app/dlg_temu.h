// The main window dlgTemu: the input line, the picture of its Arabic script and the tally line.
#pragma once

#include <memory>
#include <optional>

#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QProxyStyle>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "app/input_line.h"
#include "app/tally_line.h"
#include "font/bitmap.h"
#include "font/font.h"
#include "translit/unicode_text.h"

class QAction;
class QMenuBar;

namespace sulam {

inline constexpr char ProgramTitle[] = "Sulam32";
inline constexpr char InitialText[] = "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi";

// The application title labels the task-bar button and the caption of every message box; the
// application's icon is the desktop entry's.
void SetApplicationTitle();

// The About message, its lines joined by line feeds.
QString AboutMessage();

// The menu bar's style: Alt pressed and released alone would put the keyboard in the menu bar
// without showing it there, so that the next keys go nowhere. Alt with a letter still opens its
// menu.
class MenuBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* hint_return) const override;
};

class TdlgTemu : public QMainWindow {
  Q_OBJECT

 public:
  explicit TdlgTemu(QWidget* parent = nullptr);

  // The picture as drawn at the last redraw, null while Image1 holds none: the core's bitmap, and
  // the monochrome image that shows the same memory. Each of its pixels is shown as a square of
  // Zoom() x Zoom() device pixels, so it is Image1's size in device pixels divided by the zoom.
  const Bitmap* Picture() const { return picture_ ? &*picture_ : nullptr; }
  Bitmap* Picture() { return picture_ ? &*picture_ : nullptr; }
  const QImage& PictureImage() const { return picture_image_; }

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);  // kept between MinZoom and MaxZoom, and remembered

  // The file commands without their file dialogs. Each says what went wrong in a message box and
  // returns false; a refused file leaves the input line as it was.
  bool OpenTextFile(const QString& path);
  bool SaveTextFile(const QString& path);
  bool SavePictureFile(const QString& path);

  // The text differs from the one last opened or saved (at start, from the initial text).
  bool HasUnsavedText() const;

  // The handlers. Each runs on the user-interface thread, one at a time, to completion.
  void Panel1Resize();
  void Exit1Click();
  void CopyBitmap1Click();
  void edtKataChange();
  void CopyText1Click();
  void CopyUnicode1Click();
  void CopyQuranicUnicode1Click();
  void PasteText1Click();
  void info1Click();
  void FormResize();
  void Sulam1Click();
  void Panel2Resize();
  void OpenText1Click();
  void SaveText1Click();
  void SavePicture1Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ActualSize1Click();
  void Transliteration1Click();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CopyUnicodeAs(UnicodeStyle style);
  // The client area below the menu bar. The widgets are members, declared parent before child:
  // every child is destroyed before its parent, which then has nothing of ours left to delete.
  QWidget client_;
  QVBoxLayout client_layout_;
  QMenu debug_menu_;
  MenuBarStyle menu_bar_style_;

 public:
  QFrame Panel1;
  InputLine edtKata;
  QMenuBar* MainMenu1 = nullptr;  // the menus and their items belong to the menu bar
  QMenu* File1 = nullptr;
  QAction* OpenText1 = nullptr;
  QAction* SaveText1 = nullptr;
  QAction* SavePicture1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* CopyText1 = nullptr;
  QAction* CopyUnicode1 = nullptr;
  QAction* CopyQuranicUnicode1 = nullptr;
  QAction* CopyBitmap1 = nullptr;
  QAction* PasteText1 = nullptr;
  QWidget Image1;
  QAction* N1 = nullptr;
  QAction* info1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;
  QAction* ActualSize1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Transliteration1 = nullptr;
  QMenu* Debug1 = nullptr;
  QAction* Sulam1 = nullptr;
  QFrame Panel2;
  TallyLine edtgema;

 private:
  void BuildMenus();
  void PlaceComponents();
  void ConnectHandlers();
  Bitmap& Image1Canvas();
  QSize PictureSizeNow() const;
  QRectF PictureRect() const;
  void PaintImage1(const QRect& damaged);
  void ShowNotice(const QString& message);
  void ShowFileError(const QString& what, const QString& path, const QString& why);
  bool SaveTextBeforeClosing();
  bool SaveTextAs();
  void RestoreSettings();
  void EnableZoomCommands();
  void SaveWindowSize() const;
  template <typename Handler>
  void RunHandler(Handler handler);

  // The font the picture is drawn with: the one StartCore loaded, taken when the window is made.
  const Font font_ = DefaultFont();
  // Image1's picture: created at the control's size when first drawn on, discarded on resize.
  std::optional<Bitmap> picture_;
  QImage picture_image_;  // wraps picture_'s memory, never owns it
  int zoom_ = 1;
  QString text_file_;                     // the file last opened or saved, empty for none
  QString saved_text_;                    // the text as it was then
  std::unique_ptr<QWidget> help_window_;  // made when first asked for
};

}  // namespace sulam
