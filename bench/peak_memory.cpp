/*
 * Measures how much memory this process has reached at most, and runs that measure in a fresh
 * child of this program. peakInSeparateProcess starts the program with "--peak", the opener and
 * the path, waits without limit, removes the journals the child left, then reads two numbers from
 * the child's output. reportPeakAfterOpening is the child's side: it takes the peak once the
 * window is shown, opens the page, prints both peaks and leaves at once. When either side fails,
 * the result keeps its -1 figures.
 */
#include "peak_memory.h"

#include "event_stall.h"
#include "platform_floor.h"
#include "stopwatch.h"

#include "app/main_window.h"
#include "editor/free_space.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/user_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>

#include <cstdio>
#include <memory>

namespace bench
{

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The file is small; read it whole (its size reads as 0).
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // A line such as "VmHWM:   123456 kB" yields 123456: mid(6) drops the label, trimming
        // leaves "123456 kB", and the first field after splitting on spaces is the number.
        if (line.startsWith("VmHWM:")) {
            bool ok = false;
            const qint64 kb = line.mid(6).trimmed().split(' ').first().toLongLong(&ok);
            return ok ? kb : -1;
        }
    }
    return -1;
}

void dropLeftJournals()
{
    QDir(mh::toolkit::stateFolder(QStringLiteral("recovery"))).removeRecursively();
}

PeakMemory peakInSeparateProcess(Opener opener, const QString& path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"),
                 opener == Opener::Editor ? QStringLiteral("editor") : QStringLiteral("floor"),
                 path});
    PeakMemory peak;
    const bool finished = child.waitForFinished(-1);
    // The journals are removed whether the child succeeded or not, as they are left either way.
    dropLeftJournals();
    if (!finished || child.exitCode() != 0)
        return peak;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    // Any output other than exactly two fields leaves both figures at -1.
    if (figures.size() == 2) {
        peak.idleKb = figures[0].toLongLong();
        peak.openedKb = figures[1].toLongLong();
    }
    return peak;
}

int reportPeakAfterOpening(Opener opener, const QString& path)
{
    qint64 idle = -1;
    if (opener == Opener::Editor) {
        mh::toolkit::setFileDialogResponder(
            [&path](const mh::toolkit::FileRequest&, mh::toolkit::FileDialogKind) {
                return std::optional<QString>(path);
            });
        auto window = std::make_unique<mh::main>();
        window->show();
        settle();
        // The high-water mark never falls, so the later figure is at least this one, and the gap
        // between the two is what opening and painting added.
        idle = peakResidentKb();
        openAndWait(*window);
        settle();
        if (window->freeSpace()->textLength() == 0)
            return 1;
        std::printf("%lld %lld\n", idle, peakResidentKb());
        // Leave at once: closing would ask about the page, and freeing it
        // costs time that measures nothing.
        std::fflush(stdout);
        // _Exit runs no destructors or exit handlers, which is why stdout is flushed just before
        // it.
        std::_Exit(0);
    }
    QPlainTextEdit edit;
    // About the size of the editing area in the window's first size.
    edit.resize(500, 250);
    setUpLikeTheEditingArea(edit);
    edit.show();
    settle();
    idle = peakResidentKb();
    floorOpen(edit, path);
    settle();
    if (edit.document()->isEmpty())
        return 1;
    std::printf("%lld %lld\n", idle, peakResidentKb());
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace bench
