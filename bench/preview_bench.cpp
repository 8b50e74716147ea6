// The live preview's cost: a typed character with the pane shown beside the
// page and without it, at 1 KB and 5 MB; how long after the last key the
// pane's page holds the text; and the start-up of a window that never shows
// the pane, with and without the graphics sharing the engine asks for.
// Run: mh_preview_bench (own XDG folders, offscreen unless a display is set).
#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "preview/preview_pane.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString pageOf(qsizetype size)
{
    const QString line = QStringLiteral("<p>日本語の段落と <b>text</b> の行です。</p>\n");
    QString page = QStringLiteral("<html><body>\n");
    while (page.size() < size)
        page += line;
    return page + QStringLiteral("</body></html>\n");
}

// Median microseconds of a typed character and the events it causes, keys
// typed faster than the pane waits, so the cost is the key's own.
double keyMicros(mh::main& window)
{
    mh::FreeSpace* editor = window.freeSpace();
    editor->setSelStart(20);
    std::vector<double> samples;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(editor, Qt::Key_A);
        QCoreApplication::processEvents();
        samples.push_back(timer.nsecsElapsed() / 1000.0);
    }
    return median(samples);
}

// Milliseconds from the last key until the pane's page holds the typed text.
double renderLatencyMs(mh::main& window, int round)
{
    auto* pane = window.findChild<mh::PreviewPane*>();
    QObject* view = pane->view();
    mh::FreeSpace* editor = window.freeSpace();
    // Just inside the body, after the head that holds the page's script.
    editor->setSelStart(editor->Text().indexOf(QStringLiteral("<body>")) + 6);
    const QString marker = QStringLiteral("m%1x").arg(round);
    QTest::keyClicks(editor, QStringLiteral("<i id=%1></i>").arg(marker));
    QElapsedTimer timer;
    timer.start();
    bool found = false;
    while (!found && timer.elapsed() < 10000) {
        // The page's script puts the marker in its title (see main).
        QTest::qWait(20);
        found = view->property("title").toString().contains(marker);
    }
    return found ? timer.elapsed() : -1;
}

int startupChild(bool share)
{
    if (share)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QElapsedTimer timer;
    timer.start();
    int argc = 1;
    char name[] = "mh_preview_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    mh::main window;
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    return 0;
}

double startupMs(const QString& self, bool share)
{
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i) {
        QProcess child;
        child.start(
            self, {share ? QStringLiteral("--startup-shared") : QStringLiteral("--startup-plain")});
        child.waitForFinished(30000);
        samples.push_back(child.readAllStandardOutput().trimmed().toDouble() / 1000.0);
    }
    return median(samples);
}
} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--startup-shared") == 0)
        return startupChild(true);
    if (argc > 1 && qstrcmp(argv[1], "--startup-plain") == 0)
        return startupChild(false);

    QApplication app(argc, argv);
    std::printf("| page | key, pane hidden (µs) | key, pane shown (µs) | ratio | last key to "
                "pane (ms) |\n|---|---|---|---|---|\n");
    for (const qsizetype size : {qsizetype(1024), qsizetype(5 * 1024 * 1024)}) {
        mh::main window;
        window.resize(1000, 700);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // The page's title follows the marker elements, so the bench reads
        // the render through the view's title.
        QString page = pageOf(size);
        page.insert(6, QStringLiteral("<head><script>addEventListener('DOMContentLoaded',"
                                      "function(){var i=document.querySelector('i[id]');"
                                      "document.title=i?i.id:''})</script></head>"));
        window.freeSpace()->setPlainText(mh::FreeSpace::toDocumentText(page));
        const double hidden = keyMicros(window);
        window.menuItem(QStringLiteral("mnuPreviewPane"))->trigger();
        QTest::qWait(3000);
        const double shown = keyMicros(window);
        std::vector<double> latencies;
        for (int round = 0; round < 5; ++round)
            latencies.push_back(renderLatencyMs(window, round));
        std::printf("| %s | %.0f | %.0f | %.2f | %.0f |\n", size < 4096 ? "1 KB" : "5 MB", hidden,
                    shown, shown / hidden, median(latencies));
        window.document().setKas(QString());
        window.close();
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("\nStart-up to a shown window, pane never shown (median of 7, ms): "
                "%.0f with the engine's graphics sharing asked for, %.0f without\n",
                startupMs(self, true), startupMs(self, false));
    return 0;
}
