#pragma once

#include <QString>
#include <QtGlobal>

namespace mh
{

// What the system says of a file without reading it: enough to tell that
// it was changed or replaced. The change time moves with every write and
// cannot be set back by another program, so equal stamps mean equal bytes
// for all practical purposes.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

FileStamp stampOf(int fd);
FileStamp stampOf(const QString& path);

} // namespace mh
