#include "find/page_snapshot.h"

namespace mh
{

QString searchableText(const store::Snapshot& page)
{
    return searchableText(page, 0, page.length());
}

QString searchableText(const store::Snapshot& page, store::Position from, store::Position count)
{
    // One character for one: the replace works in place.
    QString text = page.text(from, count);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

std::shared_ptr<const FoldedText> SearchCopy::folded(FoldOptions fold)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_plain) {
        m_plain = std::make_shared<const FoldedText>(searchableText(m_page), FoldOptions{});
        m_made.store(true);
    }
    if (!fold.any())
        return m_plain;
    // The folded text reads the plain one's original, which it shares.
    if (!m_folded || !(m_folded->options() == fold))
        m_folded = std::make_shared<const FoldedText>(m_plain->original(), fold);
    return m_folded;
}

} // namespace mh
