#include "app/picture_view.h"

#include <algorithm>
#include <limits>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/picture_files.h"

namespace sulam {
namespace {

// The description is the document's whole text: made when asked for, never at each change.
class PictureAccessible : public QAccessibleWidget {
 public:
  explicit PictureAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Description) {
      return static_cast<const PictureView*>(widget())->Description();
    }
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* MakePictureAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("sulam::PictureView") || !object || !object->isWidgetType()) {
    return nullptr;
  }
  // The accessibility framework takes the interface and deletes it with the widget.
  return new PictureAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void InstallPictureAccessibility() { QAccessible::installFactory(MakePictureAccessible); }

PictureView::PictureView(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the text wraps at the view's width
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);  // so that the keys scroll it
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QStringLiteral("Arabic picture"));
}

// The view's size in the picture's pixels. The blank margin at the right edge is the picture's
// own, as in every picture of the text, so that what is copied, saved and printed has it too.
QSize PictureView::CanvasSizeNow() const {
  const double ratio = viewport()->devicePixelRatioF();
  return {std::max(0, static_cast<int>(viewport()->width() * ratio) / zoom_),
          static_cast<int>(viewport()->height() * ratio) / zoom_ + 1};
}

int PictureView::PictureWidth() const { return CanvasSizeNow().width(); }

int PictureView::RowsInView() const { return std::max(1, CanvasSizeNow().height() - 1); }

void PictureView::SetPictureHeight(std::int64_t rows) {
  picture_height_ = rows;
  UpdateScrollBar();
}

void PictureView::UpdateScrollBar() {
  QScrollBar& bar = *verticalScrollBar();
  const std::int64_t most = std::numeric_limits<int>::max();
  const int rows = RowsInView();
  bar.setRange(0, static_cast<int>(std::clamp<std::int64_t>(picture_height_ - rows, 0, most)));
  bar.setPageStep(rows);
  bar.setSingleStep(10);
}

void PictureView::SetZoom(int zoom) {
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (zoom == zoom_) return;
  // The row at the top stays there.
  zoom_ = zoom;
  canvas_.reset();
  UpdateScrollBar();
  emit WidthChanged();
}

void PictureView::ShowRows(std::int64_t top, std::int64_t bottom) {
  const std::int64_t first = FirstRow();
  const int rows = RowsInView();
  std::int64_t to = first;
  if (bottom > first + rows) to = bottom - rows;
  if (top < to) to = top;
  if (to != first) verticalScrollBar()->setValue(static_cast<int>(std::max<std::int64_t>(0, to)));
}

void PictureView::Redraw() {
  const QSize size = CanvasSizeNow();
  if (!canvas_ || canvas_->Width() != size.width() || canvas_->Height() != size.height()) {
    canvas_.emplace(size.width(), size.height());
    image_ = MonochromeView(*canvas_);
  } else {
    std::fill_n(canvas_->Data(), static_cast<std::size_t>(canvas_->Stride()) * canvas_->Height(),
                std::uint8_t{0});
  }
  if (painter_ && size.width() > 0) painter_(*canvas_, FirstRow());
  viewport()->update();
}

// The picture scaled by whole device pixels without smoothing, so it stays crisp black and
// white; right of it lies less than one zoomed pixel, white like the picture.
void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (image_.isNull()) {
    painter.fillRect(event->rect(), Qt::white);
    return;
  }
  const double scale = zoom_ / viewport()->devicePixelRatioF();
  const QRectF shown(0, 0, image_.width() * scale, image_.height() * scale);
  painter.fillRect(
      QRectF(shown.right(), 0, viewport()->width() - shown.right(), viewport()->height()),
      Qt::white);
  if (scale == 1.0) {
    painter.drawImage(event->rect(), image_, event->rect());
  } else {
    painter.drawImage(shown, image_);
  }
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
  if (PictureWidth() != width_drawn_) {
    width_drawn_ = PictureWidth();
    emit WidthChanged();  // the owner lays the text out again and redraws
  } else {
    Redraw();
  }
}

bool PictureView::viewportEvent(QEvent* event) {
  // Moved to a screen of another device pixel ratio: the same size holds more or fewer pixels.
  if (event->type() == QEvent::ScreenChangeInternal && PictureWidth() != width_drawn_) {
    width_drawn_ = PictureWidth();
    emit WidthChanged();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void PictureView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) emit ZoomAsked(steps);
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const double per_pixel = zoom_ / viewport()->devicePixelRatioF();
  const QPointF at = event->position() / per_pixel;
  emit Clicked(
      QPoint(static_cast<int>(at.x()), static_cast<int>(FirstRow()) + static_cast<int>(at.y())));
  event->accept();
}

void PictureView::scrollContentsBy(int, int) { Redraw(); }

}  // namespace sulam
