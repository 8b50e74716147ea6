#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace mh
{

// Replaces the file at path with bytes, or creates it. The bytes go to a
// temporary file in the same folder that is renamed over the target only when
// it is complete, so a failure (no permission, disk full, a folder of that
// name) leaves the old file whole. An existing file keeps its permissions, a
// read-only one is refused as a plain write would refuse it, and a pipe or a
// device is never replaced. Returns the
// system's reason on failure, nothing on success.
std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes);

struct FileContents {
    QByteArray bytes;
    std::optional<QString> failure; // the system's reason
};

// Reads the whole file; anything but a plain file (a pipe, a device) is refused.
FileContents readWholeFile(const QString& path);

} // namespace mh
