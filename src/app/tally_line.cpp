#include "app/tally_line.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace sulam {
namespace {

constexpr int TextMargin = 3;

// The line's text for screen readers, as its value and through the text interface, which reads
// it by characters, words and lines; it is read-only, so there is no caret to move and nothing
// to select.
class TallyAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TallyAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Line().text();
    return QAccessibleWidget::text(kind);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    return Line().text().mid(start, std::max(0, end - start));
  }
  int characterCount() const override { return static_cast<int>(Line().text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int start, int) override {
    const_cast<TallyLine&>(Line()).ShowFrom(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  const TallyLine& Line() const { return *static_cast<const TallyLine*>(widget()); }
};

// Qt passes the meta-object's class name, namespace included; after a null it tries its other
// factories and then the base class.
QAccessibleInterface* MakeTallyAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("sulam::TallyLine") || !object || !object->isWidgetType()) {
    return nullptr;
  }
  // The accessibility framework takes the interface and deletes it with the widget.
  return new TallyAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void InstallTallyAccessibility() { QAccessible::installFactory(MakeTallyAccessible); }

TallyLine::TallyLine(QWidget* parent) : QFrame(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setAccessibleName(QStringLiteral("Abjad tally"));
}

void TallyLine::SetLongText(const QString& start, std::function<QString()> whole) {
  setText(start);
  whole_ = std::move(whole);
}

void TallyLine::MakeWhole() const {
  if (!whole_) return;
  text_ = whole_();
  whole_ = nullptr;
}

void TallyLine::setText(const QString& text) {
  whole_ = nullptr;
  text_ = text;
  first_ = 0;
  update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(this, text_);
    QAccessible::updateAccessibility(&changed);
    QAccessibleTextUpdateEvent updated(this, 0, QString(), text_);
    QAccessible::updateAccessibility(&updated);
  }
}

void TallyLine::CopyText() const { QGuiApplication::clipboard()->setText(text()); }

QSize TallyLine::sizeHint() const {
  // One line of text, the frame on both sides, and one pixel above and below.
  return {fontMetrics().averageCharWidth() * 40, fontMetrics().height() + 2 * frameWidth() + 2};
}

QSize TallyLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

int TallyLine::TextArea() const { return std::max(0, contentsRect().width() - 2 * TextMargin); }

// Characters one after another from `from` until the area is full; the tally is Latin digits and
// signs, which join nothing, so each character's advance is its own.
qsizetype TallyLine::CharactersFitting(qsizetype from) const {
  const QFontMetrics metrics = fontMetrics();
  int width = 0;
  qsizetype n = from;
  // Stops at the first character that does not fit, so the cost follows the width, not the length.
  // In an area of 100 with characters 7 wide, 14 fit (98); the 15th would make 105.
  for (; n < text_.size(); ++n) {
    width += metrics.horizontalAdvance(text_[n]);
    if (width > TextArea()) break;
  }
  return n - from;
}

// Walks back from the end, so a long text costs no more than a short one. With 20 characters 7
// wide and an area of 100, the last 14 fit and the result is 6; it is 0 when the whole text fits.
qsizetype TallyLine::LastFirstShown() const {
  const QFontMetrics metrics = fontMetrics();
  int width = 0;
  qsizetype first = text_.size();
  while (first > 0 && width + metrics.horizontalAdvance(text_[first - 1]) <= TextArea()) {
    width += metrics.horizontalAdvance(text_[--first]);
  }
  return first;
}

void TallyLine::ShowFrom(qsizetype first) {
  MakeWhole();
  ScrollTo(first);
}

void TallyLine::ScrollTo(qsizetype first) {
  // Callers may pass an index out of range: Left at the start asks for -1 and stays at 0.
  first = std::clamp<qsizetype>(first, 0, LastFirstShown());
  if (first == first_) return;
  first_ = first;
  update();
}

void TallyLine::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect().adjusted(TextMargin, 0, -TextMargin, 0);
  // One character more than fits, cut by the clip, so that a long line visibly goes on.
  const qsizetype shown = std::min(CharactersFitting(first_) + 1, text_.size() - first_);
  painter.setClipRect(area);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   text_.mid(first_, shown));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    option.backgroundColor = palette().color(QPalette::Button);
    // The focus frame lies on contentsRect, TextMargin outside the text's clip on either side,
    // which would cut it off.
    painter.setClipping(false);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

// Ctrl+C copies the tally while the line has the keyboard, not the editor's selection through the
// window's Copy.
bool TallyLine::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event) == QKeySequence::Copy) {
    event->accept();
    return true;
  }
  return QFrame::event(event);
}

void TallyLine::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    CopyText();
  } else if (event->key() == Qt::Key_Home) {
    ScrollTo(0);
  } else if (event->key() == Qt::Key_End) {
    MakeWhole();
    ScrollTo(LastFirstShown());
  } else if (event->key() == Qt::Key_Left) {
    ScrollTo(first_ - 1);
  } else if (event->key() == Qt::Key_Right) {
    MakeWhole();
    ScrollTo(first_ + 1);
  } else if (event->key() == Qt::Key_PageUp) {
    ScrollTo(first_ - std::max<qsizetype>(1, CharactersFitting(first_)));
  } else if (event->key() == Qt::Key_PageDown) {
    MakeWhole();
    ScrollTo(first_ + std::max<qsizetype>(1, CharactersFitting(first_)));
  } else {
    QFrame::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TallyLine::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  connect(menu.addAction(QStringLiteral("&Copy")), &QAction::triggered, this, &TallyLine::CopyText);
  menu.exec(event->globalPos());
}

}  // namespace sulam
