#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace mh
{

// The pages opened or saved lately, newest first, at most ten. Two paths
// naming the same file (a link, "a/../b") are one entry; each entry keeps
// where the caret was when its page was last left.
class RecentList
{
public:
    static constexpr int kMaximum = 10;

    struct Entry {
        QString path;
        int caret = 0;
    };

    const QList<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Puts path first, keeping the caret it had in the list; the oldest
    // entry goes once there are more than ten.
    void add(const QString& path);
    // Puts an entry read back from the settings at the end, unless it is
    // empty, a duplicate or one too many.
    void append(const Entry& entry);
    void remove(const QString& path);
    void clear() { m_entries.clear(); }

    void setCaret(const QString& path, int caret);
    std::optional<int> caretOf(const QString& path) const;

    // What two paths of the same file share: the canonical path of a file
    // that exists, the cleaned absolute path of one that does not.
    static QString fileKey(const QString& path);

private:
    int indexOf(const QString& path) const;

    QList<Entry> m_entries;
};

} // namespace mh
