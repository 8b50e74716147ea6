#pragma once

#include "editor/page_format.h"
#include "editor/text_store.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace mh
{

class Document;

// Characters in UTF-16 text: a surrogate pair counts as one.
int characterCount(QStringView text);

// Characters of the page in [from, to) (page positions), a line break
// counting one. The text is read piece by piece, never copied whole.
std::int64_t countCharacters(const store::Snapshot& page, store::Position from, store::Position to);

// The characters of the caret's line before the caret, kept from one count
// to the next: a caret moving along a long line reads only the text it
// passed, not the line from its start again.
class ColumnCount
{
public:
    // Characters in [lineStart, caret) of the page.
    std::int64_t count(const store::Snapshot& page, store::Position lineStart,
                       store::Position caret);
    // The page changed at `position`: a count of text from there on is
    // dropped (text before it kept its characters and its positions).
    void pageChanged(store::Position position);

private:
    store::Position m_lineStart = -1;
    store::Position m_upTo = -1;
    std::int64_t m_characters = 0;
};

// Where the caret is, in what the user counts: line and column from 1,
// columns and the selection in characters, a line break as one.
struct CaretFigures {
    int line = 1;
    int lineCount = 1;
    int column = 1;
    int selected = 0;
    // The selection was too long to count now; `selected` is not set.
    bool selectionPending = false;
    // The caret was too far into its line to count up to it now; `column`
    // is not set.
    bool columnPending = false;
};

// The figures for a caret at `caret` with the selection's other end at
// `anchor` (page positions). Costs a look-up of the caret's line and, up to
// `countLimit` code units each, the line before the caret (less when
// `column` counted part of it before) and the selection; more is left
// pending (a longer selection for countCharacters).
CaretFigures caretFigures(const Document& document, store::Position caret, store::Position anchor,
                          int countLimit, ColumnCount& column);

// "行 12 / 340、列 5、選択 8 文字"; a pending column or selection shows "…".
QString caretLabel(const CaretFigures& figures);

// "Shift_JIS · CR+LF", "UTF-8 BOM · LF".
QString pageFormLabel(const PageFormat& format);

} // namespace mh
