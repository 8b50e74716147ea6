#pragma once

#include "editor/text_store.h"

#include <QString>
#include <algorithm>

namespace bench
{

// Where `what` first stands in the page at or after `from` (page positions),
// in any case; -1 when nowhere. The page is read from its snapshot a window
// at a time, so finding a place near `from` reads little of a large page.
inline mh::store::Position findInPage(const mh::store::Snapshot& page, const QString& what,
                                      mh::store::Position from)
{
    constexpr mh::store::Position kWindow = 64 * 1024;
    for (mh::store::Position at = std::max<mh::store::Position>(from, 0); at < page.length();
         at += kWindow - what.size()) {
        const qsizetype found = page.text(at, kWindow).indexOf(what, 0, Qt::CaseInsensitive);
        if (found >= 0)
            return at + found;
        if (at + kWindow >= page.length())
            break;
    }
    return -1;
}

} // namespace bench
