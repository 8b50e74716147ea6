// The live preview's cost: a typed character with the pane shown beside the
// page and without it, at 1 KB and 5 MB; how long after the last key the
// pane's page holds the typed text; and the start-up and peak memory of a
// window that never shows the pane. The program's own configuration: the
// engine's graphics sharing is asked for before the application is made.
// Run: mh_preview_bench [rounds] [1k|5m|startup] (own XDG folders;
// offscreen unless a display is set; one part alone when named).
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "app/view_settings.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "preview/preview_pane.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of the calling thread, microseconds.
double threadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"), -1 when absent.
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool mapped(const QByteArray& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

QString pageOf(qsizetype size)
{
    const QString line = QStringLiteral("<p>日本語の段落と <b>text</b> の行です。</p>\n");
    QString page = QStringLiteral("<html><body>\n");
    while (page.size() < size)
        page += line;
    return page + QStringLiteral("</body></html>\n");
}

// The caret inside the first paragraph's text, where typing changes only
// the text the page shows.
void caretInText(mh::FreeSpace* editor)
{
    editor->setSelStart(editor->Text().indexOf(QStringLiteral("<p>")) + 3);
}

constexpr int kKeys = 200;
// Faster than any typist and than both of the pane's waits (the caret's
// 150 ms, the render's 300 ms), so the pane neither renders nor scrolls.
constexpr int kKeyGapMs = 30;

struct KeyCost {
    double ownMicros = 0; // median wall time of a key and the events it causes
    double cpuMicros = 0; // the window's thread's CPU a key, gaps included
    bool landed = false;  // the page grew by the keys typed
};

// Keys typed with a pause after each, waited in the event loop as the
// window waits: what a key leaves for later runs there and counts in the
// CPU column, not in the key's own time.
KeyCost keyCost(mh::main& window)
{
    mh::FreeSpace* editor = window.freeSpace();
    caretInText(editor);
    QTest::qWait(200);
    const mh::store::Position before = window.document().page().length();
    std::vector<double> samples;
    const double cpuBefore = threadCpuMicros();
    for (int i = 0; i < kKeys; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(editor, Qt::Key_A);
        QCoreApplication::processEvents();
        samples.push_back(timer.nsecsElapsed() / 1000.0);
        QTest::qWait(kKeyGapMs);
    }
    KeyCost cost;
    cost.cpuMicros = (threadCpuMicros() - cpuBefore) / kKeys;
    cost.ownMicros = median(samples);
    cost.landed = window.document().page().length() == before + kKeys;
    return cost;
}

// "median (lowest–highest)", or what did not happen.
QByteArray spread(std::vector<double> values)
{
    if (std::any_of(values.begin(), values.end(), [](double v) { return v < 0; }))
        return "none within 2 min";
    std::sort(values.begin(), values.end());
    if (values.size() == 1)
        return QByteArray::number(values.front(), 'f', 0);
    return QByteArray::number(median(values), 'f', 0) + " (" +
           QByteArray::number(values.front(), 'f', 0) + "–" +
           QByteArray::number(values.back(), 'f', 0) + ")";
}

// A script's value in the pane's page; invalid when it gave none in time.
QVariant askPage(mh::PreviewPane* pane, const QString& script)
{
    bool answered = false;
    QVariant answer;
    pane->evaluate(script, [&](const QVariant& value) {
        answer = value;
        answered = true;
    });
    (void)QTest::qWaitFor([&] { return answered; }, 10000);
    return answer;
}

// Milliseconds since 1970, as the page's clock reads them.
double epochMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Latency {
    double paintedMs = -1; // the page holding the typed element first painted
    double loadedMs = -1;  // that page loaded whole
    double stallMs = -1;   // the window thread's longest time away from its events
};

// The longest gap between the ticks of a 10 ms timer on the window's thread
// while it lives: how long a key typed meanwhile could wait.
class StallMeter
{
public:
    StallMeter()
    {
        m_since.start();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
        m_tick.start(10);
    }
    double longestMs() const { return qMax(m_longest, m_since.nsecsElapsed() / 1e6); }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// From the last key of a typed element until the pane first painted the
// page that holds it, and until that page was loaded whole. Both are read
// from the page's own clock (its first contentful paint and its load event,
// from when its navigation started, in wall-clock time) once it is loaded:
// a script asked while a page replaces another is answered late, so asking
// over and over would time the asking. Each round starts with the pane idle.
Latency lastKeyToPane(mh::main& window, int round)
{
    auto* pane = window.findChild<mh::PreviewPane*>();
    mh::FreeSpace* editor = window.freeSpace();
    caretInText(editor);
    const QString marker = QStringLiteral("m%1x").arg(round);
    QTest::keyClicks(editor, QStringLiteral("<i id=%1>x</i>").arg(marker));
    const double lastKey = epochMs();
    const StallMeter stalls;
    const QString loaded =
        QStringLiteral("!!document.getElementById('%1')&&document.readyState=='complete'")
            .arg(marker);
    QElapsedTimer timer;
    timer.start();
    while (!askPage(pane, loaded).toBool()) {
        if (timer.elapsed() > 120000)
            return {};
        QTest::qWait(20);
    }
    // The load event's end is set just after the state reads complete.
    QTest::qWait(50);
    const QStringList times =
        askPage(pane,
                QStringLiteral("(function(){var n=performance.getEntriesByType('navigation')[0];"
                               "var p=performance.getEntriesByName('first-contentful-paint')[0];"
                               "return [performance.timeOrigin,p?p.startTime:-1,n.loadEventEnd]"
                               ".join(' ')})()"))
            .toString()
            .split(QLatin1Char(' '));
    const double origin = times.value(0).toDouble();
    const double paint = times.value(1).toDouble();
    Latency latency;
    latency.stallMs = stalls.longestMs();
    if (paint >= 0)
        latency.paintedMs = origin + paint - lastKey;
    latency.loadedMs = origin + times.value(2).toDouble() - lastKey;
    return latency;
}

// Waits until the shown pane rendered the page whole once.
bool firstRender(mh::main& window)
{
    auto* pane = window.findChild<mh::PreviewPane*>();
    return QTest::qWaitFor(
        [&] {
            return pane->view() && askPage(pane, QStringLiteral("document.readyState=='complete'&&"
                                                                "!!document.querySelector('p')"))
                                       .toBool();
        },
        180000);
}

// The child's side of a start-up: the program's own steps up to a shown
// window, then one line: "<peak kB> <engine loaded 0/1>". The parent times
// from starting the process to that line.
int startupChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    mh::installQtTranslations();
    mh::main window;
    (void)mh::restoreWindowPlace(window);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QCoreApplication::processEvents();
    const bool engine = mapped("libQt6WebEngineCore") || mapped("markhollow-preview.so");
    std::printf("%lld %d\n", static_cast<long long>(statusKb("VmHWM")), engine ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

struct Startup {
    double ms = -1;
    double peakKb = -1;
    bool engineLoaded = false;
};

Startup startup(const QString& self, int runs)
{
    std::vector<double> times;
    std::vector<double> peaks;
    Startup result;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(self, {QStringLiteral("--startup")});
        if (!child.waitForReadyRead(30000))
            continue;
        times.push_back(timer.nsecsElapsed() / 1e6);
        child.waitForFinished(30000);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        peaks.push_back(fields.value(0).toDouble());
        result.engineLoaded = result.engineLoaded || fields.value(1) == "1";
    }
    result.ms = median(times);
    result.peakKb = median(peaks);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does, before the application object: the engine,
    // loaded later, shares the window's graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (argc > 1 && qstrcmp(argv[1], "--startup") == 0)
        return startupChild(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();

    QApplication app(argc, argv);
    std::printf("Platform: %s. %d keys a column, one every %d ms; %d rounds of the last key.\n\n",
                QGuiApplication::platformName().toUtf8().constData(), kKeys, kKeyGapMs, rounds);
    std::printf("| page | key, pane hidden (µs) | key, pane shown (µs) | ratio | window thread's "
                "CPU a key, hidden / shown (µs) | last key to pane, first paint (ms) | to that "
                "page loaded whole (ms) | longest stall of the window meanwhile (ms) |\n"
                "|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const qsizetype size : {qsizetype(1024), qsizetype(5 * 1024 * 1024)}) {
        const bool small = size < 4096;
        const char* name = small ? "1 KB" : "5 MB";
        if (!only.isEmpty() && only != (small ? "1k" : "5m"))
            continue;
        mh::main window;
        window.resize(1000, 700);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.freeSpace()->setText(pageOf(size));
        const KeyCost hidden = keyCost(window);
        window.menuItem(QStringLiteral("mnuPreviewPane"))->trigger();
        if (!firstRender(window)) {
            std::printf("| %s | the pane rendered nothing |\n", name);
            return 1;
        }
        const KeyCost shown = keyCost(window);
        if (!hidden.landed || !shown.landed) {
            std::printf("| %s | the keys did not reach the page |\n", name);
            return 1;
        }
        std::vector<double> painted;
        std::vector<double> loaded;
        double stall = 0;
        for (int round = 0; round < rounds; ++round) {
            const Latency latency = lastKeyToPane(window, round);
            painted.push_back(latency.paintedMs);
            loaded.push_back(latency.loadedMs);
            stall = qMax(stall, latency.stallMs);
        }
        std::printf("| %s | %.0f | %.0f | %.2f | %.0f / %.0f | %s | %s | %.0f |\n", name,
                    hidden.ownMicros, shown.ownMicros, shown.ownMicros / hidden.ownMicros,
                    hidden.cpuMicros, shown.cpuMicros, spread(painted).constData(),
                    spread(loaded).constData(), stall);
        std::fflush(stdout);
        // Closes without asking to save.
        window.document().setKas(QString());
        window.close();
    }
    if (!only.isEmpty() && only != "startup")
        return 0;
    const int runs = 7;
    const Startup start = startup(QCoreApplication::applicationFilePath(), runs);
    std::printf("\nStart-up to a shown window, the pane never shown, graphics sharing asked for "
                "(median of %d): %.0f ms; peak resident (VmHWM) %.1f MB; engine loaded: %s\n",
                runs, start.ms, start.peakKb / 1024.0, start.engineLoaded ? "yes" : "no");
    return start.engineLoaded ? 1 : 0;
}
