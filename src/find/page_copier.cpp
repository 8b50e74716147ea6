/*
 * Builds the folded, searchable copy of a QTextDocument on a worker thread. start takes a snapshot
 * and the continuation cut positions on the calling thread. A QtConcurrent task splices a
 * FoldedText::kNoCharacter at each cut, turns paragraph separators into '\n' and stores the result
 * in a shared slot. The watcher's finished signal calls folded, which hands the copy out through
 * copied. cancel and a new start drop the slot, so a stale worker's result is never reported.
 */
#include "find/page_copier.h"

#include "editor/continuations.h"
#include "editor/page_text.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtConcurrent>

namespace mh
{

PageCopier::PageCopier(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    connect(&m_fold, &QFutureWatcher<void>::finished, this, &PageCopier::folded);
}

PageCopier::~PageCopier()
{
    // Waits for a running worker so that it never outlives the copier.
    m_fold.waitForFinished();
}

void PageCopier::start()
{
    cancel();
    const store::Snapshot page = pageSnapshot(*m_document);
    // Where each continuation block starts, in the page's positions: the
    // searchable text has a mark there, as the document has a block boundary.
    std::vector<store::Position> cuts;
    if (const ContinuationIndex* index = ContinuationIndex::of(m_document)) {
        cuts.reserve(index->blocks().size());
        // The splicing below expects these positions in increasing order, because each slice runs
        // from the previous cut.
        for (const int block : index->blocks())
            cuts.push_back(index->toPagePosition(m_document->findBlockByNumber(block).position()));
    }
    // Each run gets its own slot: an older worker still writes into its slot, which m_foldResult
    // no longer points to.
    auto slot = std::make_shared<std::shared_ptr<const FoldedText>>();
    m_foldResult = slot;
    m_folding = true;
    m_fold.setFuture(QtConcurrent::run([slot, page, cuts = std::move(cuts)] {
        const QString raw = page.text();
        QString text;
        text.reserve(raw.size() + qsizetype(cuts.size()));
        qsizetype from = 0;
        for (const store::Position cut : cuts) {
            text += QStringView(raw).sliced(from, cut - from);
            text += QChar(FoldedText::kNoCharacter);
            from = cut;
        }
        text += QStringView(raw).sliced(from);
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        // Validity is computed once on the worker and passed along with the text.
        const bool wellFormed = QStringView(text).isValidUtf16();
        *slot = std::make_shared<const FoldedText>(std::move(text), FoldOptions{}, wellFormed);
    }));
}

void PageCopier::cancel()
{
    m_folding = false;
    m_foldResult.reset();
}

void PageCopier::finishNow()
{
    if (m_folding) {
        m_fold.waitForFinished();
        // Reports directly; when the watcher's finished signal comes later, m_folding is already
        // false and folded does nothing.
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
