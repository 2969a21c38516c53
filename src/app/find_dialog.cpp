#include "app/find_dialog.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace sulam {

FindDialog::FindDialog(QPlainTextEdit& editor, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      layout_(this),
      find_label_(QStringLiteral("&Find:"), this),
      find_(this),
      replace_label_(QStringLiteral("Replace &with:"), this),
      replace_(this),
      match_case_(QStringLiteral("Match &case"), this),
      next_(QStringLiteral("Find &Next"), this),
      replace_one_(QStringLiteral("&Replace"), this),
      replace_all_(QStringLiteral("Replace &All"), this) {
  setWindowTitle(QStringLiteral("Find"));
  find_label_.setBuddy(&find_);
  replace_label_.setBuddy(&replace_);
  layout_.addWidget(&find_label_, 0, 0);
  layout_.addWidget(&find_, 0, 1);
  layout_.addWidget(&next_, 0, 2);
  layout_.addWidget(&replace_label_, 1, 0);
  layout_.addWidget(&replace_, 1, 1);
  layout_.addWidget(&replace_one_, 1, 2);
  layout_.addWidget(&match_case_, 2, 1);
  layout_.addWidget(&replace_all_, 2, 2);
  next_.setDefault(true);
  connect(&next_, &QPushButton::clicked, this, &FindDialog::FindNext);
  connect(&replace_one_, &QPushButton::clicked, this, &FindDialog::ReplaceOne);
  connect(&replace_all_, &QPushButton::clicked, this, &FindDialog::ReplaceAll);
}

void FindDialog::Open(bool replacing) {
  setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
  for (QWidget* widget :
       {static_cast<QWidget*>(&replace_label_), static_cast<QWidget*>(&replace_),
        static_cast<QWidget*>(&replace_one_), static_cast<QWidget*>(&replace_all_)}) {
    widget->setVisible(replacing);
  }
  if (const QString selected = editor_.textCursor().selectedText();
      !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) {
    find_.setText(selected);
  }
  show();
  raise();
  activateWindow();
  find_.setFocus();
  find_.selectAll();
}

// From the caret on, then round from the start.
bool FindDialog::FindNext() {
  if (find_.text().isEmpty()) return false;
  const QTextDocument::FindFlags flags =
      match_case_.isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
  if (editor_.find(find_.text(), flags)) return true;
  const QTextCursor kept = editor_.textCursor();
  editor_.moveCursor(QTextCursor::Start);
  if (editor_.find(find_.text(), flags)) return true;
  editor_.setTextCursor(kept);
  emit Notice(QStringLiteral("\u201C%1\u201D not found").arg(find_.text()));
  return false;
}

bool FindDialog::ReplaceOne() {
  const Qt::CaseSensitivity sensitivity =
      match_case_.isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  QTextCursor cursor = editor_.textCursor();
  if (cursor.hasSelection() && cursor.selectedText().compare(find_.text(), sensitivity) == 0) {
    cursor.insertText(replace_.text());
    editor_.setTextCursor(cursor);
  }
  return FindNext();
}

// All at once, as one edit that Undo takes back.
int FindDialog::ReplaceAll() {
  if (find_.text().isEmpty()) return 0;
  const QTextDocument::FindFlags flags =
      match_case_.isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
  QTextDocument& document = *editor_.document();
  QTextCursor edit(&document);
  edit.beginEditBlock();
  int count = 0;
  for (QTextCursor found = document.find(find_.text(), 0, flags); !found.isNull();
       found = document.find(find_.text(), found, flags)) {
    found.insertText(replace_.text());
    ++count;
  }
  edit.endEditBlock();
  emit Notice(QStringLiteral("%1 replaced").arg(count));
  return count;
}

}  // namespace sulam
