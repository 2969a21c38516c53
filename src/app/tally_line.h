// The tally line edtgema: a read-only line that lays out only the characters it shows, so that a
// tally of 100,000 characters costs nothing on a keystroke. It shows its text from the start;
// Left, Right, Home and End scroll it, and Ctrl+C or its menu copy the whole line.
#pragma once

#include <functional>

#include <QFrame>
#include <QString>

namespace sulam {

class TallyLine : public QFrame {
  Q_OBJECT

 public:
  explicit TallyLine(QWidget* parent = nullptr);

  const QString& text() const {
    MakeWhole();
    return text_;
  }
  void setText(const QString& text);  // shows the new line from its start
  // A line too long to make at every keystroke: its start, shown at once, and the way to make the
  // whole, which comes when the line is scrolled or copied.
  void SetLongText(const QString& start, std::function<QString()> whole);

  // The index of the first character shown.
  qsizetype FirstShown() const { return first_; }

  void CopyText() const;
  // Scrolls so that the character at first is the first shown (or as far as the line goes).
  void ShowFrom(qsizetype first);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int TextArea() const;              // the width left for text inside the margins
  qsizetype LastFirstShown() const;  // the first character shown once scrolled to the end
  qsizetype CharactersFitting(qsizetype from) const;
  void ScrollTo(qsizetype first);

  void MakeWhole() const;

  mutable QString text_;
  mutable std::function<QString()> whole_;  // set while text_ holds only the start
  qsizetype first_ = 0;
};

// Lets screen readers read the line. Runs once at start, before the window exists.
void InstallTallyAccessibility();

}  // namespace sulam
