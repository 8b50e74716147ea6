#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace mh
{

// Replaces the file at path with bytes, or creates it. The bytes go to a
// temporary file in the same folder that is renamed over the target only when
// it is complete, so a failure (no permission, disk full, a folder of that
// name) leaves the old file whole. The new file keeps what the old one had:
// mode bits, owner and group, extended attributes; a symbolic link keeps
// pointing at it. Where that cannot be (a second hard link, an owner this
// user may not give, a folder that refuses new names) the file is written in
// place behind a backup copy. A read-only file is refused as a plain write
// would refuse it, and a pipe or a device is never replaced. Returns the
// reason in Japanese on failure, nothing on success; written gets the stamp
// of the file as written.
std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes,
                                   FileStamp* written = nullptr);

struct FileContents {
    QByteArray bytes;
    FileStamp stamp;                // of the file as read
    std::optional<QString> failure; // the reason, in Japanese
};

// Reads the whole file; anything but a plain file (a pipe, a device) is refused.
// Opening a page also clears what saves killed part way left beside it.
FileContents readWholeFile(const QString& path);

// The same read alone, for reading many files (a folder search): nothing
// else is looked at, and the stamp is left empty. The bytes are read into
// `reuse`'s memory when it has room and nobody else holds it.
FileContents readFileBytes(const QString& path, QByteArray reuse = {});

} // namespace mh
