// The main window dlgTemu: the editor of the transliterated text, the picture of its Arabic script
// and the tally line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QProxyStyle>
#include <QSplitter>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/document_picture.h"
#include "app/input_editor.h"
#include "app/picture_view.h"
#include "app/tally_line.h"
#include "app/text_decoding.h"
#include "font/bitmap.h"
#include "font/font.h"
#include "translit/unicode_text.h"

class QAction;
class QMenuBar;
class QPagedPaintDevice;

namespace sulam {

class FindDialog;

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

// The whole document as one picture, for the clipboard and the picture files: at most
// MaxPictureSide rows, the rest cut off.
struct WholePicture {
  Bitmap bitmap;
  bool cut = false;  // the document goes on below the last row
};

class TdlgTemu : public QMainWindow {
  Q_OBJECT

 public:
  explicit TdlgTemu(QWidget* parent = nullptr);
  ~TdlgTemu() override;

  // The rows of the picture in view as drawn at the last redraw, null while none are. Each of
  // its pixels is shown as a square of Zoom() x Zoom() device pixels.
  const Bitmap* Picture() const { return Image1.Canvas(); }
  Bitmap* Picture() { return Image1.Canvas(); }
  const DocumentPicture& Document() const { return document_; }
  // How Copy Unicode and Export Unicode Text write, as checked in Edit > Unicode Options.
  UnicodeOptions UnicodeChoice() const;

  int Zoom() const { return Image1.Zoom(); }
  void SetZoom(int zoom);  // kept between MinZoom and MaxZoom, and remembered

  // The file commands without their file dialogs. Each says what went wrong in a message box and
  // returns false; a refused file leaves the editor as it was.
  bool OpenTextFile(const QString& path);
  bool SaveTextFile(const QString& path);
  bool SavePictureFile(const QString& path);
  bool ExportUnicodeFile(const QString& path);  // as UnicodeChoice() has it
  bool ExportPdfFile(const QString& path);
  // Pages of the whole picture on a printer or a PDF writer, broken between lines.
  void PrintPages(QPagedPaintDevice& device);
  WholePicture DrawWholePicture() const;

  // The text has changes not saved since it was last opened, saved or started anew.
  bool HasUnsavedText() const;
  const QString& TextFile() const { return text_file_; }

  // Brings back the text of the last run that was never saved; false when there was none.
  bool RestoreUnsavedText();

  // The handlers. Each runs on the user-interface thread, one at a time, to completion.
  void Exit1Click();
  void New1Click();
  void CopyBitmap1Click();
  void edtKataChange();
  void CopyText1Click();
  void CopyUnicode1Click();
  void PasteText1Click();
  void info1Click();
  void Sulam1Click();
  void OpenText1Click();
  void SaveText1Click();
  void SaveTextAs1Click();
  void SavePicture1Click();
  void ExportUnicode1Click();
  void ExportPdf1Click();
  void Print1Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ActualSize1Click();
  void Transliteration1Click();
  void Find1Click();
  void Replace1Click();
  void GoToLine1Click();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString UnicodeText() const;
  // The client area below the menu bar. The widgets are members, declared parent before child:
  // every child is destroyed before its parent, which then has nothing of ours left to delete.
  QWidget client_;
  QVBoxLayout client_layout_;
  QMenu debug_menu_;
  MenuBarStyle menu_bar_style_;

 public:
  QSplitter Splitter1;
  InputEditor edtKata;
  PictureView Image1;
  QMenuBar* MainMenu1 = nullptr;  // the menus and their items belong to the menu bar
  QMenu* File1 = nullptr;
  QAction* New1 = nullptr;
  QAction* OpenText1 = nullptr;
  QMenu* Recent1 = nullptr;
  QAction* SaveText1 = nullptr;
  QAction* SaveTextAs1 = nullptr;
  QAction* SavePicture1 = nullptr;
  QAction* ExportUnicode1 = nullptr;
  QAction* ExportPdf1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* SelectAll1 = nullptr;
  QAction* CopyText1 = nullptr;
  QAction* CopyUnicode1 = nullptr;
  QMenu* UnicodeOptions1 = nullptr;
  // Each group's items in the order of its enum: None, A, B; ArabicIndic, European, Persian;
  // Full, Light, None.
  std::array<QAction*, 3> Quranic1{};
  std::array<QAction*, 3> Digits1{};
  std::array<QAction*, 3> Marks1{};
  QAction* CopyBitmap1 = nullptr;
  QAction* PasteText1 = nullptr;
  QAction* Find1 = nullptr;
  QAction* Replace1 = nullptr;
  QAction* GoToLine1 = nullptr;
  QAction* N1 = nullptr;
  QAction* info1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;
  QAction* ActualSize1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Transliteration1 = nullptr;
  QAction* About1 = nullptr;
  QMenu* Debug1 = nullptr;
  QAction* Sulam1 = nullptr;
  QFrame Panel2;
  TallyLine edtgema;

 private:
  void BuildMenus();
  void BuildFileMenu();
  void BuildEditMenu();
  void PlaceComponents();
  void ConnectHandlers();
  void ShowNotice(const QString& message);
  void ShowFileError(const QString& what, const QString& path, const QString& why);
  // Asks Save / Discard / Cancel when the text has unsaved changes; true when it may go.
  bool MayDiscardText(const QString& doing);
  bool SaveText();
  bool SaveTextAs();
  bool OfferSaveAs(const QString& path, const QString& why);
  void StartDocument(const QString& text, const QString& path, LineEnds ends);
  void OpenDroppedFile(const QString& path);
  void RememberRecentFile(const QString& path);
  void FillRecentMenu();
  void UpdateTitle();
  void RestoreSettings();
  void EnableZoomCommands();
  void SaveWindowSize() const;
  void TextChanged(int position, int removed, int added);
  void WidthChanged();
  void ShowCaretLine();
  void FollowEditorScroll();
  void ShowTally();
  void PictureClicked(QPoint point);
  void KeepUnsavedText();
  void ForgetUnsavedText();
  QString PictureDescription() const;
  QString TextForPicture() const;
  template <typename Handler>
  void RunHandler(Handler handler);

  // The font the picture is drawn with: the one StartCore loaded, taken when the window is made.
  const Font font_ = DefaultFont();
  DocumentPicture document_{font_};
  int line_count_ = 1;                    // the editor's lines as the document last heard of them
  QString text_file_;                     // the file last opened or saved, empty for none
  LineEnds line_ends_;                    // how that file ended its lines
  bool arabic_file_ = false;              // it held Arabic script, never to be written over
  QTimer keep_timer_;                     // keeps the unsaved text a moment after the last change
  std::unique_ptr<QWidget> help_window_;  // made when first asked for
  std::unique_ptr<FindDialog> find_dialog_;
};

}  // namespace sulam
