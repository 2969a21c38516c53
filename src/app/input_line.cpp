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
  insert(input.text);
  if (const QString notice = InputNotice(input); !notice.isEmpty()) emit Notice(notice);
}

void InputLine::ReplaceText(const QString& new_text) {
  if (new_text == text()) return;
  selectAll();
  insert(new_text);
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
  if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
    disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this,
            [this] { PasteText(ClipboardText(QClipboard::Clipboard)); });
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
