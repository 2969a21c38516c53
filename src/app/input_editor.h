// The editor edtKata: a plain text editor of lines whose pastes, drops and typed Arabic go
// through TextForInput, so that Arabic is read into transliteration as it comes.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>

namespace sulam {

class InputEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit InputEditor(QWidget* parent = nullptr);

  QString text() const { return toPlainText(); }
  // The first line in view, from 0.
  int FirstLineShown() const { return firstVisibleBlock().blockNumber(); }

  // Puts the given text, made fit for the editor, in place of the selection or at the cursor, as
  // one edit that Undo takes back.
  void PasteText(const QString& given);

  // Replaces the whole text as one edit that Undo takes back; the same text changes nothing.
  void ReplaceText(const QString& text);

 signals:
  // What became of a paste, for the status bar.
  void Notice(const QString& message);
  // Files dropped on the editor, to be opened rather than pasted as their names.
  void FileDropped(const QString& path);

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void InsertArabic(const QString& arabic);
  bool HasPreedit() const;

  // A paste, a whole replacement or an Arabic key was the last edit: the next key is an undo step
  // of its own, where the document would add it to that edit.
  bool own_step_next_ = false;

  // The Arabic typed last, and where its transliteration lies: while the caret stays at its end
  // and nothing else changed the text, the next Arabic key reads the whole run again, so that a
  // vowel goes on the letter typed before it.
  struct ArabicRun {
    QString arabic;
    int start = 0;
    int end = -1;
    int revision = -1;
  } run_;
};

}  // namespace sulam
