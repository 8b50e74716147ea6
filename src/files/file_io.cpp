#include "files/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>

namespace mh
{

namespace
{
const QString kNotRegular = QStringLiteral("通常のファイルではありません。");

// The system refuses a name of more than NAME_MAX bytes and a path of
// PATH_MAX bytes or more, with a reason that names neither limit.
std::optional<QString> lengthProblem(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    bool tooLong = encoded.size() >= PATH_MAX;
    for (const QByteArray& part : encoded.split('/'))
        tooLong = tooLong || part.size() > NAME_MAX;
    if (!tooLong)
        return std::nullopt;
    return QStringLiteral("名前が長すぎます（ファイルやフォルダの名前は %1 バイト、パス全体は %2 "
                          "バイトまでです）。")
        .arg(NAME_MAX)
        .arg(PATH_MAX - 1);
}

// The mode bits of the file. The "User" flags say what this process may do
// (root may write anything) and would set the owner's bits when given back.
QFileDevice::Permissions modeOf(const QString& path)
{
    return QFile::permissions(path) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}
} // namespace

std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes)
{
    if (auto problem = lengthProblem(path))
        return problem;
    const QFileInfo existing(path);
    std::optional<QFileDevice::Permissions> permissions;
    if (existing.exists() && !existing.isDir()) {
        // Renaming over a device or a pipe would replace it with a plain file.
        if (!existing.isFile())
            return kNotRegular;
        // The rename would also get past a read-only file; opening it for
        // writing, without emptying it, asks the system whether writing is
        // allowed.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
            return probe.errorString();
        probe.close();
        permissions = modeOf(path);
    }

    // Unbuffered: a failure must show in write() itself. Data left in the
    // buffer is flushed inside commit(), which still renames the truncated
    // file over the target when that flush fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A short write is followed by one that fails and says why.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        done += written;
    }
    if (!file.commit())
        return file.errorString();
    // The temporary file is always writable by its owner; put back what the
    // replaced file had.
    if (permissions && modeOf(path) != *permissions)
        QFile::setPermissions(path, *permissions);
    return std::nullopt;
}

FileContents readWholeFile(const QString& path)
{
    FileContents contents;
    if (auto problem = lengthProblem(path)) {
        contents.failure = problem;
        return contents;
    }
    // A pipe would wait for a writer and a device might never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        contents.failure = kNotRegular;
        return contents;
    }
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
