// Measures our own view over the page's store (PageView over a FileSource of
// the file's bytes), at 1 KB, at a gigabyte of short lines and at 50 MB in
// one line: opening (reading the bytes, indexing them, the first screen),
// a key, a caret move down, a page down, caret moves along a long line,
// scrolling through it with wrap on, a save of one typed key, and the
// process's peak memory. Prints a Markdown table.
//
//     mh_view_bench [--gigabytes N] [--one-line-megabytes N] [--folder DIR]
#include "editor/page_view.h"
#include "files/file_source.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>
#include <QtConcurrent>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

using mh::store::Position;

// Counts the paints of the viewport, to be sure each measured event drew.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets the window draw what the event changed, as it would before the next
// event: the dirty rows only.
void drawn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Writes a page of `bytes` bytes in chunks, so the generator holds little.
void writePage(const QString& path, qint64 bytes, bool oneLine)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    int i = 0;
    while (block.size() < (1 << 20)) {
        if (oneLine)
            block += QStringLiteral("<span class=\"x\">語</span> ").toUtf8();
        else
            block += QStringLiteral("<p>行 %1 of a page of short lines.</p>\n").arg(i++).toUtf8();
    }
    qint64 written = 0;
    while (written < bytes) {
        const qint64 n = std::min<qint64>(block.size(), bytes - written);
        // Never end inside a character: cut the last block at an ASCII byte.
        qint64 cut = n;
        while (cut > 0 && (uchar(block[cut - 1]) & 0x80))
            --cut;
        file.write(block.constData(), cut);
        written += cut;
        if (cut == 0)
            break;
    }
}

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct Opened {
    std::shared_ptr<mh::FileSource> source;
    // Shown from the file's beginning while the rest is read and indexed.
    double firstScreenMs = 0; // from the open to the beginning on screen
    double keyWhileLoadingMs = 0;
    double wholeMs = 0; // from the open to the whole page in the store
};

// Opens as the view is meant to: the beginning of the file indexed alone
// and shown, taking keys, while a worker reads and indexes the whole; the
// whole then takes the beginning's place with the keys typed meanwhile.
Opened openProgressively(const QString& path, mh::PageView& view)
{
    Opened opened;
    QElapsedTimer timer;
    timer.start();
    mh::PageFormat format;
    format.encoding = mh::TextEncoding::Utf8;
    const auto indexWhole = [path, format] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return mh::FileSource::index(file.readAll(), {}, format, decodeUtf8);
    };
    QFuture<std::shared_ptr<mh::FileSource>> whole = QtConcurrent::run(indexWhole);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray beginning = file.read(1 << 20);
    view.setSource(mh::FileSource::index(beginning, {}, format, decodeUtf8, nullptr, {}, 2));
    drawn();
    opened.firstScreenMs = timer.nsecsElapsed() / 1e6;
    QElapsedTimer key;
    key.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Less, Qt::NoModifier, QStringLiteral("<"));
    QApplication::sendEvent(&view, &press);
    drawn();
    opened.keyWhileLoadingMs = key.nsecsElapsed() / 1e6;
    QFutureWatcher<std::shared_ptr<mh::FileSource>> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(whole);
    if (!whole.isFinished())
        loop.exec();
    opened.source = whole.result();
    if (!view.extendSource(opened.source))
        qFatal("the whole page did not begin with its beginning");
    drawn();
    opened.wholeMs = timer.nsecsElapsed() / 1e6;
    // The key typed meanwhile is where it was typed.
    if (view.snapshot().text(0, 1) != QLatin1String("<") ||
        view.store().length() !=
            opened.source->chunks().back().start + opened.source->chunks().back().length + 1)
        qFatal("the key typed while loading was lost");
    return opened;
}

// Opens a small page in one step: the baseline the others are measured beside.
void open(const QString& path, mh::PageView& view)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    mh::PageFormat format;
    format.encoding = mh::TextEncoding::Utf8;
    view.setSource(mh::FileSource::index(file.readAll(), {}, format, decodeUtf8));
    drawn();
}

// Milliseconds per event, each followed by a paint, as the window would.
double perKey(mh::PageView& view, int repeats, int key, const QString& text = QString(),
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&view, &press);
        drawn();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Row {
    QString what;
    double small = 0;
    double large = 0;
};

void printRows(const char* title, const char* largeName, const std::vector<Row>& rows)
{
    std::printf("\n%s\n\n| | 1 KB | %s | ratio |\n|---|---|---|---|\n", title, largeName);
    for (const Row& row : rows)
        std::printf("| %s | %.3f ms | %.3f ms | %.2f× |\n", qPrintable(row.what), row.small,
                    row.large, row.small > 0 ? row.large / row.small : 0.0);
}

// The costs a user feels on a page, measured the same way at every size.
struct Costs {
    double key = 0, down = 0, pageDown = 0, left = 0, right = 0;
};

Costs measureCosts(mh::PageView& view, Position at)
{
    view.setSelection(at, at);
    drawn();
    Costs costs;
    costs.key = perKey(view, 200, Qt::Key_A, QStringLiteral("a"));
    costs.left = perKey(view, 100, Qt::Key_Left);
    costs.right = perKey(view, 100, Qt::Key_Right);
    costs.down = perKey(view, 100, Qt::Key_Down);
    costs.pageDown = perKey(view, 20, Qt::Key_PageDown);
    return costs;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double gigabytes = 1;
    double oneLineMegabytes = 50;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--gigabytes"))
            gigabytes = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--one-line-megabytes"))
            oneLineMegabytes = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
    }
    QTemporaryDir temporary(folder.isEmpty()
                                ? QDir::tempPath() + QStringLiteral("/mh-view-bench-XXXXXX")
                                : folder + QStringLiteral("/mh-view-bench-XXXXXX"));
    const QString small = temporary.filePath(QStringLiteral("small.html"));
    const QString large = temporary.filePath(QStringLiteral("large.html"));
    const QString line = temporary.filePath(QStringLiteral("line.html"));
    writePage(small, 1024, false);
    writePage(line, qint64(oneLineMegabytes * 1024 * 1024), true);

    mh::PageView view;
    view.resize(900, 700);
    view.show();
    for (int i = 0; i < 200 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    std::printf("Viewport %d×%d px, %s\n", view.viewport()->width(), view.viewport()->height(),
                qPrintable(view.font().family()));

    // 1 KB, then one line of 50 MB, wrap off and on.
    open(small, view);
    view.setWordWrap(false);
    const Costs smallCosts = measureCosts(view, view.store().length() / 2);
    view.setWordWrap(true);
    const Costs smallWrapped = measureCosts(view, view.store().length() / 2);

    view.setWordWrap(false);
    const qint64 beforeLine = peakResidentKb();
    const Opened lineOpened = openProgressively(line, view);
    QElapsedTimer timer;
    timer.start();
    view.setSelection(view.store().length(), view.store().length());
    drawn();
    const double lineEndMs = timer.nsecsElapsed() / 1e6;
    const Costs lineCosts = measureCosts(view, view.store().length());
    view.setWordWrap(true);
    timer.restart();
    view.setSelection(view.store().length(), view.store().length());
    drawn();
    const double lineEndWrappedMs = timer.nsecsElapsed() / 1e6;
    const Costs lineWrapped = measureCosts(view, view.store().length());
    // Scrolling through the line with wrap on, from its start: the longest
    // step of a thousand wheel steps.
    view.setSelection(0, 0);
    double longestScroll = 0;
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer step;
        step.start();
        QWheelEvent wheel(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        drawn();
        longestScroll = std::max(longestScroll, step.nsecsElapsed() / 1e6);
    }
    const qint64 afterLine = peakResidentKb();

    printRows("One line of 50 MB (wrap off)", "50 MB, one line",
              {{QStringLiteral("key at its end"), smallCosts.key, lineCosts.key},
               {QStringLiteral("caret left"), smallCosts.left, lineCosts.left},
               {QStringLiteral("caret right"), smallCosts.right, lineCosts.right}});
    printRows("One line of 50 MB (wrap on)", "50 MB, one line",
              {{QStringLiteral("key at its end"), smallWrapped.key, lineWrapped.key},
               {QStringLiteral("caret left"), smallWrapped.left, lineWrapped.left},
               {QStringLiteral("caret right"), smallWrapped.right, lineWrapped.right},
               {QStringLiteral("caret down (a row)"), smallWrapped.down, lineWrapped.down}});
    std::printf("\nOne line: first screen %.1f ms after the open, a key then %.2f ms, the whole "
                "page %.0f ms; Ctrl+End wrap off %.0f ms, wrap on %.0f ms; longest of 1000 wheel "
                "steps with wrap on %.2f ms; peak %lld MB (before %lld MB)\n",
                lineOpened.firstScreenMs, lineOpened.keyWhileLoadingMs, lineOpened.wholeMs,
                lineEndMs, lineEndWrappedMs, longestScroll, afterLine / 1024, beforeLine / 1024);

    if (gigabytes > 0) {
        // Written before it is measured; the page's own peak is what counts
        // above what the process had reached.
        writePage(large, qint64(gigabytes * 1024 * 1024 * 1024), false);
        // The same lines at 1 MB: a screen as full as the gigabyte's, so what
        // differs is the page's size alone.
        const QString medium = temporary.filePath(QStringLiteral("medium.html"));
        writePage(medium, 1024 * 1024, false);
        open(medium, view);
        view.setWordWrap(false);
        const Costs mediumCosts = measureCosts(view, view.store().length() / 2);
        view.setWordWrap(true);
        const Costs mediumWrapped = measureCosts(view, view.store().length() / 2);
        view.setWordWrap(false);
        view.setSource(mh::store::sourceFromText(QString()));
        const Opened largeOpened = openProgressively(large, view);
        const qint64 afterOpen = peakResidentKb();
        view.setWordWrap(false);
        const Costs largeCosts = measureCosts(view, view.store().length() / 2);
        view.setWordWrap(true);
        const Costs largeWrapped = measureCosts(view, view.store().length() / 2);
        // A save of one typed key: the untouched runs copied as the bytes.
        view.setSource(largeOpened.source);
        const Position at = view.store().length() / 3;
        view.setSelection(at, at);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(&view, &key);
        // Written to a file run by run, as a save does, and read back.
        const QString savedPath = temporary.filePath(QStringLiteral("saved.html"));
        timer.restart();
        bool exact = false;
        {
            QFile out(savedPath);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const bool written = mh::writePageBytes(
                view.snapshot(), *largeOpened.source,
                [](QStringView text) { return std::optional<QByteArray>(text.toUtf8()); },
                [&out](QByteArrayView run) {
                    return out.write(run.data(), run.size()) == run.size();
                });
            out.close();
            exact = written;
        }
        const double saveMs = timer.nsecsElapsed() / 1e6;
        if (exact) {
            // The original with one byte more where the key was typed.
            const QByteArray& original = largeOpened.source->bytes();
            QFile in(savedPath);
            in.open(QIODevice::ReadOnly);
            exact = in.size() == original.size() + 1;
            qsizetype at = 0;
            bool passedKey = false;
            while (exact && !in.atEnd()) {
                const QByteArray block = in.read(1 << 20);
                for (qsizetype i = 0; exact && i < block.size(); ++i, ++at) {
                    const qsizetype inOriginal = passedKey ? at - 1 : at;
                    if (!passedKey &&
                        (inOriginal >= original.size() || block[i] != original[inOriginal])) {
                        passedKey = block[i] == 'z';
                        exact = passedKey;
                        continue;
                    }
                    exact = block[i] == original[inOriginal];
                }
            }
            exact = exact && passedKey;
        }
        QFile::remove(savedPath);
        const qint64 afterSave = peakResidentKb();
        const auto table = [](const char* title, const Costs& small, const Costs& medium,
                              const Costs& large) {
            std::printf("\n%s\n\n| | 1 KB | 1 MB | 1 GB | 1 GB / 1 KB | 1 GB / 1 MB |\n"
                        "|---|---|---|---|---|---|\n",
                        title);
            const std::pair<const char*, double Costs::*> rows[] = {
                {"key", &Costs::key},
                {"caret down", &Costs::down},
                {"page down", &Costs::pageDown}};
            for (const auto& [what, cost] : rows)
                std::printf("| %s | %.3f ms | %.3f ms | %.3f ms | %.2f× | %.2f× |\n", what,
                            small.*cost, medium.*cost, large.*cost, large.*cost / small.*cost,
                            large.*cost / medium.*cost);
        };
        table("A gigabyte of short lines (wrap off)", smallCosts, mediumCosts, largeCosts);
        table("A gigabyte of short lines (wrap on)", smallWrapped, mediumWrapped, largeWrapped);
        const double fileMb = gigabytes * 1024;
        std::printf("\n1 GB: first screen %.1f ms after the open, a key then %.2f ms, the whole "
                    "page %.0f ms; lines %lld; peak after open %lld MB (%.2f× the file), after "
                    "the save %lld MB (%.2f×); save of one typed key %.0f ms, %s\n",
                    largeOpened.firstScreenMs, largeOpened.keyWhileLoadingMs, largeOpened.wholeMs,
                    static_cast<long long>(view.store().lineCount()), afterOpen / 1024,
                    afterOpen / 1024.0 / fileMb, afterSave / 1024, afterSave / 1024.0 / fileMb,
                    saveMs, exact ? "byte-exact" : "NOT byte-exact");
    }
    std::printf("\n(%d paints of the viewport)\n", counter.paints);
    return 0;
}
