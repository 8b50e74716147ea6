// The page interface of Document, over the editing area's document: page
// positions are turned into the document's own (which count continuation
// boundaries) only here.
#include "editor/continuations.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "editor/page_text.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace mh
{

namespace
{

int toQt(const FreeSpace& page, store::Position position)
{
    const QTextDocument* document = page.document();
    const int last = document->characterCount() - 1;
    const auto* index = ContinuationIndex::of(document);
    const int clamped = int(std::clamp<store::Position>(position, 0, INT_MAX));
    return std::clamp(index ? index->toQtPosition(clamped) : clamped, 0, last);
}

store::Position toPage(const FreeSpace& page, int qtPosition)
{
    const auto* index = ContinuationIndex::of(page.document());
    return index ? index->toPagePosition(qtPosition) : qtPosition;
}

} // namespace

void Document::followPage()
{
    if (const PageText* text = PageText::of(m_freeSpace->document()))
        connect(text, &PageText::changed, this, &Document::pageChanged);
    connect(m_freeSpace, &QPlainTextEdit::cursorPositionChanged, this, &Document::caretMoved);
    connect(m_freeSpace, &QPlainTextEdit::selectionChanged, this, &Document::caretMoved);
    connect(m_freeSpace, &QPlainTextEdit::undoAvailable, this, &Document::undoAvailable);
    connect(m_freeSpace, &QPlainTextEdit::redoAvailable, this, &Document::redoAvailable);
}

Document::Position Document::caret() const
{
    return toPage(*m_freeSpace, m_freeSpace->textCursor().position());
}

Document::Position Document::anchor() const
{
    return toPage(*m_freeSpace, m_freeSpace->textCursor().anchor());
}

void Document::select(Position anchor, Position caret)
{
    QTextCursor cursor(m_freeSpace->document());
    cursor.setPosition(toQt(*m_freeSpace, anchor));
    cursor.setPosition(toQt(*m_freeSpace, caret), QTextCursor::KeepAnchor);
    m_freeSpace->setTextCursor(cursor);
    m_freeSpace->ensureCursorVisible();
}

void Document::replaceRange(Position from, Position count, const QString& text)
{
    QTextCursor cursor(m_freeSpace->document());
    cursor.setPosition(toQt(*m_freeSpace, from));
    cursor.setPosition(toQt(*m_freeSpace, from + count), QTextCursor::KeepAnchor);
    insertPageText(cursor, FreeSpace::toDocumentText(text));
    m_freeSpace->setTextCursor(cursor);
}

std::int64_t Document::lineCount() const
{
    return pageLineCount(*m_freeSpace->document());
}

std::int64_t Document::lineOf(Position position) const
{
    return lineAndOffset(*m_freeSpace->document(), toQt(*m_freeSpace, position)).first;
}

Document::Position Document::lineStart(std::int64_t line) const
{
    if (line >= lineCount())
        return toPage(*m_freeSpace, m_freeSpace->document()->characterCount() - 1);
    const int qt =
        qtPositionInLine(*m_freeSpace->document(), int(std::max<std::int64_t>(line, 0)), 0);
    return toPage(*m_freeSpace, qt);
}

Document::Position Document::lineLength(std::int64_t line) const
{
    if (line < 0 || line >= lineCount())
        return 0;
    // The next line starts one past this one's break; the last ends the page.
    const Position end = line + 1 < lineCount() ? lineStart(line + 1) - 1 : lineStart(line + 1);
    return end - lineStart(line);
}

std::pair<Document::Position, Document::Position> Document::visibleRange() const
{
    const QRect view = m_freeSpace->viewport()->rect();
    const int top = m_freeSpace->cursorForPosition(view.topLeft()).position();
    const int bottom = m_freeSpace->cursorForPosition(view.bottomRight()).position();
    return {toPage(*m_freeSpace, top), toPage(*m_freeSpace, bottom)};
}

void Document::setMarks(const QList<Mark>& marks)
{
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(marks.size());
    for (const Mark& mark : marks) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_freeSpace->document());
        selection.cursor.setPosition(toQt(*m_freeSpace, mark.start));
        selection.cursor.setPosition(toQt(*m_freeSpace, mark.start + mark.length),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(mark.background);
        selections.push_back(selection);
    }
    m_freeSpace->setExtraSelections(selections);
}

bool Document::isUndoAvailable() const
{
    return m_freeSpace->document()->isUndoAvailable();
}

bool Document::isRedoAvailable() const
{
    return m_freeSpace->document()->isRedoAvailable();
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
    const PageText* text = PageText::of(m_freeSpace->document());
    return text ? text->source() : nullptr;
}

quint64 Document::pageRevision() const
{
    const PageText* text = PageText::of(m_freeSpace->document());
    return text ? text->revision() : 0;
}

bool Document::rebasePage(std::shared_ptr<const store::Source> source, quint64 revision)
{
    PageText* text = PageText::of(m_freeSpace->document());
    return text && text->rebase(std::move(source), revision);
}

void Document::replaceKeepingCaret(Position from, Position count, const QString& text)
{
    QTextCursor cursor(m_freeSpace->document());
    cursor.setPosition(toQt(*m_freeSpace, from));
    cursor.setPosition(toQt(*m_freeSpace, from + count), QTextCursor::KeepAnchor);
    insertPageText(cursor, FreeSpace::toDocumentText(text));
}

} // namespace mh
