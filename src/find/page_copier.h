#pragma once

#include "find/text_folding.h"

#include <QFutureWatcher>
#include <QObject>
#include <memory>

class QTextDocument;

namespace mh
{

// Makes the page's searchable text off the window's thread: the page's
// snapshot is taken at once, and a worker writes it out with a mark where a
// long line is cut into blocks (so positions stay the document's own) and
// folds it. The window's thread only lists the cuts.
class PageCopier final : public QObject
{
    Q_OBJECT
public:
    explicit PageCopier(QTextDocument* document, QObject* parent = nullptr);
    ~PageCopier() override;

    // Starts over from the first line; a copy under way is dropped.
    void start();
    void cancel();
    bool isRunning() const { return m_folding; }
    // Copies what is left at once and reports it.
    void finishNow();

signals:
    // The copy, as searchablePage gives it.
    void copied(std::shared_ptr<const FoldedText> page);

private:
    // Reports the copy once the worker has made it.
    void folded();

    QTextDocument* m_document;
    bool m_folding = false;
    // The worker's result, taken by folded(); a cancelled copy drops it.
    std::shared_ptr<std::shared_ptr<const FoldedText>> m_foldResult;
    QFutureWatcher<void> m_fold;
};

} // namespace mh
