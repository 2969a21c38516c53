#include "app/input_editor.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include "app/input_text.h"

namespace sulam {
namespace {

QString DroppedFile(const QMimeData* source) {
  if (!source->hasUrls()) return {};
  for (const QUrl& url : source->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

InputEditor::InputEditor(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setAccessibleName(QStringLiteral("Transliteration"));
  setTabChangesFocus(true);  // a tab in the text would read as nothing the picture shows
}

void InputEditor::PasteText(const QString& given) {
  const InputText input = TextForInput(given);
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.insertText(input.text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  own_step_next_ = true;
  ensureCursorVisible();
  if (const QString& notice = input.notice; !notice.isEmpty()) emit Notice(notice);
}

void InputEditor::ReplaceText(const QString& new_text) {
  if (new_text == text()) return;
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(new_text);
  cursor.endEditBlock();
  cursor.movePosition(QTextCursor::Start);
  setTextCursor(cursor);
  own_step_next_ = true;
}

bool InputEditor::canInsertFromMimeData(const QMimeData* source) const {
  return !DroppedFile(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

// Ctrl+V, the context menu's Paste, the middle button and drops all come here.
void InputEditor::insertFromMimeData(const QMimeData* source) {
  if (const QString file = DroppedFile(source); !file.isEmpty()) {
    emit FileDropped(file);
  } else if (source->hasText()) {
    PasteText(source->text());
  }
}

// A file dropped from a file manager is opened; the editor would take none but text.
void InputEditor::dropEvent(QDropEvent* event) {
  if (const QString file = DroppedFile(event->mimeData()); !file.isEmpty()) {
    event->acceptProposedAction();
    emit FileDropped(file);
    return;
  }
  QPlainTextEdit::dropEvent(event);
}

void InputEditor::keyPressEvent(QKeyEvent* event) {
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (plain && !isReadOnly() && HasArabic(event->text())) {
    InsertArabic(event->text());
    event->accept();
    return;
  }
  if (!own_step_next_ || event->text().isEmpty()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  // Inside an edit block of its own, the key's insertion does not join the edit before it.
  own_step_next_ = false;
  QTextCursor step = textCursor();
  step.beginEditBlock();
  QPlainTextEdit::keyPressEvent(event);
  step.endEditBlock();
}

bool InputEditor::HasPreedit() const {
  const QTextLayout* layout = textCursor().block().layout();
  return layout && !layout->preeditAreaText().isEmpty();
}

// An input method's committed Arabic is read as a key's; its pre-edit text shows as it would.
void InputEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (isReadOnly() || event->replacementLength() != 0 || !HasArabic(event->commitString())) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  if (!event->preeditString().isEmpty() || HasPreedit()) {
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&preedit);
  }
  InsertArabic(event->commitString());
  event->accept();
}

void InputEditor::InsertArabic(const QString& arabic) {
  QTextCursor cursor = textCursor();
  const bool goes_on = !cursor.hasSelection() && cursor.position() == run_.end &&
                       document()->revision() == run_.revision;
  if (!goes_on) {
    run_.arabic.clear();
    run_.start = cursor.selectionStart();
  }
  run_.arabic += arabic;
  cursor.beginEditBlock();
  if (goes_on) {
    cursor.setPosition(run_.start);
    cursor.setPosition(run_.end, QTextCursor::KeepAnchor);
  }
  cursor.insertText(ArabicAsLatin(run_.arabic));
  cursor.endEditBlock();
  setTextCursor(cursor);
  run_.end = cursor.position();
  run_.revision = document()->revision();
  own_step_next_ = true;
  ensureCursorVisible();
}

}  // namespace sulam
