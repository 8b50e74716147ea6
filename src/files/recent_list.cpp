/*
 * Keeps a short list of recent paths, each with a caret position. Paths are matched by a key
 * worked out from the file system on every lookup, so an entry stays reachable through any path
 * that resolves to the same file.
 */
#include "files/recent_list.h"

#include <QDir>
#include <QFileInfo>

namespace mh
{

QString RecentList::fileKey(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such a path falls back to its
    // absolute, cleaned form.
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

int RecentList::indexOf(const QString& path) const
{
    const QString key = fileKey(path);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (fileKey(m_entries.at(i).path) == key)
            return i;
    }
    return -1;
}

void RecentList::add(const QString& path)
{
    if (path.isEmpty())
        return;
    // The entry keeps the path as given, made absolute and cleaned, not its canonical form; only
    // matching goes through fileKey.
    Entry entry{QDir::cleanPath(QFileInfo(path).absoluteFilePath()), 0};
    const int at = indexOf(path);
    if (at >= 0)
        entry.caret = m_entries.takeAt(at).caret;
    m_entries.prepend(entry);
    while (m_entries.size() > kMaximum)
        m_entries.removeLast();
}

void RecentList::append(const Entry& entry)
{
    // Unlike add, a full list refuses the new entry instead of dropping its oldest one, and a
    // negative caret is stored as 0.
    if (entry.path.isEmpty() || m_entries.size() >= kMaximum || indexOf(entry.path) >= 0)
        return;
    m_entries.append({entry.path, qMax(0, entry.caret)});
}

void RecentList::remove(const QString& path)
{
    const int at = indexOf(path);
    if (at >= 0)
        m_entries.removeAt(at);
}

void RecentList::setCaret(const QString& path, int caret)
{
    const int at = indexOf(path);
    if (at >= 0)
        m_entries[at].caret = qMax(0, caret);
}

std::optional<int> RecentList::caretOf(const QString& path) const
{
    const int at = indexOf(path);
    if (at < 0)
        return std::nullopt;
    return m_entries.at(at).caret;
}

} // namespace mh
