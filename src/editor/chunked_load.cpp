#include "editor/chunked_load.h"

#include "editor/continuations.h"

#include "editor/free_space.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace mh
{

qsizetype ChunkedLoad::threshold()
{
    // About what one setPlainText builds in a few tenths of a second here.
    return 5 * 1024 * 1024;
}

ChunkedLoad::ChunkedLoad(FreeSpace* freeSpace, const QString& text)
    : QObject(freeSpace), m_freeSpace(freeSpace), m_text(FreeSpace::toDocumentText(text))
{
}

void ChunkedLoad::start()
{
    m_running = true;
    m_done = 0;
    m_wasReadOnly = m_freeSpace->isReadOnly();
    m_freeSpace->setReadOnly(true);
    m_freeSpace->setPlainText(QString());
    // Turning the history off also empties it.
    m_freeSpace->document()->setUndoRedoEnabled(false);
    putNextSlice();
}

void ChunkedLoad::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_text = QString();
    restoreArea();
    m_freeSpace->setPlainText(QString());
}

void ChunkedLoad::restoreArea()
{
    m_freeSpace->document()->setUndoRedoEnabled(true);
    m_freeSpace->setReadOnly(m_wasReadOnly);
}

qsizetype ChunkedLoad::sliceEnd() const
{
    const qsizetype size = m_text.size();
    qsizetype end = m_done + kSlice;
    if (end >= size)
        return size;
    // Whole lines: the slice ends after the last break in it. A line longer
    // than a slice is cut anywhere but inside a CR LF or a surrogate pair.
    for (qsizetype at = end; at > m_done; --at) {
        const QChar before = m_text.at(at - 1);
        if (before == u'\n' || before == QChar::ParagraphSeparator ||
            (before == u'\r' && m_text.at(at) != u'\n'))
            return at;
    }
    while (end < size && (m_text.at(end - 1) == u'\r' || m_text.at(end - 1).isHighSurrogate()))
        ++end;
    return end;
}

void ChunkedLoad::putNextSlice()
{
    if (!m_running)
        return;
    const qsizetype end = sliceEnd();
    QTextCursor cursor(m_freeSpace->document());
    cursor.movePosition(QTextCursor::End);
    const QStringView slice = QStringView(m_text).mid(m_done, end - m_done);
    // A slice that goes on with the line before it, or holds a long line,
    // is cut into continuation blocks as it goes in.
    const bool continuesLine = cursor.block().length() > 1;
    if (continuesLine || continuation::hasLongLine(slice))
        insertPageText(cursor, slice.toString());
    else
        cursor.insertText(slice.toString());
    if (m_done == 0) {
        // The caret stays before the first character while the rest comes in.
        m_freeSpace->moveCursor(QTextCursor::Start);
    }
    m_done = end;
    emit progress(int(m_done * 100 / qMax<qsizetype>(1, m_text.size())));
    if (m_done < m_text.size()) {
        QTimer::singleShot(0, this, &ChunkedLoad::putNextSlice);
        return;
    }
    m_running = false;
    m_text = QString();
    restoreArea();
    m_freeSpace->moveCursor(QTextCursor::Start);
    emit finished();
}

} // namespace mh
