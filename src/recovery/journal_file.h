#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace mh::recovery
{

// One journal file as its writer holds it: open, locked (flock) for as long
// as the editor lives, appended to, compacted and removed. Used on the
// journal's worker thread only. Every failure is kept as an errno in error().
class JournalFile
{
public:
    JournalFile() = default;
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Makes the folder (mode 0700) and a new file (mode 0600) holding the
    // magic and the header record, and takes its lock.
    bool create(const QString& path, const QByteArray& headerRecord);
    // Appends records; isBase marks a record as the base snapshot, which a
    // compaction keeps.
    bool append(const QByteArray& records, bool isBase = false);
    // Writes the header, the base snapshot and currentSnapshot to a fresh file
    // and renames it over the journal.
    bool compact(const QByteArray& currentSnapshot);
    // fdatasync when something was written and the last one is older than
    // interval; force ignores the interval.
    void syncIfDue(qint64 intervalMs, bool force = false);
    // The same decision, but the sync is left to the caller: a descriptor of
    // the journal to fdatasync and close, or -1 when none is due.
    int takeSyncHandle(qint64 intervalMs);
    void remove();
    // Leaves the file for a later start to find, synced.
    void close();

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    qint64 size() const { return m_size; }
    int error() const { return m_error; }
    void clearError() { m_error = 0; }

private:
    bool fail(int error);
    bool writeAll(int fd, const char* data, qsizetype size);

    int m_fd = -1;
    QString m_path;
    QByteArray m_header;
    qint64 m_size = 0;
    qint64 m_baseOffset = -1;
    qint64 m_baseLength = 0;
    bool m_unsynced = false;
    QElapsedTimer m_sinceSync;
    int m_error = 0;
};

} // namespace mh::recovery
