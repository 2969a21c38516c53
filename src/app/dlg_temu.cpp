#include "app/dlg_temu.h"

#include <exception>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include "app/abjad_tally.h"
#include "app/reader_bytes.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

// The client area as designed: Panel1 (25) above Image1 (328 x 174) above Panel2 (18); the menu
// bar lies outside it.
constexpr int ClientWidth = 328;
constexpr int ClientHeight = 217;
constexpr int Panel1Height = 25;
constexpr int Panel2Height = 18;
constexpr QRect edtKataPlace{2, 2, 319, 21};
constexpr QRect edtgemaPlace{0, 0, 329, 21};  // taller than Panel2, which cuts it off
constexpr int edtKataMargin = 2;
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

void SetApplicationTitle() {
  QGuiApplication::setApplicationDisplayName(Title());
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

TdlgTemu::TdlgTemu(QWidget* parent)
    : QMainWindow(parent),
      client_layout_(&client_),
      Panel1(&client_),
      edtKata(&Panel1),
      Image1(&client_),
      Panel2(&client_),
      edtgema(&Panel2) {
  setWindowTitle(Title());
  setFont(WindowFont());
  BuildMenus();
  PlaceComponents();
  ConnectHandlers();

  resize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TdlgTemu::BuildMenus() {
  MainMenu1 = menuBar();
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

  // Not shown in the menu bar and without a shortcut; its command works all the same.
  Debug1 = MainMenu1->addMenu(QStringLiteral("&Debug"));
  Sulam1 = Debug1->addAction(QStringLiteral("&Sulam"));
  Debug1->menuAction()->setVisible(false);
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
  Panel2.setFixedHeight(Panel2Height);

  edtKata.setGeometry(edtKataPlace);
  edtKata.setMaxLength(std::numeric_limits<int>::max());  // the default would cut a paste at 32767
  edtKata.setText(QString::fromLatin1(InitialText));
  edtKata.setCursorPosition(0);

  edtgema.setGeometry(edtgemaPlace);
  edtgema.setReadOnly(true);
  QPalette palette = edtgema.palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edtgema.setPalette(palette);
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
  // The picture goes on screen now, before the edit boxes lay out and paint their lines, which for
  // a long text takes them longer than the whole redraw.
  Image1.repaint();
  edtgema.setText(QString::fromLatin1(AbjadTally(codes)));
  edtgema.setCursorPosition(0);  // show the line from its start: count and sum
}

void TdlgTemu::FormResize() {
  picture_image_ = QImage();
  picture_.reset();
  edtKataChange();
}

void TdlgTemu::Panel1Resize() {
  edtKata.resize(Panel1.width() - 2 * edtKataMargin, edtKata.height());
}

void TdlgTemu::Panel2Resize() { edtgema.resize(Panel2.width(), edtgema.height()); }

void TdlgTemu::Exit1Click() { close(); }

void TdlgTemu::CopyText1Click() { QGuiApplication::clipboard()->setText(edtKata.text()); }

// The Arabic as text, for pasting into editors, browsers and chats rather than as a picture.
void TdlgTemu::CopyUnicode1Click() {
  const std::string unicode = CodesToUnicode(LatinToCodes(ReaderBytes(edtKata.text())));
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(unicode.data(), static_cast<qsizetype>(unicode.size())));
}

// A copy: the picture's own memory is rebuilt on the next resize.
void TdlgTemu::CopyBitmap1Click() { QGuiApplication::clipboard()->setImage(picture_image_.copy()); }

void TdlgTemu::PasteText1Click() { edtKata.setText(QGuiApplication::clipboard()->text()); }

void TdlgTemu::info1Click() {
  QMessageBox box(QMessageBox::NoIcon, Title(), AboutMessage(), QMessageBox::Ok, this);
  box.exec();
}

void TdlgTemu::Sulam1Click() {
  edtKata.setText(TextFromBytes(CodesToLatin(LatinToCodes(ReaderBytes(edtKata.text())))));
}

}  // namespace sulam
