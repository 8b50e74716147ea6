#include "files/in_place_write.h"

#include "files/posix_io.h"
#include "files/stale_temporaries.h"
#include "files/system_reasons.h"
#include "toolkit/user_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh
{

namespace
{
// Makes each missing folder of path, private to the user; 0 or errno.
int makePrivateFolder(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            break;
    }
    return ::chmod(path.constData(), 0700) == 0 ? 0 : errno;
}

// A name that says which file the copy is of and when it was made, short
// enough for any target name.
QString backupName(const QByteArray& target)
{
    QString base = QFileInfo(QFile::decodeName(target)).fileName();
    while (QFile::encodeName(base).size() > 120)
        base.chop(1);
    return QStringLiteral("%1.%2-%3")
        .arg(base, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
        .arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

struct Backup {
    QByteArray path;
    int error = 0;
};

// Writes the copy under a temporary name and gives it its own name only once
// it is complete, so a copy cut short by a kill is recognised as such and
// removed later, while a complete one stays until the write it guards is done.
Backup makeBackup(const QByteArray& target, const QByteArray& oldBytes)
{
    Backup backup;
    const QByteArray folder = QFile::encodeName(backupFolder());
    if ((backup.error = makePrivateFolder(folder)))
        return backup;
    removeStaleTemporaries(folder);
    QByteArray temporary;
    posix::Fd fd;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporary = temporaryPath(folder);
        fd.reset(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid()) {
        backup.error = errno;
        return backup;
    }
    backup.error = posix::writeAllAt(fd.get(), oldBytes, 0);
    if (!backup.error && ::fsync(fd.get()) != 0)
        backup.error = errno;
    if (!backup.error)
        backup.error = fd.close();
    // The folder is the user's own, so a name seen free stays free.
    if (!backup.error) {
        struct stat taken {
        };
        do
            backup.path = folder + '/' + QFile::encodeName(backupName(target));
        while (::lstat(backup.path.constData(), &taken) == 0);
        if (::rename(temporary.constData(), backup.path.constData()) != 0)
            backup.error = errno;
    }
    if (backup.error) {
        fd.close();
        ::unlink(temporary.constData());
        return backup;
    }
    posix::syncFolder(folder);
    return backup;
}

// Writes bytes as the whole of the file; 0 or errno.
int overwrite(int fd, const QByteArray& bytes)
{
    if (const int error = posix::writeAllAt(fd, bytes, 0))
        return error;
    if (::ftruncate(fd, off_t(bytes.size())) != 0)
        return errno;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}
} // namespace

QString backupFolder()
{
    return toolkit::stateFolder(QStringLiteral("backup"));
}

std::optional<QString> writeInPlace(const QByteArray& target, const QByteArray& bytes,
                                    FileStamp& written)
{
    posix::Fd fd(::open(target.constData(), O_RDWR | O_CLOEXEC));
    if (!fd.valid())
        return systemReason(errno);
    QByteArray oldBytes;
    if (const int error = posix::readToEnd(fd.get(), oldBytes))
        return systemReason(error);

    const Backup backup = makeBackup(target, oldBytes);
    if (backup.error)
        return QStringLiteral("書き込む前に元の内容を「%1」に控えられませんでした。\r\n%2")
            .arg(backupFolder(), systemReason(backup.error));

    if (const int error = overwrite(fd.get(), bytes)) {
        // Put the old bytes back; they fitted before, so this normally works.
        if (overwrite(fd.get(), oldBytes) != 0)
            return QStringLiteral(
                       "%1\r\n書き込みが途中で止まりました。元の内容は「%2」に残してあります。")
                .arg(systemReason(error), QFile::decodeName(backup.path));
        ::unlink(backup.path.constData());
        return systemReason(error);
    }
    written = stampOf(fd.get());
    if (const int error = fd.close()) {
        return QStringLiteral("%1\r\n書き込みが正しく終わったか分かりません。元の内容は「%"
                              "2」に残してあります。")
            .arg(systemReason(error), QFile::decodeName(backup.path));
    }
    ::unlink(backup.path.constData());
    return std::nullopt;
}

} // namespace mh
