#include "files/file_io.h"

#include "files/atomic_replace.h"
#include "files/in_place_write.h"
#include "files/posix_io.h"
#include "files/stale_temporaries.h"
#include "files/system_reasons.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A page saved through a symbolic link to a file that is gone is written
// where the link leads, so the link is kept; a folder missing there is told
// as such, since the link's own folder is there.
std::optional<QString> missingLinkFolder(const QByteArray& target)
{
    struct stat info {
    };
    if (::stat(posix::folderOf(target).constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::nullopt;
    return QStringLiteral("リンク先「%1」のフォルダがありません。").arg(QFile::decodeName(target));
}
} // namespace

std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes, FileStamp* written)
{
    if (auto problem = lengthProblem(path))
        return problem;
    const QByteArray named = QFile::encodeName(path);
    // The new file is renamed over the link's end, never over the link.
    const posix::LinkEnd end = posix::followLinks(named);
    if (end.error)
        return systemReason(end.error);
    const QByteArray& target = end.path;
    struct stat old {
    };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return systemReason(errno);
    if (!exists && target != named) {
        if (auto missing = missingLinkFolder(target))
            return missing;
    }
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return systemReason(EISDIR);
        // Renaming over a device or a pipe would replace it with a plain file.
        if (!S_ISREG(old.st_mode))
            return kNotRegular;
        // The rename would also get past a read-only file; opening it for
        // writing, without emptying it, asks the system whether writing is
        // allowed.
        posix::Fd probe(::open(target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
        if (!probe.valid())
            return systemReason(errno);
    }

    // Saves killed part way left their temporaries where this one goes.
    removeStaleTemporaries(posix::folderOf(target));

    FileStamp stamp;
    // A new file would split a hard link from its other names.
    if (!exists || old.st_nlink <= 1) {
        const ReplaceOutcome outcome = replaceAtomically(target, bytes, exists ? &old : nullptr);
        if (outcome.kind == ReplaceOutcome::Failed)
            return outcome.reason;
        stamp = outcome.written;
        if (outcome.kind == ReplaceOutcome::Written) {
            if (written)
                *written = stamp;
            return std::nullopt;
        }
    }
    if (auto failure = writeInPlace(target, bytes, stamp))
        return failure;
    if (written)
        *written = stamp;
    return std::nullopt;
}

namespace
{
// The file's bytes, or why not; the stamp too when asked.
FileContents readBytes(const QString& path, bool stamp, QByteArray reuse = {})
{
    FileContents contents;
    contents.bytes = std::move(reuse);
    if (auto problem = lengthProblem(path)) {
        contents.failure = problem;
        return contents;
    }
    const QByteArray name = QFile::encodeName(path);
    // A pipe would wait for a writer and a device might never end.
    struct stat info {
    };
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        contents.failure = kNotRegular;
        return contents;
    }
    posix::Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        contents.failure = systemReason(errno);
        return contents;
    }
    if (stamp)
        contents.stamp = stampOf(fd.get());
    if (const int error = posix::readToEnd(fd.get(), contents.bytes))
        contents.failure = systemReason(error);
    return contents;
}
} // namespace

FileContents readFileBytes(const QString& path, QByteArray reuse)
{
    return readBytes(path, false, std::move(reuse));
}

FileContents readWholeFile(const QString& path)
{
    FileContents contents = readBytes(path, true);
    if (contents.failure)
        return contents;
    const QByteArray name = QFile::encodeName(path);
    // Saves killed part way, in this run or an earlier one, left their
    // temporaries beside the file and perhaps in the backup folder.
    const posix::LinkEnd end = posix::followLinks(name);
    if (!end.error)
        removeStaleTemporaries(posix::folderOf(end.path));
    removeStaleTemporaries(QFile::encodeName(backupFolder()));
    return contents;
}

} // namespace mh
