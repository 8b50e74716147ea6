/*
 * Copies a QTextDocument's lines into one string, in time slices. start resets the copy and queues
 * the first slice. Each copySlice appends lines until its time is up and then queues the next
 * slice, and the last slice emits copied.
 */
#include "check/page_text_copier.h"

#include <QElapsedTimer>
#include <QTextDocument>

namespace mh
{

namespace
{
// The longest one slice holds the window's thread.
constexpr qint64 kSliceNs = 4 * 1000 * 1000;
} // namespace

PageTextCopier::PageTextCopier(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    m_next.setSingleShot(true);
    // A zero interval runs the next slice once the window's pending events have been handled.
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &PageTextCopier::copySlice);
}

void PageTextCopier::start()
{
    m_text.clear();
    m_text.reserve(m_document->characterCount());
    m_block = m_document->firstBlock();
    m_next.start();
}

void PageTextCopier::cancel()
{
    m_next.stop();
    m_block = QTextBlock();
    m_text = QString();
}

void PageTextCopier::copySlice()
{
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    while (m_block.isValid()) {
        m_text += m_block.text();
        m_block = m_block.next();
        if (m_block.isValid())
            m_text += QLatin1Char('\n');
        // The clock is read every few lines only.
        if (++lines % 64 == 0 && clock.nsecsElapsed() > kSliceNs) {
            m_next.start();
            return;
        }
    }
    emit copied(std::exchange(m_text, QString()));
}

} // namespace mh
