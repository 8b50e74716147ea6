#pragma once

#include "editor/page_format.h"

#include <QString>
#include <QStringView>

class QTextDocument;

namespace mh
{

// Characters in UTF-16 text: a surrogate pair counts as one.
int characterCount(QStringView text);

// Where the caret is, in what the user counts: line and column from 1,
// columns and the selection in characters, a line break as one.
struct CaretFigures {
    int line = 1;
    int lineCount = 1;
    int column = 1;
    int selected = 0;
    // The selection was too long to count now; `selected` is not set.
    bool selectionPending = false;
    // The caret's line (a long line held as several blocks) was too long to
    // count up to the caret now; `column` is not set.
    bool columnPending = false;
};

// The figures for a caret at `position` with the selection's other end at
// `anchor` (document positions). Costs the caret's line and, up to
// `countLimit` code units each, the line before the caret and the selection;
// more is left pending (a longer selection for countSelection).
CaretFigures caretFigures(const QTextDocument& document, int position, int anchor, int countLimit);

// Characters between two document positions, each block break counting one.
int countSelection(const QTextDocument& document, int start, int end);

// "行 12 / 340、列 5、選択 8 文字"; a pending column or selection shows "…".
QString caretLabel(const CaretFigures& figures);

// "Shift_JIS · CR+LF", "UTF-8 BOM · LF".
QString pageFormLabel(const PageFormat& format);

} // namespace mh
