#include "editor/document_copy.h"

#include "editor/continuations.h"

#include <QTextCursor>
#include <QTextDocument>

namespace mh
{

namespace
{
// Characters taken per step; the clock is read between steps.
constexpr int kStep = 64 * 1024;
} // namespace

DocumentCopy::DocumentCopy(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, [this] { copySlice(false); });
    connect(document, &QTextDocument::contentsChange, this, &DocumentCopy::contentsChanged);
}

void DocumentCopy::start()
{
    if (!m_document)
        return;
    m_text.clear();
    m_text.reserve(m_document->characterCount());
    m_revision = m_document->revision();
    m_running = true;
    m_started.start();
    m_next.start();
}

void DocumentCopy::cancel()
{
    m_next.stop();
    m_running = false;
    m_text = QString();
}

void DocumentCopy::finishNow()
{
    if (m_running)
        copySlice(true);
}

void DocumentCopy::contentsChanged(int position, int removed, int added)
{
    if (!m_running || !m_document)
        return;
    // A change of colour only reports a change of the same length without
    // moving the revision; the text is the same.
    const int revision = m_document->revision();
    if (removed == added && revision == m_revision)
        return;
    m_revision = revision;
    if (position < m_text.size())
        m_text.truncate(position);
}

void DocumentCopy::copySlice(bool untilDone)
{
    if (!m_document) {
        cancel();
        return;
    }
    if (!untilDone && m_started.elapsed() > m_patienceMs)
        untilDone = true;
    QElapsedTimer clock;
    clock.start();
    // The document keeps one paragraph end after its text; the raw text stops before it.
    const int end = m_document->characterCount() - 1;
    QTextCursor cursor(m_document);
    while (m_text.size() < end) {
        const int from = int(m_text.size());
        const int to = qMin(end, from + kStep);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        m_text += cursor.selectedText();
        if (!untilDone && clock.nsecsElapsed() > m_sliceNs) {
            m_next.start();
            return;
        }
    }
    m_next.stop();
    m_running = false;
    // Copied in the document's positions, so that an edit can cut it back;
    // what is reported is the page's text.
    dropContinuations(m_text, *m_document, 0);
    emit copied(std::exchange(m_text, QString()));
}

} // namespace mh
