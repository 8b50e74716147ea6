#pragma once

class QAction;
class QPlainTextEdit;

namespace mh
{

// The Edit menu's undo and redo items: each runs one step in the editing
// area and is enabled only while there is a step to run.
void bindUndoItems(QAction* undo, QAction* redo, QPlainTextEdit* editor);

} // namespace mh
