#include "editor/chunked_load.h"

#include "editor/free_space.h"

#include <QTimer>

namespace mh
{

qsizetype ChunkedLoad::threshold()
{
    // About what one setText builds in a few tenths of a second here.
    return 5 * 1024 * 1024;
}

ChunkedLoad::ChunkedLoad(FreeSpace* freeSpace, const QString& text)
    : QObject(freeSpace), m_freeSpace(freeSpace), m_text(FreeSpace::toPageText(text))
{
}

void ChunkedLoad::start()
{
    m_running = true;
    m_done = 0;
    m_wasReadOnly = m_freeSpace->isReadOnly();
    m_freeSpace->setReadOnly(true);
    m_freeSpace->setText(QString());
    putNextSlice();
}

void ChunkedLoad::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_text = QString();
    restoreArea();
    m_freeSpace->setText(QString());
}

void ChunkedLoad::restoreArea()
{
    // The load is no undo step.
    m_freeSpace->clearHistory();
    m_freeSpace->setReadOnly(m_wasReadOnly);
}

qsizetype ChunkedLoad::sliceEnd() const
{
    const qsizetype size = m_text.size();
    qsizetype end = m_done + kSlice;
    if (end >= size)
        return size;
    // Whole lines: the slice ends after the last break in it. A line longer
    // than a slice is cut anywhere but inside a surrogate pair.
    for (qsizetype at = end; at > m_done; --at) {
        if (m_text.at(at - 1) == QChar::ParagraphSeparator)
            return at;
    }
    while (end < size && m_text.at(end - 1).isHighSurrogate())
        ++end;
    return end;
}

void ChunkedLoad::putNextSlice()
{
    if (!m_running)
        return;
    const qsizetype end = sliceEnd();
    m_freeSpace->replace(m_freeSpace->store().length(), 0, m_text.mid(m_done, end - m_done));
    // The load is no undo step: no slice is kept for undo meanwhile either.
    m_freeSpace->clearHistory();
    // The caret stays before the first character while the rest comes in.
    m_freeSpace->setSelection(0, 0);
    m_done = end;
    emit progress(int(m_done * 100 / qMax<qsizetype>(1, m_text.size())));
    if (m_done < m_text.size()) {
        QTimer::singleShot(0, this, &ChunkedLoad::putNextSlice);
        return;
    }
    m_running = false;
    m_text = QString();
    restoreArea();
    m_freeSpace->setSelection(0, 0);
    emit finished();
}

} // namespace mh
