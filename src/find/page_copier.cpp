#include "find/page_copier.h"

#include "editor/continuations.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <QtConcurrent>

namespace mh
{

namespace
{
// The longest one slice holds the window's thread.
constexpr qint64 kSliceNs = 4 * 1000 * 1000;
} // namespace

PageCopier::PageCopier(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, [this] { copySlice(false); });
    connect(&m_fold, &QFutureWatcher<void>::finished, this, &PageCopier::folded);
}

PageCopier::~PageCopier()
{
    m_fold.waitForFinished();
}

void PageCopier::start()
{
    cancel();
    m_text.reserve(m_document->characterCount());
    m_block = m_document->firstBlock();
    m_wellFormed = true;
    m_next.start();
}

void PageCopier::cancel()
{
    m_next.stop();
    m_block = QTextBlock();
    m_text = QString();
    m_folding = false;
    m_foldResult.reset();
}

void PageCopier::finishNow()
{
    if (m_block.isValid())
        copySlice(true);
    if (m_folding) {
        m_fold.waitForFinished();
        folded();
    }
}

void PageCopier::copySlice(bool untilDone)
{
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    while (m_block.isValid()) {
        const QString line = m_block.text();
        // Checked line by line here, so the finished copy needs no pass of its own.
        m_wellFormed = m_wellFormed && QStringView(line).isValidUtf16();
        m_text += line;
        m_block = m_block.next();
        // A long line held as several blocks is one line of the page.
        if (m_block.isValid())
            m_text += continuation::isContinuation(m_block) ? QChar(FoldedText::kNoCharacter)
                                                            : QChar(u'\n');
        // The clock is read every few lines only.
        if (!untilDone && ++lines % 64 == 0 && clock.nsecsElapsed() > kSliceNs) {
            m_next.start();
            return;
        }
    }
    m_next.stop();
    auto slot = std::make_shared<std::shared_ptr<const FoldedText>>();
    m_foldResult = slot;
    m_folding = true;
    m_fold.setFuture(QtConcurrent::run(
        [slot, text = std::exchange(m_text, QString()), wellFormed = m_wellFormed]() mutable {
            *slot = std::make_shared<const FoldedText>(std::move(text), FoldOptions{}, wellFormed);
        }));
    if (untilDone) {
        m_fold.waitForFinished();
        folded();
    }
}

void PageCopier::folded()
{
    // A cancelled or restarted copy has let go of its slot.
    if (!m_folding || !m_foldResult || !m_fold.future().isFinished())
        return;
    std::shared_ptr<const FoldedText> page = std::move(*m_foldResult);
    m_foldResult.reset();
    m_folding = false;
    emit copied(std::move(page));
}

} // namespace mh
