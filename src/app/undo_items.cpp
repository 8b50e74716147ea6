/*
 * Keeps the undo and redo actions in step with the document: triggering one runs its step, and the
 * document's availability signals enable or disable it.
 */
#include "app/undo_items.h"

#include "editor/document.h"

#include <QAction>

namespace mh
{

void bindUndoItems(QAction* undo, QAction* redo, Document& document)
{
    // Set once from the current state, since the connections below affect only later changes.
    undo->setEnabled(document.isUndoAvailable());
    redo->setEnabled(document.isRedoAvailable());
    QObject::connect(undo, &QAction::triggered, &document, &Document::undo);
    QObject::connect(redo, &QAction::triggered, &document, &Document::redo);
    QObject::connect(&document, &Document::undoAvailable, undo, &QAction::setEnabled);
    QObject::connect(&document, &Document::redoAvailable, redo, &QAction::setEnabled);
}

} // namespace mh
