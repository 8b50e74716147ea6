#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace mh
{

// Replaces the file at path with bytes, or creates it. The bytes go to a
// temporary file in the same folder that is renamed over the target only when
// it is complete, so a failure (no permission, disk full, a folder of that
// name) leaves the old file whole. An existing file keeps its permissions, and
// a read-only one is refused as a plain write would refuse it. Returns the
// system's reason on failure, nothing on success.
std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes);

struct FileContents {
    QByteArray bytes;
    std::optional<QString> failure; // the system's reason
};

// Reads the whole file.
FileContents readWholeFile(const QString& path);

} // namespace mh
