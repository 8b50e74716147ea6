#pragma once

#include "editor/text_store.h"
#include "find/text_folding.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace mh
{

// The page as the search reads it, from a snapshot of it: each line break
// (U+2029 in the snapshot) is '\n', one for one, so positions in the text
// are the page's own.
QString searchableText(const store::Snapshot& page);
// The same for [from, from + count) of the page.
QString searchableText(const store::Snapshot& page, store::Position from, store::Position count);

// The whole of one state of the page, folded for the searches off the
// window's thread: the text is made from the snapshot by the first search
// that asks for it, and the searches of the same state share it (one that
// asks meanwhile waits for it rather than making it again). Any thread.
class SearchCopy
{
public:
    explicit SearchCopy(store::Snapshot page) : m_page(std::move(page)) {}

    // The page folded as asked; the last folding asked for is kept too.
    std::shared_ptr<const FoldedText> folded(FoldOptions fold);
    // Whether the text has been made; never waits.
    bool isMade() const { return m_made.load(); }

private:
    const store::Snapshot m_page;
    std::mutex m_mutex;
    std::shared_ptr<const FoldedText> m_plain;
    std::shared_ptr<const FoldedText> m_folded;
    std::atomic<bool> m_made{false};
};

} // namespace mh
