/*
 * Writes one journal file through raw POSIX descriptors. create makes the folder chain and a new,
 * flock-locked file holding the magic and the header, append adds framed records and remembers
 * where the base snapshot lies, and compact rebuilds the file from header, base and a given
 * snapshot in a temporary renamed over it. Every failure goes through fail, which keeps an errno
 * and returns false, so callers read error() afterwards. m_unsynced and m_sinceSync together
 * decide when syncIfDue or takeSyncHandle let an fdatasync happen; close forces one, while remove
 * unlinks the file instead.
 */
#include "recovery/journal_file.h"

#include "recovery/journal_records.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh::recovery
{

namespace
{
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Creates the file with our lock on it, or returns -1 with errno set.
int createLocked(const QString& path, int flags)
{
    // O_EXCL, passed by both callers, makes an existing file an error rather than one reused; the
    // 0600 mode applies only to a file this call makes.
    const int fd = ::open(native(path).constData(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; errno is saved across
    // close so the caller sees why the lock failed, not anything close set.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Makes the folder and those above it, keeping errno of a failure.
bool makeFolder(const QString& folder)
{
    const QByteArray path = native(QDir::cleanPath(folder));
    // Calls mkdir at each '/' after the first byte and at the end: "/a/b" tries "/a" and then
    // "/a/b". A folder that exists (EEXIST) is passed over.
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        if (::mkdir(path.left(end).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir leaves an existing folder's mode as it was, so the last folder is set to 0700 here in
    // every case.
    return ::chmod(path.constData(), 0700) == 0;
}
} // namespace

JournalFile::~JournalFile()
{
    close();
}

bool JournalFile::fail(int error)
{
    // A zero error becomes EIO, so error() is non-zero after every failure, which the worker
    // relies on to notice one.
    m_error = error ? error : EIO;
    return false;
}

bool JournalFile::writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop advances by what it took; an
        // interrupted call (EINTR) is retried.
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += written;
        size -= written;
    }
    return true;
}

bool JournalFile::create(const QString& path, const QByteArray& headerRecord)
{
    // Any file held before is synced and released first; the error from an earlier failure is
    // cleared.
    close();
    m_error = 0;
    if (!makeFolder(QFileInfo(path).absolutePath()))
        return fail(errno);
    const int fd = createLocked(path, O_EXCL);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    m_path = path;
    m_header = headerRecord;
    m_size = 0;
    // -1 means no base snapshot has been appended yet, so a compaction copies none.
    m_baseOffset = -1;
    const QByteArray start = journalMagic() + headerRecord;
    // On a failed write the partial file is unlinked, so no file with a cut-off header is left.
    if (!writeAll(m_fd, start.constData(), start.size())) {
        remove();
        return false;
    }
    m_size = start.size();
    m_unsynced = true;
    m_sinceSync.start();
    return true;
}

bool JournalFile::append(const QByteArray& records, bool isBase)
{
    // An empty append succeeds as long as a file is open; with no file it returns false without
    // setting an error.
    if (m_fd < 0 || records.isEmpty())
        return m_fd >= 0;
    if (!writeAll(m_fd, records.constData(), records.size())) {
        // A record cut short stays at the end, where a reader takes it for
        // torn; nothing more is appended after it.
        remove();
        return false;
    }
    if (isBase) {
        // The base's offset is the size before this append: after a header ending at byte 200, the
        // base starts at 200, and compact copies exactly m_baseLength bytes from there.
        m_baseOffset = m_size;
        m_baseLength = records.size();
    }
    m_size += records.size();
    m_unsynced = true;
    return true;
}

bool JournalFile::compact(const QByteArray& currentSnapshot)
{
    if (m_fd < 0)
        return false;
    // The temporary lies beside the journal and is unlinked first, since O_EXCL would refuse one
    // left from an earlier attempt.
    const QString temporary = m_path + QStringLiteral(".new");
    ::unlink(native(temporary).constData());
    const int fd = createLocked(temporary, O_EXCL);
    if (fd < 0)
        return fail(errno);
    QByteArray base;
    if (m_baseOffset >= 0) {
        // The writer's descriptor is write-only: the base is read through
        // another one.
        base.resize(m_baseLength);
        const int reader = ::open(native(m_path).constData(), O_RDONLY | O_CLOEXEC);
        // A read that fails or comes up short leaves the base empty, and compaction goes on
        // without it.
        if (reader < 0 ||
            ::pread(reader, base.data(), std::size_t(m_baseLength), m_baseOffset) != m_baseLength)
            base.clear();
        if (reader >= 0)
            ::close(reader);
    }
    const QByteArray start = journalMagic() + m_header;
    // The chain stops at the first failure; the fdatasync comes before the rename so the file that
    // replaces the journal already holds its data.
    const bool written = writeAll(fd, start.constData(), start.size()) &&
                         writeAll(fd, base.constData(), base.size()) &&
                         writeAll(fd, currentSnapshot.constData(), currentSnapshot.size()) &&
                         ::fdatasync(fd) == 0 &&
                         ::rename(native(temporary).constData(), native(m_path).constData()) == 0;
    if (!written) {
        // writeAll leaves its errno in m_error; for a failed fdatasync or rename the errno is
        // taken as it stands.
        const int error = m_error ? m_error : errno;
        ::close(fd);
        ::unlink(native(temporary).constData());
        return fail(error);
    }
    ::close(m_fd);
    m_fd = fd;
    // The base now sits right after magic and header: an 11-byte magic and a 100-byte header put
    // it at 111.
    m_baseOffset = base.isEmpty() ? -1 : start.size();
    m_size = start.size() + base.size() + currentSnapshot.size();
    m_unsynced = false;
    m_sinceSync.start();
    return true;
}

void JournalFile::syncIfDue(qint64 intervalMs, bool force)
{
    if (m_fd < 0 || !m_unsynced)
        return;
    // A timer never started counts as due, so the first sync is not delayed.
    if (!force && m_sinceSync.isValid() && m_sinceSync.elapsed() < intervalMs)
        return;
    ::fdatasync(m_fd);
    m_unsynced = false;
    m_sinceSync.start();
}

int JournalFile::takeSyncHandle(qint64 intervalMs)
{
    // The file is marked synced at once, though the sync itself is left to whoever takes the
    // duplicate, which can be synced and closed apart from the descriptor still written to.
    if (m_fd < 0 || !m_unsynced || (m_sinceSync.isValid() && m_sinceSync.elapsed() < intervalMs))
        return -1;
    m_unsynced = false;
    m_sinceSync.start();
    return ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
}

void JournalFile::remove()
{
    // The file is unlinked while still open; closing the descriptor then releases the lock.
    if (m_fd >= 0) {
        ::unlink(native(m_path).constData());
        ::close(m_fd);
    }
    m_fd = -1;
    m_unsynced = false;
}

void JournalFile::close()
{
    if (m_fd < 0)
        return;
    // force syncs whatever is unsynced, regardless of the interval, so the file left behind is on
    // disk.
    syncIfDue(0, true);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace mh::recovery
