#include "app/dlg_temu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QUrl>

#include "app/find_dialog.h"
#include "app/help_window.h"
#include "app/input_text.h"
#include "app/picture_files.h"
#include "app/program_start.h"
#include "app/reader_bytes.h"
#include "app/text_files.h"
#include "layout/line_layout.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

// A first start: wide enough for a line of readable Arabic, the editor above the picture.
constexpr int FirstWidth = 640;
constexpr int FirstHeight = 480;
constexpr int EditorLines = 5;
constexpr int NoticeMilliseconds = 8000;
constexpr int KeepDelayMilliseconds = 1000;
constexpr int RecentFilesKept = 8;
// A printed picture pixel is about as large as a screen's at 96 dots per inch.
constexpr double PrintedPixelsPerInch = 96;
constexpr int PdfDotsPerInch = 300;
// Enough of the tally for the widest screen.
constexpr std::size_t TallyShown = 4096;

QString Title() { return QString::fromLatin1(ProgramTitle); }

// The desktop's own font, at its size. The text is Latin letters, digits and signs, which need no
// shaping; without it a keystroke in a long line costs the editor a third more. Full hinting
// places glyphs on whole pixels, which spares it a fifth of what remains.
QFont TextFont() {
  QFont font = QApplication::font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

constexpr char TextFilter[] = "Text files (*.txt);;All files (*)";
constexpr char PngFilter[] = "PNG image, 1-bit (*.png)";
constexpr char SvgFilter[] = "SVG drawing (*.svg)";
constexpr char PdfFilter[] = "PDF document (*.pdf)";
constexpr char NaskhFilter[] = "Unicode Arabic text (*.txt)";

// Where the zoom, the window's size and the recent files are kept between runs.
constexpr char SettingsOwner[] = "sulam32";
constexpr char ZoomKey[] = "view/zoom";
constexpr char SizeKey[] = "window/size";
constexpr char RecentKey[] = "files/recent";
constexpr char UnsavedFileKey[] = "unsaved/file";
constexpr char UnsavedCrLfKey[] = "unsaved/crlf";

// How Copy Unicode and Export Unicode Text write: one choice of each kind, kept under its key by
// the spelling sulam unicode takes for it, so that a value this build does not know is the default.
template <typename Choice>
struct UnicodeChoiceRow {
  Choice value;
  const char* setting;
  const char* label;
};
constexpr char QuranicKey[] = "unicode/quranic";
constexpr std::array<UnicodeChoiceRow<QuranicConvention>, 3> QuranicRows{{
    {QuranicConvention::None, "off", "&Ordinary Spelling"},
    {QuranicConvention::A, "a", "Qur'anic, Convention &A (U+06E1 Sukun)"},
    {QuranicConvention::B, "b", "Qur'anic, Convention &B (U+0652 Sukun)"},
}};
constexpr char DigitsKey[] = "unicode/digits";
constexpr std::array<UnicodeChoiceRow<DigitSet>, 3> DigitRows{{
    {DigitSet::ArabicIndic, "arabic", "Arabic-&Indic Digits"},
    {DigitSet::European, "european", "&European Digits"},
    {DigitSet::Persian, "persian", "&Persian Digits"},
}};
constexpr char MarksKey[] = "unicode/marks";
constexpr std::array<UnicodeChoiceRow<Vocalisation>, 3> MarkRows{{
    {Vocalisation::Full, "full", "&Full Vocalisation"},
    {Vocalisation::Light, "light", "&Light Vocalisation"},
    {Vocalisation::None, "none", "&No Vocalisation"},
}};

QSettings Settings() {
  return QSettings(QString::fromLatin1(SettingsOwner), QString::fromLatin1(SettingsOwner));
}

// A group of checkable items, one row each, that saves the one checked under key and starts from
// the saved one.
template <typename Choice>
void AddChoiceGroup(QMenu& menu, const std::array<UnicodeChoiceRow<Choice>, 3>& rows,
                    const char* key, std::array<QAction*, 3>& actions) {
  auto* group = new QActionGroup(&menu);  // the menu owns the group
  group->setExclusive(true);
  const QString saved = Settings().value(QString::fromLatin1(key)).toString();
  std::size_t checked = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QAction* action = menu.addAction(QString::fromUtf8(rows[i].label));
    action->setCheckable(true);
    group->addAction(action);
    const QString setting = QString::fromLatin1(rows[i].setting);
    if (saved == setting) checked = i;
    QObject::connect(action, &QAction::triggered, &menu,
                     [key, setting] { Settings().setValue(QString::fromLatin1(key), setting); });
    actions.at(i) = action;
  }
  actions.at(checked)->setChecked(true);
}

template <typename Choice>
Choice CheckedChoice(const std::array<UnicodeChoiceRow<Choice>, 3>& rows,
                     const std::array<QAction*, 3>& actions) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (actions.at(i)->isChecked()) return rows[i].value;
  }
  return rows[0].value;
}

// The text typed and not saved, kept in the user's data folder until it is saved or discarded.
QString UnsavedTextPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/unsaved.txt");
}

// NAME.txt as NAME.latin.txt beside it.
QString LatinNameFor(const QString& path) {
  const QFileInfo file(path);
  return file.dir().filePath(file.completeBaseName() + QStringLiteral(".latin.txt"));
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
  InstallPictureAccessibility();
  QGuiApplication::setApplicationVersion(QStringLiteral(SULAM_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("sulam32"));
}

QString AboutMessage() {
  return QStringList{
      Title() + QStringLiteral(" " SULAM_VERSION),
      QString(),
      QStringLiteral("Cara cepat membuat tulisan arab"),
      QStringLiteral("What to type for each letter, mark and sign: Help > Transliteration,"),
      QStringLiteral("and the README that comes with the program."),
      QStringLiteral("comments to:the Sulam32 project's issue tracker"),
      QString(),
      QStringLiteral("Free software under the MIT licence."),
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
      Splitter1(Qt::Vertical, &client_),
      edtKata(&Splitter1),
      Image1(&Splitter1),
      Panel2(&client_),
      edtgema(&Panel2) {
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  BuildMenus();
  PlaceComponents();
  // Before the handlers: the text of a start is no change to keep or to forget.
  edtKata.setPlainText(QString::fromLatin1(InitialText));
  document_.SetText(edtKata.toPlainText());
  line_count_ = edtKata.document()->blockCount();
  ConnectHandlers();
  UpdateTitle();
  resize(FirstWidth, FirstHeight);
  RestoreSettings();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

// The members go before QObject's own end would cut their connections: the editor, going last,
// must not tell the picture, gone already, of its scroll bar's changes.
TdlgTemu::~TdlgTemu() {
  edtKata.disconnect(this);
  edtKata.document()->disconnect(this);
  edtKata.verticalScrollBar()->disconnect(this);
  Image1.disconnect(this);
}

// A first start zooms to twice the screen's device pixel ratio rounded to a whole number, where
// the font's 16 pixels read well; a screen of ratio 1.5 then shows each of the font's pixels as
// 4 device pixels, never some 1 and some 2.
void TdlgTemu::RestoreSettings() {
  const QSettings settings = Settings();
  const int screen_zoom = 2 * std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
  const int zoom = settings.value(QString::fromLatin1(ZoomKey), screen_zoom).toInt();
  Image1.SetZoom(std::clamp(zoom, MinZoom, MaxZoom));
  EnableZoomCommands();
  const QSize size = settings.value(QString::fromLatin1(SizeKey)).toSize();
  if (size.isValid() && !size.isEmpty()) resize(FittedToScreen(size, screen()));
}

void TdlgTemu::SaveWindowSize() const { Settings().setValue(QString::fromLatin1(SizeKey), size()); }

void TdlgTemu::EnableZoomCommands() {
  ZoomIn1->setEnabled(Zoom() < MaxZoom);
  ZoomOut1->setEnabled(Zoom() > MinZoom);
}

void TdlgTemu::SetZoom(int zoom) {
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (zoom == Zoom()) return;
  Image1.SetZoom(zoom);  // the text wraps at the picture's new width
  EnableZoomCommands();
  Settings().setValue(QString::fromLatin1(ZoomKey), zoom);
  ShowNotice(QStringLiteral("Zoom %1x").arg(zoom));
}

void TdlgTemu::BuildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setStyle(&menu_bar_style_);
  BuildFileMenu();
  BuildEditMenu();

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
  About1 = Help1->addAction(QStringLiteral("&About Sulam32"));

  // Not shown: the menu bar does not hold it, so that its access key cannot take the keyboard into
  // a menu that is not there. Its command is reached by its shortcut, which the window holds.
  Debug1 = &debug_menu_;
  Debug1->setTitle(QStringLiteral("&Debug"));
  Sulam1 = Debug1->addAction(QStringLiteral("&Sulam"));
  Sulam1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  addAction(Sulam1);
}

void TdlgTemu::BuildFileMenu() {
  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  New1 = File1->addAction(QStringLiteral("&New"));
  New1->setShortcut(QKeySequence::New);
  OpenText1 = File1->addAction(QStringLiteral("&Open\u2026"));
  OpenText1->setShortcut(QKeySequence::Open);
  Recent1 = File1->addMenu(QStringLiteral("Open &Recent"));
  SaveText1 = File1->addAction(QStringLiteral("&Save"));
  SaveText1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  SaveTextAs1 = File1->addAction(QStringLiteral("Save &As\u2026"));
  SaveTextAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  File1->addSeparator();
  SavePicture1 = File1->addAction(QStringLiteral("Save &Picture As\u2026"));
  SavePicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  ExportUnicode1 = File1->addAction(QStringLiteral("Export &Unicode Text\u2026"));
  ExportPdf1 = File1->addAction(QStringLiteral("Export P&DF\u2026"));
  Print1 = File1->addAction(QStringLiteral("P&rint\u2026"));
  Print1->setShortcut(QKeySequence::Print);
  File1->addSeparator();
  info1 = File1->addAction(QStringLiteral("&Ikhwal"));
  N1 = File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("E&xit"));
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TdlgTemu::BuildEditMenu() {
  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  Undo1 = Edit1->addAction(QStringLiteral("&Undo"));
  Undo1->setShortcut(QKeySequence::Undo);
  Redo1 = Edit1->addAction(QStringLiteral("&Redo"));
  Redo1->setShortcut(QKeySequence::Redo);
  Edit1->addSeparator();
  Cut1 = Edit1->addAction(QStringLiteral("Cu&t"));
  Cut1->setShortcut(QKeySequence::Cut);
  Copy1 = Edit1->addAction(QStringLiteral("&Copy"));
  Copy1->setShortcut(QKeySequence::Copy);
  Paste1 = Edit1->addAction(QStringLiteral("&Paste"));
  Paste1->setShortcut(QKeySequence::Paste);
  SelectAll1 = Edit1->addAction(QStringLiteral("Select &All"));
  SelectAll1->setShortcut(QKeySequence::SelectAll);
  Edit1->addSeparator();
  CopyText1 = Edit1->addAction(QStringLiteral("Copy T&ext"));
  CopyUnicode1 = Edit1->addAction(QStringLiteral("Copy &Unicode"));
  // Ctrl+Shift+U starts Unicode input in the desktop's input methods.
  CopyUnicode1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U));
  UnicodeOptions1 = Edit1->addMenu(QStringLiteral("Unicode &Options"));
  AddChoiceGroup(*UnicodeOptions1, QuranicRows, QuranicKey, Quranic1);
  UnicodeOptions1->addSeparator();
  AddChoiceGroup(*UnicodeOptions1, DigitRows, DigitsKey, Digits1);
  UnicodeOptions1->addSeparator();
  AddChoiceGroup(*UnicodeOptions1, MarkRows, MarksKey, Marks1);
  CopyBitmap1 = Edit1->addAction(QStringLiteral("Copy &Bitmap"));
  CopyBitmap1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  PasteText1 = Edit1->addAction(QStringLiteral("Paste Te&xt"));
  Edit1->addSeparator();
  Find1 = Edit1->addAction(QStringLiteral("&Find\u2026"));
  Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  Replace1 = Edit1->addAction(QStringLiteral("R&eplace\u2026"));
  Replace1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  GoToLine1 = Edit1->addAction(QStringLiteral("&Go to Line\u2026"));
  GoToLine1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
}

void TdlgTemu::PlaceComponents() {
  client_layout_.setContentsMargins(0, 0, 0, 0);
  client_layout_.setSpacing(0);
  client_layout_.addWidget(&Splitter1, 1);
  client_layout_.addWidget(&Panel2);
  setCentralWidget(&client_);

  Panel2.setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2.setLineWidth(1);
  QVBoxLayout* panel_layout = new QVBoxLayout(&Panel2);  // Panel2 owns its layout
  panel_layout->setContentsMargins(Panel2.frameWidth(), Panel2.frameWidth(), Panel2.frameWidth(),
                                   Panel2.frameWidth());
  panel_layout->addWidget(&edtgema);

  edtKata.setFont(TextFont());
  edtgema.setFont(TextFont());
  const int editor_height = edtKata.fontMetrics().lineSpacing() * EditorLines +
                            2 * edtKata.frameWidth() +
                            static_cast<int>(edtKata.document()->documentMargin() * 2);
  Splitter1.addWidget(&edtKata);
  Splitter1.addWidget(&Image1);
  Splitter1.setStretchFactor(0, 0);
  Splitter1.setStretchFactor(1, 1);
  Splitter1.setSizes({editor_height, FirstHeight});
  Splitter1.setChildrenCollapsible(false);

  Image1.SetPainter(
      [this](Bitmap& canvas, std::int64_t first_row) { document_.Draw(canvas, first_row); });
  Image1.SetDescriber([this] { return PictureDescription(); });

  setTabOrder(&edtKata, &Image1);
  setTabOrder(&Image1, &edtgema);
  edtKata.setFocus();
}

// The toolkit must never see an exception leave a handler: show it, and let the program go on.
template <typename Handler>
void TdlgTemu::RunHandler(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, Title(), QString::fromLocal8Bit(error.what()));
  }
}

void TdlgTemu::ConnectHandlers() {
  const auto on_trigger = [this](QAction* action, void (TdlgTemu::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  };
  on_trigger(New1, &TdlgTemu::New1Click);
  on_trigger(info1, &TdlgTemu::info1Click);
  on_trigger(About1, &TdlgTemu::info1Click);
  on_trigger(Exit1, &TdlgTemu::Exit1Click);
  on_trigger(CopyText1, &TdlgTemu::CopyText1Click);
  on_trigger(CopyUnicode1, &TdlgTemu::CopyUnicode1Click);
  on_trigger(CopyBitmap1, &TdlgTemu::CopyBitmap1Click);
  on_trigger(PasteText1, &TdlgTemu::PasteText1Click);
  on_trigger(Sulam1, &TdlgTemu::Sulam1Click);
  on_trigger(OpenText1, &TdlgTemu::OpenText1Click);
  on_trigger(SaveText1, &TdlgTemu::SaveText1Click);
  on_trigger(SaveTextAs1, &TdlgTemu::SaveTextAs1Click);
  on_trigger(SavePicture1, &TdlgTemu::SavePicture1Click);
  on_trigger(ExportUnicode1, &TdlgTemu::ExportUnicode1Click);
  on_trigger(ExportPdf1, &TdlgTemu::ExportPdf1Click);
  on_trigger(Print1, &TdlgTemu::Print1Click);
  on_trigger(ZoomIn1, &TdlgTemu::ZoomIn1Click);
  on_trigger(ZoomOut1, &TdlgTemu::ZoomOut1Click);
  on_trigger(ActualSize1, &TdlgTemu::ActualSize1Click);
  on_trigger(Transliteration1, &TdlgTemu::Transliteration1Click);
  on_trigger(Find1, &TdlgTemu::Find1Click);
  on_trigger(Replace1, &TdlgTemu::Replace1Click);
  on_trigger(GoToLine1, &TdlgTemu::GoToLine1Click);
  connect(Undo1, &QAction::triggered, &edtKata, &QPlainTextEdit::undo);
  connect(Redo1, &QAction::triggered, &edtKata, &QPlainTextEdit::redo);
  connect(Cut1, &QAction::triggered, &edtKata, &QPlainTextEdit::cut);
  connect(Copy1, &QAction::triggered, &edtKata, &QPlainTextEdit::copy);
  connect(Paste1, &QAction::triggered, &edtKata, &QPlainTextEdit::paste);
  connect(SelectAll1, &QAction::triggered, &edtKata, &QPlainTextEdit::selectAll);
  connect(&edtKata, &QPlainTextEdit::undoAvailable, Undo1, &QAction::setEnabled);
  connect(&edtKata, &QPlainTextEdit::redoAvailable, Redo1, &QAction::setEnabled);
  Undo1->setEnabled(false);
  Redo1->setEnabled(false);
  connect(Recent1, &QMenu::aboutToShow, this, &TdlgTemu::FillRecentMenu);

  QTextDocument& text = *edtKata.document();
  // Each change reads again only the lines it touched; the picture follows once the change is
  // whole.
  connect(&text, &QTextDocument::contentsChange, this, &TdlgTemu::TextChanged);
  connect(&edtKata, &QPlainTextEdit::textChanged, this,
          [this] { RunHandler([this] { edtKataChange(); }); });
  connect(&text, &QTextDocument::modificationChanged, this, [this](bool modified) {
    UpdateTitle();
    if (!modified) ForgetUnsavedText();
  });
  connect(&edtKata, &QPlainTextEdit::cursorPositionChanged, this, &TdlgTemu::ShowCaretLine);
  connect(&edtKata, &QPlainTextEdit::selectionChanged, this, &TdlgTemu::ShowTally);
  connect(edtKata.verticalScrollBar(), &QScrollBar::valueChanged, this,
          &TdlgTemu::FollowEditorScroll);
  connect(&edtKata, &InputEditor::Notice, this, &TdlgTemu::ShowNotice);
  connect(&edtKata, &InputEditor::FileDropped, this, &TdlgTemu::OpenDroppedFile);
  connect(&Image1, &PictureView::WidthChanged, this,
          [this] { RunHandler([this] { WidthChanged(); }); });
  connect(&Image1, &PictureView::ZoomAsked, this, [this](int steps) { SetZoom(Zoom() + steps); });
  connect(&Image1, &PictureView::Clicked, this, &TdlgTemu::PictureClicked);

  keep_timer_.setSingleShot(true);
  keep_timer_.setInterval(KeepDelayMilliseconds);
  connect(&keep_timer_, &QTimer::timeout, this, &TdlgTemu::KeepUnsavedText);
}

void TdlgTemu::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    RunHandler([this] { edtKataChange(); });
  }
  QMainWindow::changeEvent(event);
}

// The editor's blocks from the one the change began in to the one it ended in replace the lines
// they were; the editor's line count tells how many that was.
void TdlgTemu::TextChanged(int position, int, int added) {
  const QTextDocument& text = *edtKata.document();
  const int count = text.blockCount();
  const int first = text.findBlock(position).blockNumber();
  const QTextBlock end = text.findBlock(position + added);
  const int last = end.isValid() ? end.blockNumber() : count - 1;
  QStringList lines;
  for (QTextBlock block = text.findBlockByNumber(first);
       block.isValid() && block.blockNumber() <= last; block = block.next()) {
    lines << block.text();
  }
  document_.ReplaceLines(first, static_cast<int>(lines.size()) - (count - line_count_), lines);
  line_count_ = count;
}

void TdlgTemu::edtKataChange() {
  if (document_.Width() != Image1.PictureWidth()) document_.SetWidth(Image1.PictureWidth());
  Image1.SetPictureHeight(document_.Height());
  ShowCaretLine();  // the caret moved before the picture knew its new height
  Image1.Redraw();
  ShowTally();
  if (edtKata.document()->isModified()) keep_timer_.start();
}

// The line at the picture's top stays there while the rest wraps anew.
void TdlgTemu::WidthChanged() {
  const int top_line = document_.LineAtRow(Image1.FirstRow());
  document_.SetWidth(Image1.PictureWidth());
  Image1.SetPictureHeight(document_.Height());
  Image1.verticalScrollBar()->setValue(static_cast<int>(document_.LineTop(top_line)));
  Image1.Redraw();
}

// The picture line of the caret's word, also in a line that wraps onto many.
void TdlgTemu::ShowCaretLine() {
  const QTextCursor cursor = edtKata.textCursor();
  if (cursor.blockNumber() >= document_.LineCount()) return;
  const std::int64_t top = document_.RowOf(cursor.blockNumber(), cursor.positionInBlock());
  Image1.ShowRows(top, top + LinePitch);
}

// The picture begins at the editor's first line in view.
void TdlgTemu::FollowEditorScroll() {
  const int line = edtKata.FirstLineShown();
  Image1.verticalScrollBar()->setValue(static_cast<int>(document_.LineTop(line)));
  ShowCaretLine();
}

// The tally of the selection while there is one, else of the whole text.
void TdlgTemu::ShowTally() {
  const QTextCursor cursor = edtKata.textCursor();
  if (!cursor.hasSelection()) {
    // Only the start, which is all the line can show; the rest is made when asked for.
    edtgema.SetLongText(QString::fromLatin1(document_.TallyStart(TallyShown)),
                        [this] { return QString::fromLatin1(document_.Tally()); });
    return;
  }
  const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
  CodeText codes;
  for (const QString& line : selected.split(QLatin1Char('\n'))) {
    codes += LatinToCodes(ReaderBytes(line));
  }
  edtgema.setText(QString::fromLatin1(AbjadTally(codes)));
}

// The caret goes to the start of the word drawn there. The editor's text and the document's bytes
// count alike: one byte for each UTF-16 unit.
void TdlgTemu::PictureClicked(QPoint point) {
  const TextPlace place = document_.PlaceAt(point.x(), point.y());
  const QTextBlock block = edtKata.document()->findBlockByNumber(static_cast<int>(place.line));
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() +
                     std::min(static_cast<int>(place.latin_offset), block.length() - 1));
  edtKata.setTextCursor(cursor);
  edtKata.setFocus();
}

void TdlgTemu::ShowNotice(const QString& message) {
  statusBar()->showMessage(message, NoticeMilliseconds);
}

void TdlgTemu::UpdateTitle() {
  const QString name =
      text_file_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(text_file_).fileName();
  setWindowTitle(name + QStringLiteral("[*]"));
  setWindowModified(edtKata.document()->isModified());
}

void TdlgTemu::Exit1Click() { close(); }

void TdlgTemu::New1Click() {
  if (!MayDiscardText(QStringLiteral("starting a new text"))) return;
  StartDocument({}, {}, {});
}

// The Latin text the picture is drawn from: the editor's lines, as plain text.
QString TdlgTemu::TextForPicture() const { return edtKata.toPlainText(); }

void TdlgTemu::CopyText1Click() {
  QGuiApplication::clipboard()->setText(TextForPicture());
  ShowNotice(QStringLiteral("Copied the text (%1 lines)").arg(document_.LineCount()));
}

UnicodeOptions TdlgTemu::UnicodeChoice() const {
  return UnicodeOptions{CheckedChoice(QuranicRows, Quranic1), CheckedChoice(DigitRows, Digits1),
                        CheckedChoice(MarkRows, Marks1)};
}

// Each line of the document written alone, as the Unicode options have it.
QString TdlgTemu::UnicodeText() const {
  const UnicodeOptions options = UnicodeChoice();
  QStringList lines;
  for (int i = 0; i < document_.LineCount(); ++i) {
    lines << FromUtf8(CodesToUnicodeWith(document_.Codes(i), options));
  }
  return lines.join(QLatin1Char('\n'));
}

// The Arabic as text, for pasting into editors, browsers and chats rather than as a picture.
void TdlgTemu::CopyUnicode1Click() {
  QGuiApplication::clipboard()->setText(UnicodeText());
  ShowNotice(UnicodeChoice().quranic == QuranicConvention::None
                 ? QStringLiteral("Copied the Arabic as Unicode text")
                 : QStringLiteral("Copied the Arabic as Unicode text in the Qur'anic spelling"));
}

WholePicture TdlgTemu::DrawWholePicture() const {
  const std::int64_t height = document_.Height();
  WholePicture whole{Bitmap(document_.Width(), static_cast<std::int32_t>(
                                                   std::min<std::int64_t>(height, MaxPictureSide))),
                     height > MaxPictureSide};
  document_.Draw(whole.bitmap, 0);
  return whole;
}

// The whole document at the zoom, as far as a picture can hold it.
void TdlgTemu::CopyBitmap1Click() {
  const WholePicture whole = DrawWholePicture();
  if (whole.bitmap.Width() == 0 || whole.bitmap.Height() == 0) {
    ShowNotice(
        QStringLiteral("The picture has no pixels (the window is too small): nothing copied"));
    return;
  }
  QGuiApplication::clipboard()->setImage(MonochromeImage(ZoomedBitmap(whole.bitmap, Zoom())));
  QString notice = QStringLiteral("Copied the picture, %1 x %2 pixels")
                       .arg(whole.bitmap.Width() * Zoom())
                       .arg(whole.bitmap.Height() * Zoom());
  if (whole.cut)
    notice += QStringLiteral(" (the first %1 rows; the text goes on)").arg(MaxPictureSide);
  ShowNotice(notice);
}

// The whole text is replaced as one edit, so that Undo brings the old text back.
void TdlgTemu::PasteText1Click() {
  const QClipboard& clipboard = *QGuiApplication::clipboard();
  const QMimeData* data = clipboard.mimeData();
  if (!data || !data->hasText()) {
    ShowNotice(QStringLiteral("The clipboard holds no text: nothing pasted"));
    return;
  }
  const InputText input = TextForInput(clipboard.text());
  edtKata.ReplaceText(input.text);
  if (const QString& notice = input.notice; !notice.isEmpty()) ShowNotice(notice);
}

void TdlgTemu::ZoomIn1Click() { SetZoom(Zoom() + 1); }
void TdlgTemu::ZoomOut1Click() { SetZoom(Zoom() - 1); }
void TdlgTemu::ActualSize1Click() { SetZoom(1); }

void TdlgTemu::ShowFileError(const QString& what, const QString& path, const QString& why) {
  QMessageBox box(QMessageBox::Warning, Title(),
                  QStringLiteral("Cannot %1 \u201C%2\u201D: %3.").arg(what, NativePath(path), why),
                  QMessageBox::Ok, this);
  box.exec();
}

bool TdlgTemu::MayDiscardText(const QString& doing) {
  if (!HasUnsavedText()) return true;
  QMessageBox box(QMessageBox::Warning, Title(),
                  QStringLiteral("The text has changes that are not saved."),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText(QStringLiteral("Save them before %1?").arg(doing));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveText();
    case QMessageBox::Discard:
      ForgetUnsavedText();
      return true;
    default:
      return false;
  }
}

void TdlgTemu::StartDocument(const QString& text, const QString& path, LineEnds ends) {
  edtKata.setPlainText(text);  // Undo goes back no further than this
  text_file_ = path;
  line_ends_ = ends;
  edtKata.document()->setModified(false);
  ForgetUnsavedText();
  UpdateTitle();
  if (!path.isEmpty()) RememberRecentFile(path);
}

bool TdlgTemu::OpenTextFile(const QString& path) {
  const TextFileReading reading = ReadTextFile(path);
  if (!reading.error.isEmpty()) {
    ShowFileError(QStringLiteral("open"), path, reading.error);
    return false;
  }
  if (!MayDiscardText(QStringLiteral("opening another file"))) return false;
  const InputText input = TextForInput(reading.text);
  StartDocument(input.text, path, reading.ends);
  arabic_file_ = input.read_arabic;
  QString notice = QStringLiteral("Opened %1").arg(NativePath(path));
  if (QString more = input.notice; !more.isEmpty()) {
    more[0] = more[0].toLower();
    notice += QStringLiteral(": ") + more + QStringLiteral("; Save asks for a new name");
  }
  ShowNotice(notice);
  return true;
}

void TdlgTemu::OpenDroppedFile(const QString& path) { OpenTextFile(path); }

void TdlgTemu::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TdlgTemu::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      OpenDroppedFile(url.toLocalFile());
      return;
    }
  }
}

bool TdlgTemu::SaveTextFile(const QString& path) {
  if (const QString error = WriteTextFile(path, TextForPicture(), line_ends_); !error.isEmpty()) {
    return OfferSaveAs(path, error);
  }
  text_file_ = path;
  arabic_file_ = false;
  edtKata.document()->setModified(false);
  ForgetUnsavedText();
  UpdateTitle();
  RememberRecentFile(path);
  ShowNotice(QStringLiteral("Saved %1").arg(NativePath(path)));
  return true;
}

// A save that failed keeps the text and offers another name.
bool TdlgTemu::OfferSaveAs(const QString& path, const QString& why) {
  QMessageBox box(QMessageBox::Warning, Title(),
                  QStringLiteral("Cannot save \u201C%1\u201D: %2.").arg(NativePath(path), why),
                  QMessageBox::Save | QMessageBox::Cancel, this);
  box.setInformativeText(QStringLiteral("The text is still here. Save it under another name?"));
  box.button(QMessageBox::Save)->setText(QStringLiteral("Save &As\u2026"));
  return box.exec() == QMessageBox::Save && SaveTextAs();
}

bool TdlgTemu::SaveText() {
  if (text_file_.isEmpty()) return SaveTextAs();
  if (arabic_file_) {
    QMessageBox box(QMessageBox::Information, Title(),
                    QStringLiteral("\u201C%1\u201D holds Arabic script, which the editor shows as "
                                   "transliteration.")
                        .arg(NativePath(text_file_)),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral(
        "Saving there would write the transliteration over the Arabic. Choose a new name for it."));
    if (box.exec() != QMessageBox::Ok) return false;
    return SaveTextAs();
  }
  return SaveTextFile(text_file_);
}

bool TdlgTemu::SaveTextAs() {
  QString proposed = text_file_.isEmpty() ? QStringLiteral("sulam.txt") : text_file_;
  if (arabic_file_) proposed = LatinNameFor(text_file_);
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), proposed, TextFilter);
  return !path.isEmpty() && SaveTextFile(path);
}

void TdlgTemu::SaveText1Click() { SaveText(); }
void TdlgTemu::SaveTextAs1Click() { SaveTextAs(); }

bool TdlgTemu::SavePictureFile(const QString& path) {
  const WholePicture whole = DrawWholePicture();
  const QString error = whole.bitmap.Width() == 0 || whole.bitmap.Height() == 0
                            ? QStringLiteral("the picture has no pixels")
                            : WritePictureFile(path, whole.bitmap, Zoom());
  if (!error.isEmpty()) {
    ShowFileError(QStringLiteral("save"), path, error);
    return false;
  }
  QString notice = QStringLiteral("Saved %1").arg(NativePath(path));
  if (whole.cut) {
    notice += QStringLiteral(": the first %1 rows only, the text goes on (Export PDF holds it all)")
                  .arg(MaxPictureSide);
  }
  ShowNotice(notice);
  return true;
}

bool TdlgTemu::HasUnsavedText() const { return edtKata.document()->isModified(); }

void TdlgTemu::OpenText1Click() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"),
                                                    QFileInfo(text_file_).path(), TextFilter);
  if (!path.isEmpty()) OpenTextFile(path);
}

void TdlgTemu::RememberRecentFile(const QString& path) {
  QSettings settings = Settings();
  QStringList files = settings.value(QString::fromLatin1(RecentKey)).toStringList();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  files.removeAll(absolute);
  files.prepend(absolute);
  while (files.size() > RecentFilesKept) files.removeLast();
  settings.setValue(QString::fromLatin1(RecentKey), files);
}

void TdlgTemu::FillRecentMenu() {
  Recent1->clear();
  const QStringList files = Settings().value(QString::fromLatin1(RecentKey)).toStringList();
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    QAction* item = Recent1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(NativePath(path)));
    connect(item, &QAction::triggered, this, [this, path] { OpenTextFile(path); });
  }
  if (files.isEmpty()) Recent1->addAction(QStringLiteral("(none)"))->setEnabled(false);
  Recent1->addSeparator();
  connect(Recent1->addAction(QStringLiteral("&Clear the List")), &QAction::triggered, this,
          [] { Settings().remove(QString::fromLatin1(RecentKey)); });
}

QString PathWithSuffix(QString path, const QString& filter, const QString& svg_filter) {
  if (QFileInfo(path).suffix().isEmpty()) path += filter == svg_filter ? ".svg" : ".png";
  return path;
}

void TdlgTemu::SavePicture1Click() {
  const QString folder = text_file_.isEmpty() ? QString() : QFileInfo(text_file_).path() + '/';
  QString filter = PngFilter;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save Picture As"), folder + QStringLiteral("sulam.png"),
      PngFilter + QStringLiteral(";;") + SvgFilter, &filter);
  if (path.isEmpty()) return;
  SavePictureFile(PathWithSuffix(path, filter, SvgFilter));
}

bool TdlgTemu::ExportUnicodeFile(const QString& path) {
  if (const QString error = WriteTextFile(path, UnicodeText(), line_ends_); !error.isEmpty()) {
    ShowFileError(QStringLiteral("save"), path, error);
    return false;
  }
  ShowNotice(QStringLiteral("Exported %1").arg(NativePath(path)));
  return true;
}

void TdlgTemu::ExportUnicode1Click() {
  const QString proposed =
      text_file_.isEmpty()
          ? QStringLiteral("sulam-arabic.txt")
          : QFileInfo(text_file_)
                .dir()
                .filePath(QFileInfo(text_file_).completeBaseName() + QStringLiteral(".arabic.txt"));
  // Written as Edit > Unicode Options has it.
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Unicode Text"),
                                                    proposed, QString::fromLatin1(NaskhFilter));
  if (path.isEmpty()) return;
  ExportUnicodeFile(path);
}

// Each page holds the lines that fit on it whole; a line taller than a page is broken between
// its picture lines. The picture's pixels become squares of whole device pixels.
void TdlgTemu::PrintPages(QPagedPaintDevice& device) {
  QPainter painter(&device);
  const int scale = std::max(1, static_cast<int>(device.logicalDpiY() / PrintedPixelsPerInch));
  const int width = device.width() / scale;
  const std::int64_t page_rows = std::max(LinePitch, device.height() / scale);
  DocumentPicture pages = document_;
  pages.SetWidth(width);
  const std::int64_t height = pages.Height();
  for (std::int64_t row = 0; row < height;) {
    std::int64_t end = row;
    for (int line = pages.LineAtRow(row); line < pages.LineCount(); ++line) {
      const std::int64_t line_end = pages.LineTop(line) + pages.LineHeight(line);
      if (line_end - row > page_rows) break;
      end = line_end;
    }
    if (end == row) end = row + std::max<std::int64_t>(1, page_rows / LinePitch) * LinePitch;
    end = std::min(end, height);
    Bitmap page(width, static_cast<std::int32_t>(end - row));
    pages.Draw(page, row);
    painter.drawImage(QRect(0, 0, page.Width() * scale, page.Height() * scale),
                      MonochromeView(page));
    row = end;
    if (row < height) device.newPage();
  }
}

bool TdlgTemu::ExportPdfFile(const QString& path) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(PdfDotsPerInch);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(text_file_.isEmpty() ? Title() : QFileInfo(text_file_).fileName());
    writer.setCreator(Title());
    PrintPages(writer);
  }
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty()) {
    ShowFileError(QStringLiteral("save"), path, error);
    return false;
  }
  ShowNotice(QStringLiteral("Exported %1").arg(NativePath(path)));
  return true;
}

void TdlgTemu::ExportPdf1Click() {
  const QString proposed =
      text_file_.isEmpty()
          ? QStringLiteral("sulam.pdf")
          : QFileInfo(text_file_)
                .dir()
                .filePath(QFileInfo(text_file_).completeBaseName() + QStringLiteral(".pdf"));
  QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Export PDF"), proposed, PdfFilter);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  ExportPdfFile(path);
}

void TdlgTemu::Print1Click() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintPages(printer);
  ShowNotice(QStringLiteral("Sent to the printer"));
}

void TdlgTemu::Transliteration1Click() {
  if (!help_window_) help_window_ = std::make_unique<TransliterationHelp>(this);
  help_window_->show();
  help_window_->raise();
  help_window_->activateWindow();
}

void TdlgTemu::Find1Click() {
  if (!find_dialog_) {
    find_dialog_ = std::make_unique<FindDialog>(edtKata, this);
    connect(find_dialog_.get(), &FindDialog::Notice, this, &TdlgTemu::ShowNotice);
  }
  find_dialog_->Open(false);
}

void TdlgTemu::Replace1Click() {
  Find1Click();
  find_dialog_->Open(true);
}

void TdlgTemu::GoToLine1Click() {
  const int count = edtKata.document()->blockCount();
  bool ok = false;
  const int line = QInputDialog::getInt(this, QStringLiteral("Go to Line"),
                                        QStringLiteral("Line (1 to %1):").arg(count),
                                        edtKata.textCursor().blockNumber() + 1, 1, count, 1, &ok);
  if (!ok) return;
  edtKata.setTextCursor(QTextCursor(edtKata.document()->findBlockByNumber(line - 1)));
  edtKata.centerCursor();
  edtKata.setFocus();
}

// Kept under the user's data folder, with the name of its file, until it is saved or discarded:
// a run that ends without either (a crash, a lost session) brings it back.
void TdlgTemu::KeepUnsavedText() {
  if (!HasUnsavedText()) return;
  const QString path = UnsavedTextPath();
  QDir().mkpath(QFileInfo(path).path());
  if (!WriteTextFile(path, TextForPicture(), {}).isEmpty()) return;  // best effort
  QSettings settings = Settings();
  settings.setValue(QString::fromLatin1(UnsavedFileKey), text_file_);
  settings.setValue(QString::fromLatin1(UnsavedCrLfKey), line_ends_.crlf);
}

void TdlgTemu::ForgetUnsavedText() {
  keep_timer_.stop();
  QFile::remove(UnsavedTextPath());
  Settings().remove(QStringLiteral("unsaved"));
}

bool TdlgTemu::RestoreUnsavedText() {
  const QString path = UnsavedTextPath();
  if (!QFileInfo::exists(path)) return false;
  const TextFileReading reading = ReadTextFile(path);
  if (!reading.error.isEmpty()) return false;
  const QSettings settings = Settings();
  const QString file = settings.value(QString::fromLatin1(UnsavedFileKey)).toString();
  LineEnds ends;
  ends.crlf = settings.value(QString::fromLatin1(UnsavedCrLfKey)).toBool();
  edtKata.setPlainText(reading.text);
  text_file_ = file;
  line_ends_ = ends;
  edtKata.document()->setModified(true);
  UpdateTitle();
  ShowNotice(QStringLiteral("Brought back the text not saved in the last run"));
  return true;
}

// The Unicode text as the picture's description, for screen readers; a name would be read out
// whole at every focus.
QString TdlgTemu::PictureDescription() const {
  QStringList lines;
  for (int i = 0; i < document_.LineCount(); ++i) {
    lines << FromUtf8(CodesToUnicode(document_.Codes(i)));
  }
  return lines.join(QLatin1Char('\n'));
}

void TdlgTemu::closeEvent(QCloseEvent* event) {
  if (!MayDiscardText(QStringLiteral("closing"))) {
    event->ignore();
    return;
  }
  SaveWindowSize();
  if (help_window_) help_window_->close();
  if (find_dialog_) find_dialog_->close();
  QMainWindow::closeEvent(event);
}

void TdlgTemu::info1Click() {
  QMessageBox box(QMessageBox::NoIcon, Title(), AboutMessage(), QMessageBox::Ok, this);
  box.exec();
}

// Every line again in the writer's canonical spelling.
void TdlgTemu::Sulam1Click() {
  QStringList lines;
  for (int i = 0; i < document_.LineCount(); ++i) {
    lines << TextFromBytes(CodesToLatin(document_.Codes(i)));
  }
  edtKata.ReplaceText(lines.join(QLatin1Char('\n')));
}

}  // namespace sulam
