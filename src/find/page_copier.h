#pragma once

#include "find/text_folding.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTextBlock>
#include <QTimer>
#include <memory>

class QTextDocument;

namespace mh
{

// Copies the page's text for the search a few lines at a time, in slices of a
// few milliseconds between the window's other events, so a large page is
// copied without freezing the window. The document can only be read on the
// window's thread; this is how its copy gets there without a long stall.
class PageCopier final : public QObject
{
    Q_OBJECT
public:
    explicit PageCopier(QTextDocument* document, QObject* parent = nullptr);
    ~PageCopier() override;

    // Starts over from the first line; a copy under way is dropped.
    void start();
    void cancel();
    bool isRunning() const { return m_block.isValid() || m_folding; }
    // Copies what is left at once and reports it.
    void finishNow();

signals:
    // The copy, as searchablePage gives it.
    void copied(std::shared_ptr<const FoldedText> page);

private:
    void copySlice(bool untilDone);
    // Reports the copy once a worker has made it searchable (marks of cut
    // lines left out: a pass over the whole page).
    void folded();

    QTextDocument* m_document;
    QTextBlock m_block;
    QString m_text;
    bool m_wellFormed = true; // no lone surrogate in the lines copied so far
    QTimer m_next;
    bool m_folding = false;
    // The worker's result, taken by folded(); a cancelled copy drops it.
    std::shared_ptr<std::shared_ptr<const FoldedText>> m_foldResult;
    QFutureWatcher<void> m_fold;
};

} // namespace mh
