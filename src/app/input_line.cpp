#include "app/input_line.h"

#include <memory>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "app/input_text.h"

namespace sulam {
namespace {

QString ClipboardText(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

}  // namespace

void InputLine::PasteText(const QString& given) {
  const InputText input = TextForInput(given);
  InsertAsOneStep(input.text);
  if (const QString notice = InputNotice(input); !notice.isEmpty()) emit Notice(notice);
}

void InputLine::ReplaceText(const QString& new_text) {
  if (new_text == text()) return;
  selectAll();
  InsertAsOneStep(new_text);
}

void InputLine::InsertAsOneStep(const QString& text_in) {
  if (text_in.isEmpty() && !hasSelectedText()) return;
  SeparateUndoSteps();
  insert(text_in);
  SeparateUndoSteps();
}

// The line edit takes back consecutive insertions in one undo step unless the cursor moved in
// between; moving it away and back, selection and all, ends the step.
void InputLine::SeparateUndoSteps() {
  if (text().isEmpty()) return;
  const int cursor = cursorPosition();
  const int start = selectionStart();
  const int length = static_cast<int>(selectedText().size());
  setCursorPosition(cursor > 0 ? cursor - 1 : cursor + 1);
  if (length == 0) {
    setCursorPosition(cursor);
  } else if (cursor == start) {
    setSelection(start + length, -length);
  } else {
    setSelection(start, length);
  }
}

void InputLine::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Paste && !isReadOnly()) {
    PasteText(ClipboardText(QClipboard::Clipboard));
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// The line edit's own menu, with its Paste going the same way as Ctrl+V.
void InputLine::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // The menu's Paste is the item connected to paste(); its caption is translated. The toolkit
  // connects it by the slot's name.
  for (QAction* item : menu->actions()) {
    if (disconnect(item, SIGNAL(triggered()), this, SLOT(paste())) ||
        disconnect(item, &QAction::triggered, this, &QLineEdit::paste)) {
      connect(item, &QAction::triggered, this,
              [this] { PasteText(ClipboardText(QClipboard::Clipboard)); });
    }
  }
  menu->exec(event->globalPos());
}

// The middle button pastes the X11 selection.
void InputLine::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && !isReadOnly() &&
      QGuiApplication::clipboard()->supportsSelection() &&
      rect().contains(event->position().toPoint())) {
    PasteText(ClipboardText(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// Text dropped from elsewhere is made fit first; the line edit does the rest, as for any drop.
void InputLine::dropEvent(QDropEvent* event) {
  if (event->source() == this || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  const InputText input = TextForInput(event->mimeData()->text());
  QMimeData fit;
  fit.setText(input.text);
  QDropEvent drop(event->position(), event->possibleActions(), &fit, event->buttons(),
                  event->modifiers());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
  if (const QString notice = InputNotice(input); !notice.isEmpty()) emit Notice(notice);
}

}  // namespace sulam
