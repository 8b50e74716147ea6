#include "files/work_aside.h"

#include "editor/document.h"
#include "editor/document_copy.h"
#include "editor/free_space.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <limits>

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

QString WorkingAside::copyPage()
{
    DocumentCopy copy(m_document.freeSpace()->document());
    // Nothing edits the page meanwhile, so the copy never needs hurrying.
    copy.setPatienceMilliseconds(std::numeric_limits<qint64>::max() / 2);
    QString text;
    QEventLoop loop;
    QObject::connect(&copy, &DocumentCopy::copied, &loop, [&text, &loop](const QString& copied) {
        text = copied;
        loop.quit();
    });
    copy.start();
    if (copy.isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return text;
}

void WorkingAside::run(const std::function<void()>& work)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watcher.waitForFinished();
}

} // namespace mh
