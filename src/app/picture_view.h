// The picture Image1: a scroll area over the picture of the whole document, of which only the
// rows in view exist as a bitmap. Each pixel of the picture shows as a square of zoom x zoom
// device pixels; the vertical scroll bar counts the picture's rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QScrollBar>

#include "font/bitmap.h"

namespace sulam {

class PictureView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Draws the picture's rows from first_row down on the canvas, which is white.
  using RowPainter = std::function<void(Bitmap& canvas, std::int64_t first_row)>;

  explicit PictureView(QWidget* parent = nullptr);

  void SetPainter(RowPainter painter) { painter_ = std::move(painter); }
  // What screen readers get as the picture's description, made only when they ask.
  void SetDescriber(std::function<QString()> describe) { describe_ = std::move(describe); }
  QString Description() const { return describe_ ? describe_() : QString(); }
  // The whole picture's height in rows, which sets the scroll bar's range.
  void SetPictureHeight(std::int64_t rows);

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);

  // The picture's width in its own pixels: the view's width in device pixels over the zoom.
  int PictureWidth() const;
  std::int64_t FirstRow() const { return verticalScrollBar()->value(); }
  int RowsInView() const;

  // Scrolls the least so that rows top..bottom (excluded) are in view, if they fit.
  void ShowRows(std::int64_t top, std::int64_t bottom);
  // Draws the rows in view again.
  void Redraw();

  // The rows in view as last drawn, null while none are.
  const Bitmap* Canvas() const { return canvas_ ? &*canvas_ : nullptr; }
  Bitmap* Canvas() { return canvas_ ? &*canvas_ : nullptr; }

 signals:
  // Ctrl with the wheel: steps up (positive) or down.
  void ZoomAsked(int steps);
  // A click at this point of the whole picture, in its own pixels.
  void Clicked(QPoint point);
  // The picture's width changed: heights of wrapped lines change with it.
  void WidthChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  QSize CanvasSizeNow() const;
  void UpdateScrollBar();

  RowPainter painter_;
  std::function<QString()> describe_;
  std::optional<Bitmap> canvas_;
  QImage image_;  // wraps canvas_'s memory, never owns it
  std::int64_t picture_height_ = 0;
  int zoom_ = 1;
  int width_drawn_ = -1;
};

// Lets screen readers read the picture's description. Runs once at start, before the window exists.
void InstallPictureAccessibility();

}  // namespace sulam
