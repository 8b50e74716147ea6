// Measures the page's text store alone, without any view: building it over a
// page, a typed key, a line looked up, a snapshot taken and read whole, at
// growing sizes of short lines and of one long line. Prints a Markdown table.
//
//     mh_store_bench [MEGABYTES...]
#include "editor/text_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace
{

volatile qint64 g_sink = 0;

QString shortLines(qint64 units)
{
    QString text;
    text.reserve(units + 64);
    for (int i = 0; text.size() < units; ++i)
        text += QStringLiteral("<P>行 %1 of a page of short lines.</P>\r\n").arg(i);
    text.truncate(units);
    return text;
}

QString oneLine(qint64 units)
{
    QString text;
    text.reserve(units + 64);
    while (text.size() < units)
        text += QStringLiteral("<SPAN CLASS=\"x\">語</SPAN>");
    text.truncate(units);
    return text;
}

// Microseconds per call of `work`, over `repeats` calls.
template <typename Work> double microsecondsPer(int repeats, Work work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        work(i);
    return timer.nsecsElapsed() / 1000.0 / repeats;
}

void measure(const char* shape, qint64 megabytes, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    mh::store::TextStore store(mh::store::sourceFromText(text));
    const double buildMs = timer.nsecsElapsed() / 1e6;

    const mh::store::Position middle = store.length() / 2;
    const double keyMiddle =
        microsecondsPer(1000, [&](int i) { store.insert(middle + i, QStringLiteral("k")); });
    const double keyEnd =
        microsecondsPer(1000, [&](int) { store.insert(store.length(), QStringLiteral("k")); });
    const double backspace =
        microsecondsPer(1000, [&](int) { store.remove(store.length() - 1, 1); });
    const std::int64_t lines = store.lineCount();
    const double lineLookup = microsecondsPer(10000, [&](int i) {
        const mh::store::Snapshot snapshot = store.snapshot();
        g_sink = g_sink + snapshot.lineStart((i * 7919) % lines);
    });
    const double snapshotUs =
        microsecondsPer(10000, [&](int) { g_sink = g_sink + store.snapshot().length(); });
    timer.restart();
    g_sink = g_sink + store.snapshot().text().size();
    const double readMs = timer.nsecsElapsed() / 1e6;

    std::printf("| %s | %lld MB | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n", shape,
                static_cast<long long>(megabytes), buildMs, keyMiddle, keyEnd, backspace,
                lineLookup, snapshotUs, readMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    for (const QString& argument : app.arguments().mid(1))
        sizes.append(argument.toLongLong());
    if (sizes.isEmpty())
        sizes = {0, 5, 50};
    std::printf("| page | size | build (ms) | key, middle (µs) | key, end (µs) | backspace (µs) "
                "| line lookup (µs) | snapshot (µs) | read whole (ms) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const qint64 megabytes : sizes) {
        // 0 stands for a page of 1 KB; sizes are in UTF-16 units of text.
        const qint64 units = megabytes == 0 ? 1024 : megabytes * 1024 * 1024;
        const qint64 shown = megabytes;
        measure("short lines", shown, shortLines(units));
        measure("one line", shown, oneLine(units));
    }
    return 0;
}
