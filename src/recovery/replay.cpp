#include "recovery/replay.h"

#include "editor/text_store.h"

namespace mh::recovery
{

namespace
{
constexpr char16_t kParagraphSeparator = 0x2029;

// The text as the page holds it: every line break ("\r\n", a lone "\r" or
// "\n", U+2029) and every frame mark (U+FDD0, U+FDD1) is one U+2029. A
// journal's own text is in that form already and comes back unchanged,
// without a copy.
QString pageForm(const QString& text)
{
    const auto isBreak = [](char16_t unit) {
        return unit == u'\n' || unit == u'\r' || unit == 0xFDD0 || unit == 0xFDD1;
    };
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype first = 0;
    while (first < size && !isBreak(units[first]))
        ++first;
    if (first == size)
        return text;
    QString converted;
    converted.reserve(size);
    converted.append(QStringView(units, first));
    for (qsizetype i = first; i < size; ++i) {
        const char16_t unit = units[i];
        if (!isBreak(unit)) {
            converted.append(QChar(unit));
            continue;
        }
        if (unit == u'\r' && i + 1 < size && units[i + 1] == u'\n')
            ++i;
        converted.append(QChar(kParagraphSeparator));
    }
    return converted;
}
} // namespace

Replayed replay(const ParsedJournal& journal)
{
    Replayed result;
    const std::optional<QString>& start = journal.start();
    if (!start)
        return result;
    if (journal.changes.empty()) {
        result.text = *start;
        return result;
    }
    store::TextStore page(store::sourceFromText(pageForm(*start)));
    for (const JournalChange& change : journal.changes) {
        // Counts that run past the end (the editing area's last paragraph
        // end is counted in some changes) stop at it.
        const qint64 length = page.length();
        const qint64 position = qBound<qint64>(0, change.position, length);
        const qint64 removed = qBound<qint64>(0, change.removed, length - position);
        const QString inserted = pageForm(change.inserted);
        page.replace(position, removed, inserted);
        result.lastChange = position + inserted.size();
    }
    result.text = page.snapshot().text();
    return result;
}

qint64 charactersDiffer(const QString& a, const QString& b)
{
    const qsizetype shorter = qMin(a.size(), b.size());
    qsizetype prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return qMax(a.size(), b.size()) - prefix - suffix;
}

} // namespace mh::recovery
