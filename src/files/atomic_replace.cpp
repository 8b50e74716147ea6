#include "files/atomic_replace.h"

#include "files/extended_attributes.h"
#include "files/posix_io.h"
#include "files/stale_temporaries.h"
#include "files/system_reasons.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh
{

namespace
{
ReplaceOutcome failed(int errorCode)
{
    ReplaceOutcome outcome;
    outcome.reason = systemReason(errorCode);
    return outcome;
}

// Gives the new file what the old one had. False when the owner or an
// attribute cannot be given; errno set when the mode cannot.
bool takeOver(int fd, const QByteArray& oldPath, const struct stat& old, int& modeError)
{
    struct stat fresh {
    };
    if (::fstat(fd, &fresh) != 0)
        return false;
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (!copyExtendedAttributes(oldPath, fd))
        return false;
    // Last: a change of owner clears setuid and setgid.
    modeError = ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
    return true;
}
} // namespace

ReplaceOutcome replaceAtomically(const QByteArray& target, const QByteArray& bytes,
                                 const struct stat* old)
{
    const QByteArray folder = posix::folderOf(target);
    QByteArray temporary;
    posix::Fd fd;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporary = temporaryPath(folder);
        // A new page gets the usual mode less the umask; a replacement starts
        // private and takes the old file's mode at the end.
        fd.reset(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        old ? 0600 : 0666));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid()) {
        const int error = errno;
        // A folder we may not write to, holding a file we may write to.
        if (old && (error == EACCES || error == EPERM)) {
            ReplaceOutcome outcome;
            outcome.kind = ReplaceOutcome::CannotKeep;
            return outcome;
        }
        return failed(error);
    }

    const auto abandon = [&](int error) {
        fd.close();
        ::unlink(temporary.constData());
        return failed(error);
    };
    if (const int error = posix::writeAllAt(fd.get(), bytes, 0))
        return abandon(error);
    if (::fsync(fd.get()) != 0)
        return abandon(errno);
    if (old) {
        int modeError = 0;
        if (!takeOver(fd.get(), target, *old, modeError)) {
            ReplaceOutcome outcome = abandon(0);
            outcome.kind = ReplaceOutcome::CannotKeep;
            outcome.reason.clear();
            return outcome;
        }
        if (modeError)
            return abandon(modeError);
    }
    if (const int error = fd.close()) {
        ::unlink(temporary.constData());
        return failed(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failed(error);
    }
    posix::syncFolder(folder);
    ReplaceOutcome outcome;
    outcome.kind = ReplaceOutcome::Written;
    outcome.written = stampOf(QFile::decodeName(target));
    return outcome;
}

} // namespace mh
