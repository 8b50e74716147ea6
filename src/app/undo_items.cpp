#include "app/undo_items.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace mh
{

void bindUndoItems(QAction* undo, QAction* redo, QPlainTextEdit* editor)
{
    QTextDocument* page = editor->document();
    undo->setEnabled(page->isUndoAvailable());
    redo->setEnabled(page->isRedoAvailable());
    QObject::connect(undo, &QAction::triggered, editor, &QPlainTextEdit::undo);
    QObject::connect(redo, &QAction::triggered, editor, &QPlainTextEdit::redo);
    QObject::connect(page, &QTextDocument::undoAvailable, undo, &QAction::setEnabled);
    QObject::connect(page, &QTextDocument::redoAvailable, redo, &QAction::setEnabled);
}

} // namespace mh
