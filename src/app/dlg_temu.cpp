#include "app/dlg_temu.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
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
#include <QStatusBar>

#include "app/abjad_tally.h"
#include "app/input_text.h"
#include "app/reader_bytes.h"
#include "layout/line_layout.h"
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
// costs the edit box a third of the time.
QFont WindowFont() {
  QFont font = QApplication::font();
  font.setPixelSize(FontPixelHeight);
  font.setBold(true);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

QImage MonochromeView(Bitmap& bitmap) {
  QImage image(bitmap.Data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
               QImage::Format_MonoLSB);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // bit 0 white, bit 1 black
  return image;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/sulam32-%1.png").arg(size), QSize(size, size));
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
  }.join(QLatin1Char('\n'));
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

  // Image1 at its designed size, whatever the menu, status bar and tally line take.
  resize(ClientWidth, ClientHeight - Panel2Height + Panel2.height() +
                          MainMenu1->sizeHint().height() + statusBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TdlgTemu::BuildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setStyle(&menu_bar_style_);
  // Menus are drawn in the desktop's menu font, as a main menu is everywhere else.
  MainMenu1->setFont(QApplication::font(MainMenu1));

  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  info1 = File1->addAction(QStringLiteral("&Ikhwal"));
  N1 = File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("E&xit"));

  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  CopyText1 = Edit1->addAction(QStringLiteral("Copy &Text"));
  CopyUnicode1 = Edit1->addAction(QStringLiteral("Copy &Unicode"));
  CopyBitmap1 = Edit1->addAction(QStringLiteral("&Copy Bitmap"));
  PasteText1 = Edit1->addAction(QStringLiteral("&Paste Text"));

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
  on_trigger(CopyBitmap1, &TdlgTemu::CopyBitmap1Click);
  on_trigger(PasteText1, &TdlgTemu::PasteText1Click);
  on_trigger(Sulam1, &TdlgTemu::Sulam1Click);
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
    picture_.emplace(Image1.width(), Image1.height());
    picture_image_ = MonochromeView(*picture_);
  }
  return *picture_;
}

void TdlgTemu::PaintImage1(const QRect& damaged) {
  if (picture_image_.isNull()) return;
  QPainter painter(&Image1);
  painter.drawImage(damaged, picture_image_, damaged);
}

void TdlgTemu::edtKataChange() {
  Bitmap& canvas = Image1Canvas();
  ClearCanvas(canvas);
  const CodeText codes = LatinToCodes(ReaderBytes(edtKata.text()));
  DrawCodeText(canvas, Image1.width() - 1, 0, codes);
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
void TdlgTemu::CopyUnicode1Click() {
  const std::string unicode = CodesToUnicode(LatinToCodes(ReaderBytes(edtKata.text())));
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(unicode.data(), static_cast<qsizetype>(unicode.size())));
}

// A copy: the picture's own memory is rebuilt on the next resize. An image without pixels would
// reach other programs as a file of 0 bytes.
void TdlgTemu::CopyBitmap1Click() {
  if (picture_image_.isNull() || picture_image_.width() == 0 || picture_image_.height() == 0) {
    ShowNotice(QStringLiteral("The picture has no pixels (the window is too small): nothing copied"));
    return;
  }
  QGuiApplication::clipboard()->setImage(picture_image_.copy());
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

void TdlgTemu::info1Click() {
  QMessageBox box(QMessageBox::NoIcon, Title(), AboutMessage(), QMessageBox::Ok, this);
  box.exec();
}

void TdlgTemu::Sulam1Click() {
  edtKata.ReplaceText(TextFromBytes(CodesToLatin(LatinToCodes(ReaderBytes(edtKata.text())))));
}

}  // namespace sulam
