// Find and replace across a folder: 1 000 pages of mixed Shift_JIS, EUC-JP
// and UTF-8 (about 100 MB), searched through the folder panel beside the
// floor of grep -r over the same pages converted to UTF-8 with iconv; then
// 10 000 replacements over the 1 000 pages, preview and write. Prints a
// Markdown table. Usage: mh_folder_bench [pages] [bytes per page]

#include "app/main_window.h"
#include "encodings/document_codec.h"
#include "find/folder_panel.h"
#include "find/folder_results.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{
// The text searched for in every page, and also the pattern grep looks for in the floor.
const QString kFooter = QStringLiteral("〒100-0001 東京都千代田区千代田1-1 株式会社見本");
// What the folder panel's replace puts in place of each kFooter.
const QString kNewFooter = QStringLiteral("〒530-0001 大阪府大阪市北区梅田2-2 株式会社見本");
// Footers written per page, so the default 1 000 pages give 10 000 matches to replace.
constexpr int kMatchesPerPage = 10;

struct Encoding {
    mh::TextEncoding encoding;
    const char* label;
};
// Cycled by page index (i % 3): page 0 is Shift_JIS, page 1 EUC-JP, page 2 UTF-8, page 3 Shift_JIS
// again.
const Encoding kEncodings[] = {{mh::TextEncoding::ShiftJis, "Shift_JIS"},
                               {mh::TextEncoding::EucJp, "EUC-JP"},
                               {mh::TextEncoding::Utf8, "UTF-8"}};

// The label goes into the meta charset, which is how the floor's shell script picks the iconv
// source encoding for each file.
QString pageText(int index, int bytes, const char* label)
{
    QString text = QStringLiteral("<html><head><meta charset=\"%1\"><title>ページ %2</title>"
                                  "</head>\r\n<body>\r\n")
                       .arg(QString::fromLatin1(label))
                       .arg(index);
    const QString line = QStringLiteral("<p>吾輩は猫である。名前はまだ無い。どこで生れたかとんと"
                                        "見当がつかぬ。何でも薄暗いじめじめした所で泣いていた。</p>"
                                        "\r\n");
    const int lines = bytes / 140;
    for (int i = 0; i < lines; ++i) {
        text += line;
        if (i % (lines / kMatchesPerPage) == 0 && i / (lines / kMatchesPerPage) < kMatchesPerPage)
            text += QStringLiteral("<address>") + kFooter + QStringLiteral("</address>\r\n");
    }
    return text + QStringLiteral("</body></html>");
}

void say(const QString& text)
{
    // Flushed at once so the progress lines show while the long steps that follow run.
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// Waits for the panel in an event loop, as the window does (it sleeps
// between events and leaves the processors to the search), noting the
// longest the window's thread went without serving a 5 ms timer.
double waitForPanel(mh::FolderPanel& panel, qint64* longestGapMs)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer gap;
    gap.start();
    *longestGapMs = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        *longestGapMs = std::max(*longestGapMs, gap.restart() - 5);
        if (!panel.isRunning())
            loop.quit();
    });
    tick.start();
    // Skips the loop when the panel has already stopped. Otherwise the loop quits at the first
    // tick that finds it stopped, so the time returned can run up to one interval past the end.
    if (panel.isRunning())
        loop.exec();
    return double(clock.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    // Left alone when it is already set; otherwise the window runs with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Missing arguments fall back to 1 000 pages of 100 000 bytes.
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 100 * 1000;
    QTemporaryDir scratch;
    // Settings and state go under the scratch directory, which is removed along with the pages
    // when it goes out of scope.
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (scratch.path() + "/state").toLocal8Bit());
    const QString site = scratch.path() + "/site";
    const QString floor = scratch.path() + "/floor";
    qint64 total = 0;
    for (int i = 0; i < pages; ++i) {
        const Encoding& e = kEncodings[i % 3];
        // A hundred pages per subfolder: part0 holds pages 0–99 and part1 holds pages 100–199.
        const QString dir = QStringLiteral("%1/part%2").arg(site).arg(i / 100);
        QDir().mkpath(dir);
        mh::PageFormat format;
        format.encoding = e.encoding;
        const mh::EncodedDocument page = mh::encodeDocument(pageText(i, bytes, e.label), format);
        QFile file(QStringLiteral("%1/page%2.html").arg(dir).arg(i));
        // Exits with 2 when a page fails to encode, open or write, before any timing starts.
        if (page.error || !file.open(QIODevice::WriteOnly) || file.write(page.bytes) < 0)
            return 2;
        total += page.bytes.size();
    }
    say(QStringLiteral("%1 pages, %2 MB").arg(pages).arg(double(total) / 1e6, 0, 'f', 1));

    // The floor: every page to UTF-8 with iconv (timed apart), then grep -r.
    QElapsedTimer clock;
    clock.start();
    QProcess convert;
    // The script mirrors the tree under floor. It reads each file's charset, maps Shift_JIS to
    // CP932 for iconv, and converts to UTF-8. It runs once, and its time is shown beside grep's,
    // not added to it.
    convert.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("cd '%1' && find . -name '*.html' | while read f; do "
                        "mkdir -p \"%2/$(dirname \"$f\")\"; "
                        "enc=$(grep -o 'charset=\"[^\"]*' \"$f\" | head -1 | cut -d'\"' -f2); "
                        "[ \"$enc\" = Shift_JIS ] && enc=CP932; "
                        "iconv -f \"$enc\" -t UTF-8 \"$f\" > \"%2/$f\"; done")
             .arg(site, floor)});
    convert.waitForFinished(-1);
    const double iconvMs = double(clock.nsecsElapsed()) / 1e6;
    double grepMs = 1e300;
    // Best of three runs. The first run's count of output lines is printed so it can be checked
    // against the panel's match count.
    for (int round = 0; round < 3; ++round) {
        clock.restart();
        QProcess grep;
        grep.start(QStringLiteral("grep"), {QStringLiteral("-r"), QStringLiteral("-n"),
                                            QStringLiteral("--include=*.html"), kFooter, floor});
        grep.waitForFinished(-1);
        grepMs = std::min(grepMs, double(clock.nsecsElapsed()) / 1e6);
        if (round == 0)
            say(QStringLiteral("grep lines: %1").arg(grep.readAllStandardOutput().count('\n')));
    }

    mh::main window;
    window.show();
    mh::FolderPanel* panel = window.folderPanel();
    panel->openPanel();
    // The panel's fields are found by object name and filled as a person would fill them.
    panel->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(site);
    panel->findChild<QLineEdit*>(QStringLiteral("txtFolderFind"))->setText(kFooter);
    panel->findChild<QLineEdit*>(QStringLiteral("txtFolderReplace"))->setText(kNewFooter);
    double searchMs = 1e300;
    qint64 searchGap = 0;
    // Keeps the fastest of three searches but the longest stall seen in any of them.
    for (int round = 0; round < 3; ++round) {
        panel->search();
        qint64 gap = 0;
        searchMs = std::min(searchMs, waitForPanel(*panel, &gap));
        searchGap = std::max(searchGap, gap);
    }
    const int found = panel->results()->matchCount();
    // Preview and write run once each. Write follows preview, so it replaces what the last search
    // found.
    panel->preview();
    qint64 previewGap = 0;
    const double previewMs = waitForPanel(*panel, &previewGap);
    panel->execute();
    qint64 writeGap = 0;
    const double writeMs = waitForPanel(*panel, &writeGap);

    // The ratio divides the panel's search by grep alone, with the iconv time left outside it.
    say(QStringLiteral("\n| Work | Markhollow | Floor | Ratio | Goal | Longest stall |"));
    say(QStringLiteral("|---|---|---|---|---|---|"));
    say(QStringLiteral("| search %1 pages, %2 MB (%3 matches) | %4 ms | grep -r %5 ms "
                       "(iconv before it %6 ms) | %7× | ≤ 1.5× | %8 ms |")
            .arg(pages)
            .arg(double(total) / 1e6, 0, 'f', 1)
            .arg(found)
            .arg(searchMs, 0, 'f', 0)
            .arg(grepMs, 0, 'f', 0)
            .arg(iconvMs, 0, 'f', 0)
            .arg(searchMs / grepMs, 0, 'f', 2)
            .arg(searchGap));
    say(QStringLiteral("| replace: preview | %1 ms | | | seconds | %2 ms |")
            .arg(previewMs, 0, 'f', 0)
            .arg(previewGap));
    say(QStringLiteral("| replace: write (%1) | %2 ms | | | seconds | %3 ms |")
            .arg(panel->summary())
            .arg(writeMs, 0, 'f', 0)
            .arg(writeGap));
    return 0;
}
