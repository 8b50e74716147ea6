#include "files/file_io.h"

#include "files/atomic_replace.h"
#include "files/in_place_write.h"
#include "files/posix_io.h"
#include "files/system_reasons.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// The file a symbolic link leads to, so the link is kept and its target
// rewritten.
QByteArray resolved(const QByteArray& path)
{
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return path;
    const QByteArray result(real);
    std::free(real);
    return result;
}
} // namespace

std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes, FileStamp* written)
{
    if (auto problem = lengthProblem(path))
        return problem;
    QByteArray target = QFile::encodeName(path);
    struct stat old {
    };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return systemReason(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return systemReason(EISDIR);
        // Renaming over a device or a pipe would replace it with a plain file.
        if (!S_ISREG(old.st_mode))
            return kNotRegular;
        target = resolved(target);
        // The rename would also get past a read-only file; opening it for
        // writing, without emptying it, asks the system whether writing is
        // allowed.
        posix::Fd probe(::open(target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
        if (!probe.valid())
            return systemReason(errno);
    }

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

FileContents readWholeFile(const QString& path)
{
    FileContents contents;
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
    contents.stamp = stampOf(fd.get());
    if (const int error = posix::readToEnd(fd.get(), contents.bytes))
        contents.failure = systemReason(error);
    return contents;
}

} // namespace mh
