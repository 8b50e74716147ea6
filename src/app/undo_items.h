#pragma once

class QAction;

namespace mh
{

class Document;

// The Edit menu's undo and redo items: each runs one step on the page and is
// enabled only while there is a step to run.
void bindUndoItems(QAction* undo, QAction* redo, Document& document);

} // namespace mh
