// Measures the editor on generated pages of growing size, each figure beside
// the least the platform can do for the same work, and prints the tables.
#include "bench_options.h"
#include "check_bench.h"
#include "editor_bench.h"
#include "large_pages.h"
#include "peak_memory.h"
#include "platform_floor.h"
#include "report.h"
#include "sample_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

bench::Repeats repeatsFor(qint64 bytes)
{
    if (bytes <= 64 * 1024)
        return {30, 60, 50};
    if (bytes <= 2 * 1024 * 1024)
        return {10, 60, 50};
    if (bytes <= 16 * 1024 * 1024)
        return {5, 40, 50};
    return {3, 30, 50};
}

// Writes the sample page of that size as the editor writes pages: code page
// 932 and one CR LF at the end.
bool writeSamplePage(const QString& path, qint64 bytes)
{
    QFile file(path);
    const QByteArray encoded = bench::encodeCodePage(bench::samplePage(bytes)) + "\r\n";
    return file.open(QIODevice::WriteOnly) && file.write(encoded) == encoded.size();
}

// The offscreen platform warns about every window it cannot raise; only
// serious messages get through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void progress(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    // The benchmark needs no display; every run paints alike off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    const std::optional<bench::BenchOptions> options = bench::parseOptions(app.arguments());
    if (!options)
        return 2;
    if (options->peakFor)
        return bench::reportPeakAfterOpening(*options->peakFor, options->peakPage);
    if (options->largeRunFor)
        return bench::reportLargeRun(*options->largeRunFor == bench::Opener::Editor,
                                     options->peakPage, options->encoding);
    if (!options->writePagePath.isEmpty()) {
        const qint64 bytes = options->pageBytes.front();
        if (!bench::writeLargePage(options->writePagePath, bytes, options->oneLine,
                                   options->encoding)) {
            progress(QStringLiteral("mh_bench: cannot write %1").arg(options->writePagePath));
            return 2;
        }
        return 0;
    }

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        progress(QStringLiteral("mh_bench: no scratch folder"));
        return 2;
    }
    // The editor's settings and journals live in folders of this run, which
    // its child processes inherit: the user's settings would change what is
    // measured, and every open reads each journal left in the state folder
    // whole (the user's, or those of benchmark children, which leave without
    // closing their windows).
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    if (!options->largeBytes.isEmpty()) {
        QList<qint64> largeSizes = options->largeBytes;
        std::sort(largeSizes.begin(), largeSizes.end());
        const QString report =
            bench::largeReport(bench::measureLargePages(largeSizes, scratch.path(),
                                                        options->oneLine, options->encoding),
                               options->oneLine, options->encoding);
        std::printf("%s\n", report.toUtf8().constData());
        if (!options->markdownPath.isEmpty()) {
            QFile file(options->markdownPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
                file.write(report.toUtf8()) < 0)
                progress(QStringLiteral("mh_bench: cannot write %1").arg(options->markdownPath));
        }
        return 0;
    }
    QList<qint64> sizes = options->pageBytes;
    std::sort(sizes.begin(), sizes.end());
    if (options->checkOnly) {
        std::printf("%s\n", bench::checkReport(sizes).toUtf8().constData());
        return 0;
    }

    QElapsedTimer total;
    total.start();
    QList<bench::PageResult> results;
    {
        bench::EditorBench editor;
        for (const qint64 bytes : sizes) {
            const QString path = scratch.filePath(QStringLiteral("page-%1.htm").arg(bytes));
            progress(QStringLiteral("%1: writing the page").arg(bench::sizeName(bytes)));
            if (!writeSamplePage(path, bytes)) {
                progress(QStringLiteral("mh_bench: cannot write %1").arg(path));
                return 2;
            }
            bench::PageResult result;
            result.bytes = bytes;
            progress(QStringLiteral("%1: timing").arg(bench::sizeName(bytes)));
            result.figures = editor.measurePage(path, repeatsFor(bytes), bytes == sizes.back());
            progress(QStringLiteral("%1: peak memory").arg(bench::sizeName(bytes)));
            result.editorMemory = bench::peakInSeparateProcess(bench::Opener::Editor, path);
            result.floorMemory = bench::peakInSeparateProcess(bench::Opener::Floor, path);
            results << result;
            QFile::remove(path);
        }
    }

    const QString report = bench::markdownReport(results);
    std::printf("%s\n", report.toUtf8().constData());
    std::printf("%s (%.0f s in all)\n",
                bench::allGoalsHold(results) ? "Every goal holds." : "Some goals miss.",
                double(total.elapsed()) / 1000);
    if (!options->markdownPath.isEmpty()) {
        QFile file(options->markdownPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(report.toUtf8()) < 0)
            progress(QStringLiteral("mh_bench: cannot write %1").arg(options->markdownPath));
    }
    return 0;
}
