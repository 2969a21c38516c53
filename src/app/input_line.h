// The input line edtKata: a line edit whose pastes and drops go through TextForInput, so that
// pasted Arabic is read into transliteration and pasted lines stay apart as words.
#pragma once

#include <QLineEdit>
#include <QString>

namespace sulam {

class InputLine : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Puts the given text, made fit for the line, in place of the selection or at the cursor, as
  // one edit that Undo takes back.
  void PasteText(const QString& given);

  // Replaces the whole line by text as one edit that Undo takes back; the same text changes
  // nothing at all.
  void ReplaceText(const QString& text);

 signals:
  // What became of a paste, for the status bar.
  void Notice(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void InsertAsOneStep(const QString& text);
  void SeparateUndoSteps();
};

}  // namespace sulam
