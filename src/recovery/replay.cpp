#include "recovery/replay.h"

#include <QTextCursor>
#include <QTextDocument>

namespace mh::recovery
{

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
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setPlainText(*start);
    QTextCursor cursor(&document);
    for (const JournalChange& change : journal.changes) {
        // Counts that run past the end (the document's last paragraph end is
        // counted in some changes) stop at it.
        const qint64 length = document.characterCount() - 1;
        const qint64 position = qBound<qint64>(0, change.position, length);
        const qint64 removed = qMin(change.removed, length - position);
        cursor.setPosition(int(position));
        cursor.setPosition(int(position + removed), QTextCursor::KeepAnchor);
        if (change.inserted.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(change.inserted);
        result.lastChange = cursor.position();
    }
    result.text = document.toRawText();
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
