/*
 * Times the HTML check (F7) on the page in the window against tidy run alone on the same text, and
 * writes the results as a Markdown table. measureCheck alternates the two through
 * measureInterleaved and, while the check runs, measures how late a 5 ms timer fires to find the
 * longest time the window's thread was held; it also takes peak memory before and after and the
 * count of problems. checkReport loads each sample size into one window, measures it, then appends
 * the deep-nesting report.
 */
#include "check_bench.h"

#include "app/main_window.h"
#include "bench_options.h"
#include "check/html_checker.h"
#include "check/tidy_run.h"
#include "deep_nesting.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "peak_memory.h"
#include "sample_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace bench
{

namespace
{
constexpr int kTickMs = 5;

// Tidy's message callback: returning no drops each report, so the floor spends nothing on
// messages.
Bool TIDY_CALL dropMessage(TidyMessage)
{
    return no;
}

// The floor: tidy parsing and repairing the bytes as the check sets it up,
// every report dropped.
void tidyAlone(const QByteArray& utf8)
{
    mh::runTidy(utf8, dropMessage, nullptr);
}

QString megabytes(qint64 kb)
{
    // A negative reading prints as "?"; otherwise kilobytes become whole megabytes, 153600 KB
    // giving "150 MB".
    return kb < 0 ? QStringLiteral("?") : QString::number(double(kb) / 1024, 'f', 0) + " MB";
}
} // namespace

void measureCheck(mh::main& window, const Repeats& repeats, PageFigures& figures)
{
    mh::HtmlChecker* checker = window.htmlChecker();
    // The page as plain text, its lines broken by LF, for tidy alone.
    QString text = window.document().page().text();
    // Paragraph separators become LF, and the UTF-8 bytes are built once, outside the timed runs.
    text.replace(QChar::ParagraphSeparator, u'\n');
    const QByteArray utf8 = text.toUtf8();
    figures.checkPeakBeforeKb = peakResidentKb();
    double longest = 0;
    const std::vector<Timing> timings = measureInterleaved(
        repeats.wholePage,
        {
            {{}, [&utf8] { tidyAlone(utf8); }},
            {{},
             [&] {
                 // A tick every 5 ms while the check runs: the longest a tick
                 // comes late is the longest the window's thread was held. The
                 // loop sleeps between events, as the window's own does, so it
                 // takes no time from tidy's thread.
                 QElapsedTimer sinceTick;
                 QTimer tick;
                 tick.setTimerType(Qt::PreciseTimer);
                 tick.setInterval(kTickMs);
                 QObject::connect(&tick, &QTimer::timeout, [&] {
                     // Each tick adds its lateness beyond 5 ms: a tick 21 ms after the last counts
                     // as a 16 ms hold. longest is shared by all samples, so it ends as the worst
                     // of every run.
                     longest = qMax(longest, double(sinceTick.nsecsElapsed()) / 1e6 - kTickMs);
                     sinceTick.start();
                 });
                 QEventLoop loop;
                 QObject::connect(checker, &mh::HtmlChecker::finished, &loop, &QEventLoop::quit);
                 sinceTick.start();
                 tick.start();
                 window.runCommand(mh::Command::CheckHtml, mh::Trigger::MenuItem);
                 // A check already done when runCommand returns skips the loop, which would
                 // otherwise wait for a finished signal already sent.
                 if (checker->isRunning())
                     loop.exec();
             }},
        });
    // Timings come back in task order: tidy alone first, then the check.
    figures.htmlCheckFloor = timings[0];
    figures.htmlCheck = timings[1];
    figures.checkStallMs = longest;
    figures.checkPeakAfterKb = peakResidentKb();
    figures.checkProblems = qint64(checker->problems().size());
}

QString checkTable(const QList<qint64>& sizes, const QList<PageFigures>& figures)
{
    QString out = QStringLiteral(
        "\nThe HTML check (F7), beside tidy alone on the page's UTF-8 bytes, the longest the "
        "window's thread was held while it ran, the problems listed and the process's peak "
        "memory before and after:\n\n| Page | Check | Tidy alone | Ratio | Longest stall | Goal "
        "| Problems | Peak before | Peak after |\n|---|---|---|---|---|---|---|---|---|\n");
    for (int i = 0; i < sizes.size(); ++i) {
        const PageFigures& f = figures[i];
        // A ratio of medians: a 120 ms check over an 80 ms floor gives 1.50; a zero floor gives 0
        // rather than dividing by zero.
        const double ratio =
            f.htmlCheckFloor.median > 0 ? f.htmlCheck.median / f.htmlCheckFloor.median : 0;
        out +=
            QStringLiteral("| %1 | %2 ms | %3 ms | %4 | %5 ms | ≤ 16 ms: %6 | %7 | %8 | %9 |\n")
                .arg(sizeName(sizes[i]), QString::number(f.htmlCheck.median, 'f', 1),
                     QString::number(f.htmlCheckFloor.median, 'f', 1),
                     QString::number(ratio, 'f', 2), QString::number(f.checkStallMs, 'f', 1),
                     f.checkStallMs <= 16 ? QStringLiteral("holds") : QStringLiteral("**misses**"))
                .arg(f.checkProblems)
                .arg(megabytes(f.checkPeakBeforeKb), megabytes(f.checkPeakAfterKb));
    }
    return out;
}

QString checkReport(const QList<qint64>& sizes)
{
    mh::main window;
    window.show();
    QList<PageFigures> figures;
    for (const qint64 bytes : sizes) {
        std::fprintf(stderr, "%s: the HTML check\n", qPrintable(sizeName(bytes)));
        window.freeSpace()->setText(samplePage(bytes));
        settle();
        PageFigures f;
        // Pages of 16 MB and more are checked 3 times instead of 10.
        measureCheck(window, bytes >= 16 * 1024 * 1024 ? Repeats{3, 0, 0} : Repeats{10, 0, 0}, f);
        figures << f;
    }
    // Emptied so this window no longer holds a large page while deepNestingReport builds its own
    // window in the return expression.
    window.freeSpace()->setText(QString());
    window.document().setKas(QString());
    return checkTable(sizes, figures) + deepNestingReport();
}

} // namespace bench
