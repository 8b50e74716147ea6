/*
 * Turns caret and selection positions, which are UTF-16 code-unit offsets into the page, into the
 * line, column and character figures the status bar shows, and formats those and the page's
 * encoding and line ending as labels. countCharacters walks the page's pieces through
 * characterCount and joins a surrogate pair split across two pieces. ColumnCount keeps the last
 * line start, caret and count, so a caret near the cached point is counted from there instead of
 * from the line start. caretFigures combines these under a code-unit limit, and pageChanged drops
 * the cache when an edit falls before its end.
 */
#include "app/status_figures.h"

#include "editor/document.h"

#include <algorithm>

namespace mh
{

int characterCount(QStringView text)
{
    int count = int(text.size());
    // Starting at 1 keeps text[i - 1] in range; each low surrogate that follows a high one takes
    // one off the code-unit count, so "a" plus one pair is 3 units, counted as 2.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

std::int64_t countCharacters(const store::Snapshot& page, store::Position from, store::Position to)
{
    if (to <= from)
        return 0;
    std::int64_t count = 0;
    bool afterHigh = false;
    // The span is given as a start and a length, and the callback returns true for every piece;
    // afterHigh carries whether the previous piece ended in a high surrogate.
    page.forEachPiece(from, to - from, [&](const store::Snapshot::Piece& piece) {
        // An empty piece is skipped without touching afterHigh, so a pair split around it is still
        // joined; it also keeps front() and back() off empty text.
        if (piece.text.isEmpty())
            return true;
        count += characterCount(piece.text);
        // A pair parted between two pieces is one character too.
        if (afterHigh && piece.text.front().isLowSurrogate())
            --count;
        afterHigh = piece.text.back().isHighSurrogate();
        return true;
    });
    return count;
}

namespace
{
// Whether a surrogate pair stands across `position`, which a count cut there
// counts twice.
bool partsPair(const store::Snapshot& page, store::Position position)
{
    // The bounds checks keep both at() calls inside the page.
    return position > 0 && position < page.length() && page.at(position - 1).isHighSurrogate() &&
           page.at(position).isLowSurrogate();
}
} // namespace

std::int64_t ColumnCount::count(const store::Snapshot& page, store::Position lineStart,
                                store::Position caret)
{
    std::int64_t characters = 0;
    // Either there is no cache for this line, or the cached end lies before the line start
    // (pageChanged sets it to -1): count the whole span from the line start.
    if (lineStart != m_lineStart || m_upTo < lineStart) {
        characters = countCharacters(page, lineStart, caret);
    } else if (caret >= m_upTo) {
        characters = m_characters + countCharacters(page, m_upTo, caret);
        if (m_upTo > lineStart && caret > m_upTo && partsPair(page, m_upTo))
            --characters;
    } else if (m_upTo - caret < caret - lineStart) {
        characters = m_characters - countCharacters(page, caret, m_upTo);
        if (caret > lineStart && partsPair(page, caret))
            ++characters;
    } else {
        // Otherwise the line start is nearer, so recounting from it reads less text.
        characters = countCharacters(page, lineStart, caret);
    }
    // Every branch leaves the cache at this caret, so the next call starts from here.
    m_lineStart = lineStart;
    m_upTo = caret;
    m_characters = characters;
    return characters;
}

void ColumnCount::pageChanged(store::Position position)
{
    // Only an edit before the cached end can change its count; -1 in m_lineStart makes the next
    // count start again from the line start.
    if (position < m_upTo)
        m_lineStart = m_upTo = -1;
}

CaretFigures caretFigures(const Document& document, store::Position caret, store::Position anchor,
                          int countLimit, ColumnCount& column)
{
    CaretFigures figures;
    const std::int64_t line = document.lineOf(caret);
    figures.line = int(line + 1);
    figures.lineCount = int(document.lineCount());
    const store::Snapshot page = document.page();
    const store::Position lineStart = document.lineStart(line);
    // The distance is checked in code units, not characters; beyond countLimit the column is left
    // pending. The column is 1-based, so a caret at the line start shows 1.
    if (caret - lineStart > countLimit)
        figures.columnPending = true;
    else
        figures.column = int(column.count(page, lineStart, caret) + 1);
    // The anchor can lie on either side of the caret; min and max order the ends, and an empty
    // selection counts 0.
    const store::Position start = std::min(caret, anchor);
    const store::Position end = std::max(caret, anchor);
    if (end - start <= countLimit)
        figures.selected = int(countCharacters(page, start, end));
    else
        figures.selectionPending = true;
    return figures;
}

QString caretLabel(const CaretFigures& figures)
{
    const QString selected =
        figures.selectionPending ? QStringLiteral("…") : QString::number(figures.selected);
    const QString column =
        figures.columnPending ? QStringLiteral("…") : QString::number(figures.column);
    // After the two integer args, arg(column, selected) fills the two lowest remaining markers, %3
    // and %4, in a single pass.
    return QStringLiteral("行 %1 / %2、列 %3、選択 %4 文字")
        .arg(figures.line)
        .arg(figures.lineCount)
        .arg(column, selected);
}

QString pageFormLabel(const PageFormat& format)
{
    QString label = encodingName(format.encoding);
    // The BOM is named only for encodings that can carry one, even when the format's flag is set.
    if (hasByteOrderMark(format.encoding) && format.byteOrderMark)
        label += QStringLiteral(" BOM");
    switch (format.lineEnding) {
    case LineEnding::CrLf:
        return label + QStringLiteral(" · CR+LF");
    case LineEnding::Lf:
        return label + QStringLiteral(" · LF");
    case LineEnding::Cr:
        return label + QStringLiteral(" · CR");
    }
    // Reached only for a lineEnding value outside the three cases; the label then has no line
    // ending.
    return label;
}

} // namespace mh
