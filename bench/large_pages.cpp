#include "large_pages.h"

#include "bench_options.h"
#include "event_stall.h"
#include "find_bench.h"
#include "page_find.h"
#include "peak_memory.h"
#include "platform_floor.h"
#include "sample_page.h"
#include "stopwatch.h"

#include "app/command_table.h"
#include "app/main_window.h"
#include "app/page_recovery.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "recovery/journal.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace bench
{

namespace
{
constexpr int kKeySamples = 15;
constexpr int kFewKeySamples = 3;

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Wall and CPU time of work, pending events (painting, deferred layout)
// included.
std::pair<double, double> timed(const std::function<void()>& work)
{
    settle();
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return {double(timer.nsecsElapsed()) / 1e6, cpuMs() - cpuBefore};
}

double medianOf(int samples, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < samples; ++i)
        times.push_back(timed(work).first);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void sendKey(QWidget* target, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Where the keys below are typed, on whichever edit: the caret put in the
// middle of the page or at its top, and how many samples to take.
struct KeyPlace {
    std::function<void()> caretToMiddle;
    std::function<void()> caretToTop;
    int samples = kKeySamples;
};

// The editor's caret, put through the page interface. Its editing area
// never lays a long line out whole, so every page gets all the samples.
KeyPlace editorPlace(mh::Document& document)
{
    return {[&document] { document.setCaret(document.page().length() / 2); },
            [&document] { document.setCaret(0); }, kKeySamples};
}

// The bare edit's own cursor. A page of a few long lines costs it seconds a
// key, as it lays lines out whole; a few samples tell as much.
KeyPlace floorPlace(QPlainTextEdit& edit)
{
    return {[&edit] {
                QTextCursor middle(edit.document());
                middle.setPosition(edit.document()->characterCount() / 2);
                edit.setTextCursor(middle);
            },
            [&edit] { edit.setTextCursor(QTextCursor(edit.document())); },
            edit.document()->blockCount() < 100 ? kFewKeySamples : kKeySamples};
}

// Keys and caret moves mid-page, on whichever edit.
void measureKeys(QWidget& edit, const KeyPlace& place, LargeRun& run)
{
    edit.setFocus();
    place.caretToMiddle();
    settle();
    const int samples = place.samples;
    run.keyMs = medianOf(samples, [&edit] { sendKey(&edit, Qt::Key_A, QStringLiteral("a")); });
    bool down = false;
    run.moveMs = medianOf(samples, [&edit, &down] {
        down = !down;
        sendKey(&edit, down ? Qt::Key_Down : Qt::Key_Up, QString());
    });
    down = false;
    run.screenMs = medianOf(samples, [&edit, &down] {
        down = !down;
        sendKey(&edit, down ? Qt::Key_PageDown : Qt::Key_PageUp, QString());
    });

    // A comment opened at the top changes how every later line reads; it
    // is taken out again, untimed, between samples.
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        place.caretToTop();
        times.push_back(timed([&edit] {
                            for (const char* key : {"<", "!", "-", "-"})
                                sendKey(&edit, Qt::Key_unknown, QString::fromLatin1(key));
                        }).first);
        for (int k = 0; k < 4; ++k)
            sendKey(&edit, Qt::Key_Backspace, QString());
        settle();
    }
    std::sort(times.begin(), times.end());
    run.commentMs = times[times.size() / 2];
}

// The tag pair at a start tag in the middle of the page, the way the
// editing area finds it when the caret stops there.
void measurePartner(mh::FreeSpace& edit, mh::Document& document, LargeRun& run)
{
    const mh::store::Snapshot page = document.page();
    const mh::store::Position tag = findInPage(page, QStringLiteral("<P>"), page.length() / 2);
    if (tag < 0)
        return;
    document.setCaret(tag + 1);
    settle();
    run.partnerMs = medianOf(kKeySamples, [&edit] {
        if (!edit.tagPairAtCaret().hasPartner())
            std::fprintf(stderr, "no partner found\n");
    });
}

void print(const LargeRun& run)
{
    std::printf("%.3f %.3f %.4f %.4f %.3f %.3f %lld %.4f %.4f %.4f %.3f %.3f %.3f\n", run.openMs,
                run.openCpuMs, run.keyMs, run.moveMs, run.saveMs, run.saveCpuMs,
                run.peakKb >= 0 ? run.peakKb : peakResidentKb(), run.commentMs, run.screenMs,
                run.partnerMs, run.openStallMs, run.saveStallMs, run.findStallMs);
    std::fflush(stdout);
}

LargeRun parse(const QByteArray& line)
{
    const QList<QByteArray> f = line.trimmed().split(' ');
    LargeRun run;
    if (f.size() != 13)
        return run;
    run.openMs = f[0].toDouble();
    run.openCpuMs = f[1].toDouble();
    run.keyMs = f[2].toDouble();
    run.moveMs = f[3].toDouble();
    run.saveMs = f[4].toDouble();
    run.saveCpuMs = f[5].toDouble();
    run.peakKb = f[6].toLongLong();
    run.commentMs = f[7].toDouble();
    run.screenMs = f[8].toDouble();
    run.partnerMs = f[9].toDouble();
    run.openStallMs = f[10].toDouble();
    run.saveStallMs = f[11].toDouble();
    run.findStallMs = f[12].toDouble();
    return run;
}

LargeRun runSeparately(bool editor, const QString& path, PageEncoding encoding)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {QStringLiteral("--large-run"),
                             editor ? QStringLiteral("editor") : QStringLiteral("floor"), path};
    if (encoding == PageEncoding::Utf8)
        arguments << QStringLiteral("--utf8");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForFinished(-1);
    dropLeftJournals();
    if (!finished || child.exitCode() != 0)
        return {};
    return parse(child.readAllStandardOutput());
}

QString duration(double ms)
{
    if (ms < 0)
        return QStringLiteral("–");
    if (ms < 1)
        return QStringLiteral("%1 µs").arg(ms * 1000, 0, 'f', 1);
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 2 : 1);
    return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
}

QString ratio(double a, double b)
{
    return a > 0 && b > 0 ? QStringLiteral("%1×").arg(a / b, 0, 'f', 2) : QStringLiteral("–");
}

QString megabytes(qint64 kb)
{
    return kb < 0 ? QStringLiteral("–") : QStringLiteral("%1 MB").arg(double(kb) / 1024, 0, 'f', 0);
}
} // namespace

int reportLargeRun(bool editor, const QString& path, PageEncoding encoding)
{
    using namespace mh::toolkit;
    LargeRun run;
    const QString saved = path + QStringLiteral(".saved.htm");
    if (editor) {
        setFileDialogResponder(
            [&path](const FileRequest&, FileDialogKind) { return std::optional<QString>(path); });
        setMessageBoxResponder([](const QString&, int, const QString&) { return int(IDOK); });
        auto window = std::make_unique<mh::main>();
        window->show();
        settle();
        mh::Document& document = window->document();
        std::tie(run.openMs, run.openCpuMs) = timed([&] {
            run.openStallMs = longestStallMs([&] { window->FileOpen(); },
                                             [&document] { return !document.isLoading(); });
        });
        if (window->freeSpace()->textLength() == 0)
            return 1;
        window->setTag(saved);
        std::tie(run.saveMs, run.saveCpuMs) = timed([&] {
            run.saveStallMs = longestStallMs(
                [&] { window->runCommand(mh::Command::Save, mh::Trigger::MenuItem); },
                [] { return true; });
        });
        // The page's first edit has the journal write its base (the file
        // read back and a copy of the page) on a worker; it is let finish
        // first, as it has long before anyone types on.
        sendKey(window->freeSpace(), Qt::Key_A, QStringLiteral("a"));
        if (mh::recovery::Journal* journal = window->recovery().journal())
            journal->writeNow();
        measureKeys(*window->freeSpace(), editorPlace(document), run);
        measurePartner(*window->freeSpace(), document, run);
        // Last, with the peak taken before: the copies of the search do not count.
        run.peakKb = peakResidentKb();
        run.findStallMs = hostileFindStallMs(*window);
        print(run);
        QFile::remove(saved);
        // Leave at once: closing would ask about the page, and freeing it
        // costs time that measures nothing.
        std::_Exit(0);
    }
    QPlainTextEdit edit;
    edit.resize(500, 250);
    setUpLikeTheEditingArea(edit);
    edit.show();
    settle();
    std::tie(run.openMs, run.openCpuMs) = timed([&] {
        run.openStallMs =
            longestStallMs([&] { floorOpen(edit, path, encoding); }, [] { return true; });
    });
    if (edit.document()->isEmpty())
        return 1;
    std::tie(run.saveMs, run.saveCpuMs) = timed([&] {
        run.saveStallMs =
            longestStallMs([&] { floorSave(edit, saved, encoding); }, [] { return true; });
    });
    measureKeys(edit, floorPlace(edit), run);
    print(run);
    QFile::remove(saved);
    std::_Exit(0);
}

namespace
{
constexpr qint64 kFloorOneLineLimit = 5 * 1024 * 1024;
} // namespace

bool writeLargePage(const QString& path, qint64 bytes, bool oneLine, PageEncoding encoding)
{
    QString page = samplePage(bytes, encoding);
    // A minified page: the same text with no line break but the last.
    if (oneLine)
        page.remove(QStringLiteral("\r\n"));
    const QByteArray encoded =
        (encoding == PageEncoding::Utf8 ? page.toUtf8() : encodeCodePage(page)) + "\r\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(encoded) == encoded.size();
}

QList<LargeResult> measureLargePages(const QList<qint64>& sizes, const QString& folder,
                                     bool oneLine, PageEncoding encoding)
{
    QList<LargeResult> results;
    for (const qint64 bytes : sizes) {
        const QString path = folder + QStringLiteral("/large-%1.htm").arg(bytes);
        std::fprintf(stderr, "%s: writing the page\n", qPrintable(sizeName(bytes)));
        if (!writeLargePage(path, bytes, oneLine, encoding))
            return results;
        std::fprintf(stderr, "%s: one run each\n", qPrintable(sizeName(bytes)));
        LargeResult result;
        result.bytes = bytes;
        // A bare text edit lays a line out whole for every key: on a line of
        // more than a few megabytes it does not finish in reasonable time.
        if (!oneLine || bytes <= kFloorOneLineLimit)
            result.floor = runSeparately(false, path, encoding);
        result.editor = runSeparately(true, path, encoding);
        results << result;
        QFile::remove(path);
    }
    return results;
}

QString largeReport(const QList<LargeResult>& results, bool oneLine, PageEncoding encoding)
{
    if (results.isEmpty())
        return {};
    const auto pageName = [oneLine, encoding](qint64 bytes) {
        QString name = sizeName(bytes);
        if (oneLine)
            name += QStringLiteral(", one line");
        if (encoding == PageEncoding::Utf8)
            name += QStringLiteral(", UTF-8");
        return name;
    };
    QString out = QStringLiteral(
        "| Page | Open | Open CPU | Floor open CPU | Save | Save CPU | Floor save CPU | Key | "
        "Key / smallest | Caret down | `<!--` at the top | / smallest | Screen | Floor screen | "
        "Tag pair | Peak memory | Floor peak |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    const LargeRun& smallest = results.front().editor;
    for (const LargeResult& r : results) {
        const LargeRun& e = r.editor;
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | ")
                   .arg(pageName(r.bytes), duration(e.openMs), duration(e.openCpuMs),
                        duration(r.floor.openCpuMs), duration(e.saveMs), duration(e.saveCpuMs),
                        duration(r.floor.saveCpuMs), duration(e.keyMs),
                        ratio(e.keyMs, smallest.keyMs), duration(e.moveMs)) +
               QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                   .arg(duration(e.commentMs), ratio(e.commentMs, smallest.commentMs),
                        duration(e.screenMs), duration(r.floor.screenMs), duration(e.partnerMs),
                        megabytes(e.peakKb), megabytes(r.floor.peakKb));
    }
    out += QStringLiteral(
        "\nThe longest the window's thread went without serving events (a 10 ms timer's "
        "largest gap) during the open and the save; the floor does each in one call. The "
        "longest stall, hostile patterns: patterns that backtrack without end or match only "
        "empty strings typed, found with F3, counted, replaced all and cancelled with Escape "
        "(goal: 100 ms):\n\n"
        "| Page | Open stall | Floor open stall | Save stall | Floor save stall | "
        "Longest stall, hostile patterns |\n"
        "|---|---|---|---|---|---|\n");
    for (const LargeResult& r : results)
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                   .arg(pageName(r.bytes), duration(r.editor.openStallMs),
                        duration(r.floor.openStallMs), duration(r.editor.saveStallMs),
                        duration(r.floor.saveStallMs), duration(r.editor.findStallMs));
    return out;
}

} // namespace bench
