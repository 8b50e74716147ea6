/*
 * Marks a page as busy, with a status message, for the life of a scope, and runs work on a worker
 * thread while a local event loop keeps the window painting.
 */
#include "files/work_aside.h"

#include "editor/document.h"
#include "editor/free_space.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace mh
{

WorkingAside::WorkingAside(Document& document, const QString& status)
    : m_document(document), m_before(document.statusText())
{
    m_document.setStatusText(status);
    m_document.setWorkingAside(true);
}

WorkingAside::~WorkingAside()
{
    m_document.setWorkingAside(false);
    m_document.setStatusText(m_before);
}

void WorkingAside::run(const std::function<void()>& work)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    // When the work is already done the loop is skipped; waitForFinished then makes sure the work
    // has finished before run returns, however the loop ended.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watcher.waitForFinished();
}

} // namespace mh
