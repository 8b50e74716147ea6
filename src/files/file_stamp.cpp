/*
 * Reads a file's identity, size and times from the system, by descriptor or by path; a failed call
 * gives a default stamp with exists false, so two missing files compare equal.
 */
#include "files/file_stamp.h"

#include <QFile>

#include <sys/stat.h>

namespace mh
{

namespace
{
qint64 nanoseconds(const timespec& time)
{
    // Seconds and the nanosecond part as one count: 2 s and 5 ns give 2000000005.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp fromStat(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modified = nanoseconds(info.st_mtim);
    stamp.changed = nanoseconds(info.st_ctim);
    return stamp;
}
} // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified == other.modified && changed == other.changed;
}

FileStamp stampOf(int fd)
{
    struct stat info {
    };
    return ::fstat(fd, &info) == 0 ? fromStat(info) : FileStamp();
}

FileStamp stampOf(const QString& path)
{
    struct stat info {
    };
    // stat follows symbolic links, so this stamps the file a link points to.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? fromStat(info) : FileStamp();
}

} // namespace mh
