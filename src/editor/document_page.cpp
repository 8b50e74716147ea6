// The page interface of Document, over the editing area's store and view.
#include "editor/document.h"
#include "editor/free_space.h"

#include <algorithm>

namespace mh
{

void Document::followPage()
{
    // Only the lengths of the removed and inserted texts are passed on; the texts themselves are
    // dropped.
    connect(m_freeSpace, &PageView::edited, this,
            [this](Position at, const QString& removed, const QString& inserted) {
                emit pageChanged(at, removed.size(), inserted.size());
            });
    connect(m_freeSpace, &PageView::pageReplaced, this,
            [this](Position before, Position after) { emit pageChanged(0, before, after); });
    connect(m_freeSpace, &PageView::caretMoved, this, &Document::caretMoved);
    connect(m_freeSpace, &PageView::undoAvailable, this, &Document::undoAvailable);
    connect(m_freeSpace, &PageView::redoAvailable, this, &Document::redoAvailable);
}

store::Snapshot Document::page() const
{
    return m_freeSpace->snapshot();
}

Document::Position Document::caret() const
{
    return m_freeSpace->caret();
}

Document::Position Document::anchor() const
{
    return m_freeSpace->anchor();
}

void Document::select(Position anchor, Position caret)
{
    m_freeSpace->setSelection(anchor, caret);
}

void Document::replaceRange(Position from, Position count, const QString& text)
{
    // The text is converted to page form first, so "\r\n", "\r", "\n" and U+2029 each become one
    // page line break.
    m_freeSpace->replace(from, count, FreeSpace::toPageText(text));
}

std::int64_t Document::lineCount() const
{
    return m_freeSpace->store().lineCount();
}

std::int64_t Document::lineOf(Position position) const
{
    return page().lineOf(position);
}

Document::Position Document::lineStart(std::int64_t line) const
{
    return page().lineStart(std::max<std::int64_t>(line, 0));
}

Document::Position Document::lineLength(std::int64_t line) const
{
    // A line outside the page has length 0.
    if (line < 0 || line >= lineCount())
        return 0;
    // The next line starts one past this one's break; the last ends the page.
    const Position end = line + 1 < lineCount() ? lineStart(line + 1) - 1 : page().length();
    return end - lineStart(line);
}

std::pair<Document::Position, Document::Position> Document::visibleRange() const
{
    return m_freeSpace->visibleRange();
}

void Document::setMarks(const QList<Mark>& marks)
{
    QList<PageView::Mark> shown;
    shown.reserve(marks.size());
    for (const Mark& mark : marks)
        shown.push_back({mark.start, mark.length, mark.background});
    // FreeSpace keeps this list and draws it together with the highlighted tag pair.
    m_freeSpace->setFindMarks(shown);
}

bool Document::isUndoAvailable() const
{
    return m_freeSpace->canUndo();
}

bool Document::isRedoAvailable() const
{
    return m_freeSpace->canRedo();
}

void Document::undo()
{
    m_freeSpace->undo();
}

void Document::redo()
{
    m_freeSpace->redo();
}

std::shared_ptr<const store::Source> Document::pageSource() const
{
    return m_freeSpace->store().source();
}

quint64 Document::pageRevision() const
{
    return m_freeSpace->revision();
}

bool Document::rebasePage(std::shared_ptr<const store::Source> source, quint64 revision)
{
    return m_freeSpace->rebase(std::move(source), revision);
}

void Document::replaceKeepingCaret(Position from, Position count, const QString& text)
{
    // This is converted first because the moved positions are computed from the converted length,
    // not the caller's.
    const QString pageText = FreeSpace::toPageText(text);
    // The caret and the anchor move only with the text around them.
    const auto moved = [&](Position p) -> Position {
        if (p <= from)
            return p;
        if (p >= from + count)
            return p - count + pageText.size();
        return from + pageText.size();
    };
    // Both positions are taken before the replace, which leaves the caret after the inserted text.
    // They are restored after it.
    const Position anchor = moved(m_freeSpace->anchor());
    const Position caret = moved(m_freeSpace->caret());
    m_freeSpace->replace(from, count, pageText);
    m_freeSpace->setSelection(anchor, caret);
}

} // namespace mh
