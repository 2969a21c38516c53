// Edit > Find and Replace: a box beside the window that searches the editor's text.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QPlainTextEdit;

namespace sulam {

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(QPlainTextEdit& editor, QWidget* parent);

  // Shows the box with the replace field or without it.
  void Open(bool replacing);

  QLineEdit& FindField() { return find_; }
  QLineEdit& ReplaceField() { return replace_; }

  // Each returns whether it found the text; the status bar hears of a miss through Notice.
  bool FindNext();
  bool ReplaceOne();
  int ReplaceAll();

 signals:
  void Notice(const QString& message);

 private:
  QPlainTextEdit& editor_;
  QGridLayout layout_;
  QLabel find_label_;
  QLineEdit find_;
  QLabel replace_label_;
  QLineEdit replace_;
  QCheckBox match_case_;
  QPushButton next_;
  QPushButton replace_one_;
  QPushButton replace_all_;
};

}  // namespace sulam
