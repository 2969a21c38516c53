#include "app/dlg_temu.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>

#include "app/help_window.h"
#include "app/input_text.h"
#include "app/picture_files.h"
#include "app/reader_bytes.h"
#include "app/text_files.h"
#include "layout/line_layout.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

// The client area as designed: Panel1 (25) above Image1 (328 x 174) above Panel2 (18); the menu
// bar and the status bar lie outside it.
constexpr int ClientWidth = 328;
constexpr int ClientHeight = 217;
constexpr int Panel1Height = 25;
constexpr int Panel2Height = 18;
constexpr QRect edtKataPlace{2, 2, 319, 21};
constexpr int edtKataMargin = 2;
constexpr int NoticeMilliseconds = 8000;
constexpr int FontPixelHeight = 11;

QString Title() { return QString::fromLatin1(ProgramTitle); }

// The desktop's own UI font, bold at the designed character height. The input and the tally are
// Latin letters, digits and signs, which need no shaping; without it a keystroke in a 100 KB line
// costs the edit box a third of the time. Full hinting places glyphs on whole pixels, which spares
// the edit box a fifth of what remains.
QFont WindowFont() {
  QFont font = QApplication::font();
  font.setPixelSize(FontPixelHeight);
  font.setBold(true);
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

constexpr char TextFilter[] = "Text files (*.txt);;All files (*)";
constexpr char PngFilter[] = "PNG image, 1-bit (*.png)";
constexpr char SvgFilter[] = "SVG drawing (*.svg)";

// Where the zoom and the window's size are kept between runs.
constexpr char SettingsOwner[] = "sulam32";
constexpr char ZoomKey[] = "view/zoom";
constexpr char SizeKey[] = "window/size";

}  // namespace

// Every size that the build put among the resources (src/app/window.cmake lists them).
QIcon ProgramIcon() {
  QIcon icon;
  for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) {
    icon.addFile(file.filePath());
  }
  return icon;
}

void SetApplicationTitle() {
  QGuiApplication::setApplicationDisplayName(Title());
  QGuiApplication::setWindowIcon(ProgramIcon());
  InstallTallyAccessibility();
  QGuiApplication::setApplicationVersion(QStringLiteral(SULAM_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("sulam32"));
}

QString AboutMessage() {
  return QStringList{
      Title() + QStringLiteral(" " SULAM_VERSION),
      QString(),
      QStringLiteral("Cara cepat membuat tulisan arab"),
      QStringLiteral("Bacalah BACALAH.DOC yang disertakan"),
      QStringLiteral("comments to:the Sulam32 project's issue tracker"),
  }
      .join(QLatin1Char('\n'));
}

int MenuBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* hint_return) const {
  if (hint == SH_MenuBar_AltKeyNavigation) return 0;
  return QProxyStyle::styleHint(hint, option, widget, hint_return);
}

TdlgTemu::TdlgTemu(QWidget* parent)
    : QMainWindow(parent),
      client_layout_(&client_),
      Panel1(&client_),
      edtKata(&Panel1),
      Image1(&client_),
      Panel2(&client_),
      edtgema(&Panel2) {
  setWindowTitle(Title());
  setWindowIcon(ProgramIcon());
  setFont(WindowFont());
  BuildMenus();
  PlaceComponents();
  ConnectHandlers();
  saved_text_ = edtKata.text();

  // Image1 at its designed size, whatever the menu, status bar and tally line take.
  resize(ClientWidth, ClientHeight - Panel2Height + Panel2.height() +
                          MainMenu1->sizeHint().height() + statusBar()->sizeHint().height());
  RestoreSettings();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

// The zoom starts at the screen's device pixel ratio rounded to a whole number, so that on a
// screen of ratio 1.5 each of the font's pixels is 2 device pixels, never some 1 and some 2.
void TdlgTemu::RestoreSettings() {
  QSettings settings(QString::fromLatin1(SettingsOwner), QString::fromLatin1(SettingsOwner));
  const int screen_zoom = static_cast<int>(std::lround(devicePixelRatioF()));
  const int zoom = settings.value(QString::fromLatin1(ZoomKey), screen_zoom).toInt();
  zoom_ = std::clamp(zoom, MinZoom, MaxZoom);
  EnableZoomCommands();
  const QSize size = settings.value(QString::fromLatin1(SizeKey)).toSize();
  if (size.isValid() && !size.isEmpty()) resize(size);
}

void TdlgTemu::SaveWindowSize() const {
  QSettings settings(QString::fromLatin1(SettingsOwner), QString::fromLatin1(SettingsOwner));
  settings.setValue(QString::fromLatin1(SizeKey), size());
}

void TdlgTemu::EnableZoomCommands() {
  ZoomIn1->setEnabled(zoom_ < MaxZoom);
  ZoomOut1->setEnabled(zoom_ > MinZoom);
}

void TdlgTemu::SetZoom(int zoom) {
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  EnableZoomCommands();
  QSettings settings(QString::fromLatin1(SettingsOwner), QString::fromLatin1(SettingsOwner));
  settings.setValue(QString::fromLatin1(ZoomKey), zoom_);
  FormResize();  // a picture of the new size, the text wrapped at its new width
  ShowNotice(QStringLiteral("Zoom %1x").arg(zoom_));
}

void TdlgTemu::BuildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setStyle(&menu_bar_style_);
  // Menus are drawn in the desktop's menu font, as a main menu is everywhere else.
  MainMenu1->setFont(QApplication::font(MainMenu1));

  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  OpenText1 = File1->addAction(QStringLiteral("&Open Text\u2026"));
  OpenText1->setShortcut(QKeySequence::Open);
  SaveText1 = File1->addAction(QStringLiteral("Save &Text As\u2026"));
  SaveText1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  SavePicture1 = File1->addAction(QStringLiteral("Save &Picture As\u2026"));
  SavePicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  File1->addSeparator();
  info1 = File1->addAction(QStringLiteral("&Ikhwal"));
  N1 = File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("E&xit"));
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  CopyText1 = Edit1->addAction(QStringLiteral("Copy &Text"));
  CopyUnicode1 = Edit1->addAction(QStringLiteral("Copy &Unicode"));
  CopyQuranicUnicode1 = Edit1->addAction(QStringLiteral("Copy Unicode (&Qur'anic)"));
  CopyBitmap1 = Edit1->addAction(QStringLiteral("&Copy Bitmap"));
  PasteText1 = Edit1->addAction(QStringLiteral("&Paste Text"));

  View1 = MainMenu1->addMenu(QStringLiteral("&View"));
  ZoomIn1 = View1->addAction(QStringLiteral("Zoom &In"));
  ZoomIn1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
  ZoomOut1 = View1->addAction(QStringLiteral("Zoom &Out"));
  ZoomOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  ActualSize1 = View1->addAction(QStringLiteral("&Actual Size"));
  ActualSize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

  Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
  Transliteration1 = Help1->addAction(QStringLiteral("&Transliteration"));
  Transliteration1->setShortcut(QKeySequence(Qt::Key_F1));

  // Not shown: the menu bar does not hold it, so that its access key cannot take the keyboard into
  // a menu that is not there. Its command is reached by its shortcut, which the window holds.
  Debug1 = &debug_menu_;
  Debug1->setTitle(QStringLiteral("&Debug"));
  Sulam1 = Debug1->addAction(QStringLiteral("&Sulam"));
  Sulam1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  addAction(Sulam1);
}

void TdlgTemu::PlaceComponents() {
  client_layout_.setContentsMargins(0, 0, 0, 0);
  client_layout_.setSpacing(0);
  client_layout_.addWidget(&Panel1);
  client_layout_.addWidget(&Image1);
  client_layout_.addWidget(&Panel2);
  setCentralWidget(&client_);

  for (QFrame* panel : {&Panel1, &Panel2}) {
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
  }
  Panel1.setFixedHeight(Panel1Height);
  // Tall enough for the whole tally line and its frame in the window's font.
  Panel2.setFixedHeight(
      std::max(Panel2Height, edtgema.sizeHint().height() + 2 * Panel2.frameWidth()));

  edtKata.setGeometry(edtKataPlace);
  edtKata.setMaxLength(std::numeric_limits<int>::max());  // the default would cut a paste at 32767
  edtKata.setText(QString::fromLatin1(InitialText));
  edtKata.setCursorPosition(0);

  edtgema.setGeometry(Panel2.contentsRect());
  edtgema.setText(QStringLiteral("edtgema"));

  // Image1 takes whatever the panels leave; its picture covers it all, so no background is erased.
  Image1.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Image1.setAttribute(Qt::WA_OpaquePaintEvent);

  setTabOrder(&edtKata, &edtgema);
  edtKata.setFocus();
}

// The toolkit must never see an exception leave a handler: show it, and let the program go on.
template <typename Handler>
void TdlgTemu::RunHandler(Handler handler) {
  try {
    (this->*handler)();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, Title(), QString::fromLocal8Bit(error.what()));
  }
}

void TdlgTemu::ConnectHandlers() {
  const auto on_trigger = [this](QAction* action, void (TdlgTemu::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { RunHandler(handler); });
  };
  on_trigger(info1, &TdlgTemu::info1Click);
  on_trigger(Exit1, &TdlgTemu::Exit1Click);
  on_trigger(CopyText1, &TdlgTemu::CopyText1Click);
  on_trigger(CopyUnicode1, &TdlgTemu::CopyUnicode1Click);
  on_trigger(CopyQuranicUnicode1, &TdlgTemu::CopyQuranicUnicode1Click);
  on_trigger(CopyBitmap1, &TdlgTemu::CopyBitmap1Click);
  on_trigger(PasteText1, &TdlgTemu::PasteText1Click);
  on_trigger(Sulam1, &TdlgTemu::Sulam1Click);
  on_trigger(OpenText1, &TdlgTemu::OpenText1Click);
  on_trigger(SaveText1, &TdlgTemu::SaveText1Click);
  on_trigger(SavePicture1, &TdlgTemu::SavePicture1Click);
  on_trigger(ZoomIn1, &TdlgTemu::ZoomIn1Click);
  on_trigger(ZoomOut1, &TdlgTemu::ZoomOut1Click);
  on_trigger(ActualSize1, &TdlgTemu::ActualSize1Click);
  on_trigger(Transliteration1, &TdlgTemu::Transliteration1Click);
  // textChanged comes only when the text really changes, also when set by a command.
  connect(&edtKata, &QLineEdit::textChanged, this,
          [this] { RunHandler(&TdlgTemu::edtKataChange); });
  connect(&edtKata, &InputLine::Notice, this, &TdlgTemu::ShowNotice);
  for (QObject* watched : {static_cast<QObject*>(&Panel1), static_cast<QObject*>(&Image1),
                           static_cast<QObject*>(&Panel2)}) {
    watched->installEventFilter(this);
  }
}

bool TdlgTemu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == &Panel1) RunHandler(&TdlgTemu::Panel1Resize);
    // The picture follows its control's size, which every resize of the window sets.
    if (watched == &Image1) RunHandler(&TdlgTemu::FormResize);
    if (watched == &Panel2) RunHandler(&TdlgTemu::Panel2Resize);
  } else if (event->type() == QEvent::Paint && watched == &Image1) {
    PaintImage1(static_cast<QPaintEvent*>(event)->rect());
    return true;
  } else if (event->type() == QEvent::ScreenChangeInternal && watched == &Image1 && picture_ &&
             PictureSizeNow() != QSize(picture_->Width(), picture_->Height())) {
    // Moved to a screen of another device pixel ratio: the same size holds more or fewer pixels.
    RunHandler(&TdlgTemu::FormResize);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TdlgTemu::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    RunHandler(&TdlgTemu::edtKataChange);
  }
  QMainWindow::changeEvent(event);
}

// Like an image control asked for its canvas while it holds no picture: a new white bitmap of the
// control's present size, shown through a monochrome image over the same memory.
Bitmap& TdlgTemu::Image1Canvas() {
  if (!picture_) {
    const QSize size = PictureSizeNow();
    picture_.emplace(size.width(), size.height());
    picture_image_ = MonochromeView(*picture_);
  }
  return *picture_;
}

// Image1's size in device pixels, divided by the zoom.
QSize TdlgTemu::PictureSizeNow() const {
  const double ratio = Image1.devicePixelRatioF();
  return {static_cast<int>(Image1.width() * ratio) / zoom_,
          static_cast<int>(Image1.height() * ratio) / zoom_};
}

// Where the picture lies on Image1, in Image1's own (device-independent) pixels.
QRectF TdlgTemu::PictureRect() const {
  if (!picture_) return {};
  const double scale = zoom_ / Image1.devicePixelRatioF();
  return {0, 0, picture_->Width() * scale, picture_->Height() * scale};
}

// The picture scaled by whole device pixels without smoothing, so it stays crisp black and
// white; right of it and below lies less than one zoomed pixel, white like the picture.
void TdlgTemu::PaintImage1(const QRect& damaged) {
  QPainter painter(&Image1);
  const QRectF shown = PictureRect();
  painter.fillRect(QRectF(shown.right(), 0, Image1.width() - shown.right(), Image1.height()),
                   Qt::white);
  painter.fillRect(QRectF(0, shown.bottom(), shown.width(), Image1.height() - shown.bottom()),
                   Qt::white);
  if (picture_image_.isNull()) return;
  if (zoom_ == 1 && Image1.devicePixelRatioF() == 1.0) {
    painter.drawImage(damaged, picture_image_, damaged);
  } else {
    painter.drawImage(shown, picture_image_);
  }
}

void TdlgTemu::edtKataChange() {
  Bitmap& canvas = Image1Canvas();
  ClearCanvas(canvas);
  const CodeText codes = LatinToCodes(ReaderBytes(edtKata.text()));
  DrawCodeText(canvas, font_, canvas.Width() - 1, 0, codes);
  Image1.update();
  edtgema.setText(QString::fromLatin1(AbjadTally(codes)));
}

void TdlgTemu::FormResize() {
  picture_image_ = QImage();
  picture_.reset();
  edtKataChange();
}

void TdlgTemu::Panel1Resize() {
  edtKata.resize(Panel1.width() - 2 * edtKataMargin, edtKata.height());
}

void TdlgTemu::Panel2Resize() { edtgema.setGeometry(Panel2.contentsRect()); }

void TdlgTemu::ShowNotice(const QString& message) {
  statusBar()->showMessage(message, NoticeMilliseconds);
}

void TdlgTemu::Exit1Click() { close(); }

void TdlgTemu::CopyText1Click() { QGuiApplication::clipboard()->setText(edtKata.text()); }

// The Arabic as text, for pasting into editors, browsers and chats rather than as a picture.
void TdlgTemu::CopyUnicode1Click() { CopyUnicodeAs(UnicodeStyle::Naskh); }

// The same as the Uthmani editions of the Qur'an write it (U+06E1 for sukun, U+0671 for wasla).
void TdlgTemu::CopyQuranicUnicode1Click() { CopyUnicodeAs(UnicodeStyle::Quranic); }

void TdlgTemu::CopyUnicodeAs(UnicodeStyle style) {
  const std::string unicode = CodesToUnicodeAs(LatinToCodes(ReaderBytes(edtKata.text())), style);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(unicode.data(), static_cast<qsizetype>(unicode.size())));
}

// A copy: the picture's own memory is rebuilt on the next resize. An image without pixels would
// reach other programs as a file of 0 bytes.
void TdlgTemu::CopyBitmap1Click() {
  if (picture_image_.isNull() || picture_image_.width() == 0 || picture_image_.height() == 0) {
    ShowNotice(
        QStringLiteral("The picture has no pixels (the window is too small): nothing copied"));
    return;
  }
  QGuiApplication::clipboard()->setImage(MonochromeImage(ZoomedBitmap(*picture_, zoom_)));
}

// The whole line is replaced as one edit, so that Undo brings the old text back.
void TdlgTemu::PasteText1Click() {
  const QClipboard& clipboard = *QGuiApplication::clipboard();
  const QMimeData* data = clipboard.mimeData();
  if (!data || !data->hasText()) {
    ShowNotice(QStringLiteral("The clipboard holds no text: nothing pasted"));
    return;
  }
  const InputText input = TextForInput(clipboard.text());
  edtKata.ReplaceText(input.text);
  if (const QString notice = InputNotice(input); !notice.isEmpty()) ShowNotice(notice);
}

void TdlgTemu::ZoomIn1Click() { SetZoom(zoom_ + 1); }
void TdlgTemu::ZoomOut1Click() { SetZoom(zoom_ - 1); }
void TdlgTemu::ActualSize1Click() { SetZoom(1); }

void TdlgTemu::ShowFileError(const QString& what, const QString& path, const QString& why) {
  QMessageBox box(QMessageBox::Warning, Title(),
                  QStringLiteral("Cannot %1 \u201C%2\u201D: %3.").arg(what, NativePath(path), why),
                  QMessageBox::Ok, this);
  box.exec();
}

bool TdlgTemu::OpenTextFile(const QString& path) {
  const TextFileReading reading = ReadTextFile(path);
  if (!reading.error.isEmpty()) {
    ShowFileError(QStringLiteral("open"), path, reading.error);
    return false;
  }
  const InputText input = TextForInput(reading.text);
  edtKata.ReplaceText(input.text);  // Undo brings back what the line held before
  text_file_ = path;
  saved_text_ = edtKata.text();
  QString notice = QStringLiteral("Opened %1").arg(NativePath(path));
  if (QString more = InputNotice(input); !more.isEmpty()) {
    more[0] = more[0].toLower();
    notice += QStringLiteral(": ") + more;
  }
  ShowNotice(notice);
  return true;
}

bool TdlgTemu::SaveTextFile(const QString& path) {
  const QString text = edtKata.text();
  if (const QString error = WriteTextFile(path, text); !error.isEmpty()) {
    ShowFileError(QStringLiteral("save"), path, error);
    return false;
  }
  text_file_ = path;
  saved_text_ = text;
  ShowNotice(QStringLiteral("Saved %1").arg(NativePath(path)));
  return true;
}

bool TdlgTemu::SavePictureFile(const QString& path) {
  const QString error = !picture_ || picture_->Width() == 0 || picture_->Height() == 0
                            ? QStringLiteral("the picture has no pixels")
                            : WritePictureFile(path, *picture_, zoom_);
  if (!error.isEmpty()) {
    ShowFileError(QStringLiteral("save"), path, error);
    return false;
  }
  ShowNotice(QStringLiteral("Saved %1").arg(NativePath(path)));
  return true;
}

bool TdlgTemu::HasUnsavedText() const { return edtKata.text() != saved_text_; }

void TdlgTemu::OpenText1Click() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Text"),
                                                    QFileInfo(text_file_).path(), TextFilter);
  if (!path.isEmpty()) OpenTextFile(path);
}

void TdlgTemu::SaveText1Click() { SaveTextAs(); }

bool TdlgTemu::SaveTextAs() {
  const QString proposed = text_file_.isEmpty() ? QStringLiteral("sulam.txt") : text_file_;
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save Text As"), proposed, TextFilter);
  return !path.isEmpty() && SaveTextFile(path);
}

void TdlgTemu::SavePicture1Click() {
  const QString folder = text_file_.isEmpty() ? QString() : QFileInfo(text_file_).path() + '/';
  QString filter = PngFilter;
  QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save Picture As"), folder + QStringLiteral("sulam.png"),
      PngFilter + QStringLiteral(";;") + SvgFilter, &filter);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += filter == SvgFilter ? ".svg" : ".png";
  SavePictureFile(path);
}

void TdlgTemu::Transliteration1Click() {
  if (!help_window_) help_window_ = std::make_unique<TransliterationHelp>(this);
  help_window_->show();
  help_window_->raise();
  help_window_->activateWindow();
}

// Asks before changes are lost; Save writes to the file last opened or saved, or asks for one.
bool TdlgTemu::SaveTextBeforeClosing() {
  QMessageBox box(QMessageBox::Warning, Title(),
                  QStringLiteral("The text has changes that are not saved."),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText(QStringLiteral("Save them before closing?"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return text_file_.isEmpty() ? SaveTextAs() : SaveTextFile(text_file_);
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void TdlgTemu::closeEvent(QCloseEvent* event) {
  if (HasUnsavedText() && !SaveTextBeforeClosing()) {
    event->ignore();
    return;
  }
  SaveWindowSize();
  if (help_window_) help_window_->close();
  QMainWindow::closeEvent(event);
}

void TdlgTemu::info1Click() {
  QMessageBox box(QMessageBox::NoIcon, Title(), AboutMessage(), QMessageBox::Ok, this);
  box.exec();
}

void TdlgTemu::Sulam1Click() {
  edtKata.ReplaceText(TextFromBytes(CodesToLatin(LatinToCodes(ReaderBytes(edtKata.text())))));
}

}  // namespace sulam
