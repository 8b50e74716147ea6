#include "find/bounded_search.h"

#include <QThreadPool>

namespace mh
{

namespace
{
QThreadPool* windowSearchPool()
{
    // Never destroyed: a search the engine takes long over must not hold up
    // the end of the program, as a pool's destructor would.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return pool;
}
} // namespace

void startWindowSearch(std::function<void()> work, std::shared_ptr<std::atomic<bool>> abandoned)
{
    windowSearchPool()->start([work = std::move(work), abandoned = std::move(abandoned)] {
        if (!abandoned->load())
            work();
    });
}

} // namespace mh
