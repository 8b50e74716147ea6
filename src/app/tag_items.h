#pragma once

class QAction;

namespace mh
{

class Document;
class FreeSpace;

// The Support menu's tag items: the move to the partner tag, which says so
// in the status bar when there is none, and the closing-tag completion's
// check item, whose state is kept in the settings (assist/closeTags).
void bindTagItems(QAction* partner, QAction* closeTags, Document& document, FreeSpace* editor);

} // namespace mh
