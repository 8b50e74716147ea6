#include "files/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace mh
{

std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo existing(path);
    std::optional<QFileDevice::Permissions> permissions;
    if (existing.exists() && !existing.isDir()) {
        // Renaming over a device or a pipe would replace it with a plain file.
        if (!existing.isFile())
            return QStringLiteral("通常のファイルではありません。");
        // The rename would also get past a read-only file; opening it for
        // writing, without emptying it, asks the system whether writing is
        // allowed.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
            return probe.errorString();
        probe.close();
        permissions = QFile::permissions(path);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    // The temporary file is always writable by its owner; put back what the
    // replaced file had.
    if (permissions && QFile::permissions(path) != *permissions)
        QFile::setPermissions(path, *permissions);
    return std::nullopt;
}

FileContents readWholeFile(const QString& path)
{
    FileContents contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.failure = file.errorString();
        return contents;
    }
    contents.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        contents.failure = file.errorString();
        contents.bytes.clear();
    }
    return contents;
}

} // namespace mh
