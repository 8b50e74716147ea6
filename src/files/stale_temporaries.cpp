#include "files/stale_temporaries.h"

#include "files/posix_io.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh
{

namespace
{
// Hidden, and short, so a target name of NAME_MAX bytes still gets one.
constexpr char kPrefix[] = ".markhollow-";
constexpr char kSuffix[] = ".tmp";
constexpr int kRandomLetters = 8;
constexpr qsizetype kPrefixLength = sizeof kPrefix - 1;
constexpr qsizetype kSuffixLength = sizeof kSuffix - 1;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z');
}

QByteArray contentsOf(const QByteArray& path)
{
    QByteArray bytes;
    posix::Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || posix::readToEnd(fd.get(), bytes) != 0)
        return {};
    return bytes;
}

// When the system started, in seconds since the epoch; 0 when unknown.
qint64 bootTime()
{
    static const qint64 boot = [] {
        const QByteArray stat = contentsOf("/proc/stat");
        const qsizetype at = stat.indexOf("\nbtime ");
        if (at < 0)
            return qint64(0);
        const qsizetype end = stat.indexOf('\n', at + 1);
        bool ok = false;
        const qint64 seconds =
            stat.mid(at + 7, end < 0 ? -1 : end - at - 7).trimmed().toLongLong(&ok);
        return ok ? seconds : qint64(0);
    }();
    return boot;
}

struct ProcessState {
    bool known = false;
    bool finished = false; // a zombie: gone but not yet reaped
    qint64 started = 0;    // seconds since the epoch
};

ProcessState processState(pid_t pid)
{
    ProcessState state;
    const QByteArray stat = contentsOf("/proc/" + QByteArray::number(pid) + "/stat");
    // The command name in parentheses may hold spaces and parentheses.
    const qsizetype close = stat.lastIndexOf(')');
    const qint64 boot = bootTime();
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (close < 0 || boot <= 0 || ticks <= 0)
        return state;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // The state comes first, the start time (in ticks since boot) twentieth.
    if (fields.size() < 20 || fields.at(0).isEmpty())
        return state;
    bool ok = false;
    const qint64 startTicks = fields.at(19).toLongLong(&ok);
    if (!ok)
        return state;
    state.known = true;
    state.finished = fields.at(0) == "Z" || fields.at(0) == "X";
    state.started = boot + startTicks / ticks;
    return state;
}
} // namespace

QByteArray temporaryPath(const QByteArray& folder)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = folder + '/' + kPrefix + QByteArray::number(qint64(::getpid())) + '-';
    for (int i = 0; i < kRandomLetters; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name + kSuffix;
}

bool isTemporaryName(const QByteArray& name, pid_t* writer)
{
    if (!name.startsWith(kPrefix) || !name.endsWith(kSuffix))
        return false;
    const QByteArray middle = name.mid(kPrefixLength, name.size() - kPrefixLength - kSuffixLength);
    const qsizetype dash = middle.indexOf('-');
    if (dash < 1 || dash > 10 || middle.size() - dash - 1 != kRandomLetters)
        return false;
    for (qsizetype i = 0; i < dash; ++i) {
        if (!isDigit(middle.at(i)))
            return false;
    }
    for (qsizetype i = dash + 1; i < middle.size(); ++i) {
        if (!isLetterOrDigit(middle.at(i)))
            return false;
    }
    bool ok = false;
    const qint64 pid = middle.left(dash).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()))
        return false;
    if (writer)
        *writer = pid_t(pid);
    return true;
}

bool writerMayStillWrite(pid_t writer, time_t lastWritten)
{
    if (writer <= 0)
        return false;
    if (::kill(writer, 0) != 0 && errno == ESRCH)
        return false;
    const ProcessState state = processState(writer);
    // Without the system's word, a live id is taken to be the writer.
    if (!state.known)
        return true;
    if (state.finished)
        return false;
    // A couple of seconds' grace: the boot time and the file times are
    // counted by different clocks, each to the second.
    return state.started <= qint64(lastWritten) + 2;
}

int removeStaleTemporaries(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    const int folderFd = ::dirfd(dir);
    const uid_t user = ::geteuid();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        pid_t writer = 0;
        if (!isTemporaryName(name, &writer))
            continue;
        struct stat info {
        };
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != user)
            continue;
        if (writerMayStillWrite(writer, info.st_mtime))
            continue;
        if (::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace mh
