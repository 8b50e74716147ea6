#include "files/posix_io.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh::posix
{

Fd::~Fd()
{
    close();
}

void Fd::reset(int fd)
{
    close();
    m_fd = fd;
}

int Fd::close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    // After EINTR the descriptor is gone on Linux; it is not closed twice.
    return result == 0 || errno == EINTR ? 0 : errno;
}

int writeAllAt(int fd, const QByteArray& bytes, qint64 offset)
{
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t written = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                         off_t(offset + done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write of nothing means the device takes no more.
        if (written == 0)
            return ENOSPC;
        done += written;
    }
    return 0;
}

int readToEnd(int fd, QByteArray& bytes)
{
    // Read straight into the array (into the memory it has, when nobody
    // else holds it), sized by the file and grown when the file grew
    // meanwhile (or tells no size).
    bytes.resize(0);
    struct stat info {
    };
    qsizetype size = 0;
    qsizetype capacity =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? qsizetype(info.st_size) + 1 : 65536;
    bytes.resize(capacity);
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            bytes.resize(capacity);
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(capacity - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            bytes.clear();
            return errno;
        }
        if (got == 0) {
            bytes.truncate(size);
            return 0;
        }
        size += qsizetype(got);
    }
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

LinkEnd followLinks(const QByteArray& path)
{
    // As many links as the system itself follows in one path.
    constexpr int kMostLinks = 40;
    LinkEnd end;
    end.path = path;
    for (int hops = 0;; ++hops) {
        struct stat info {
        };
        if (::lstat(end.path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return end;
        if (hops == kMostLinks) {
            end.error = ELOOP;
            return end;
        }
        QByteArray text(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(end.path.constData(), text.data(), size_t(text.size()));
        if (length < 0 || length >= text.size()) {
            end.error = length < 0 ? errno : ENAMETOOLONG;
            return end;
        }
        text.truncate(qsizetype(length));
        end.path = text.startsWith('/') ? text : folderOf(end.path) + '/' + text;
    }
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace mh::posix
