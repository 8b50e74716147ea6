/*
 * Turns the figures measured on each page size into one Markdown report and decides whether the
 * run meets its goals. Two shared lists drive both parts. floorMeasures pairs an editor timing
 * with a second timing of the same work, and flatMeasures sets one editor timing on the largest
 * page beside the same timing on the smallest. markdownReport prints those two tables, then tables
 * for memory, the search field, event-loop stalls, save breakdowns, checks and journal writes.
 * allGoalsHold applies the same goals without printing. Results are read in their given order, the
 * first taken as the smallest page and the last as the largest.
 */
#include "report.h"

#include "bench_options.h"
#include "check_bench.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <functional>

namespace bench
{

namespace
{
// Only pages of at least this many bytes (10 MiB, 10 485 760) have their ratios against the floor,
// their peak memory and their search-field figures judged. Smaller pages show "–" in the goal
// column.
constexpr qint64 kLargePage = 10 * 1024 * 1024;

// A time in a form that reads well from microseconds to seconds.
QString duration(double ms)
{
    // A figure not taken.
    if (ms < 0)
        return QStringLiteral("—");
    // Below a millisecond the figure is shown in microseconds, with two decimals under 10 µs:
    // 0.005 ms gives "5.00 µs" and 0.25 ms gives "250.0 µs".
    if (ms < 1)
        return QStringLiteral("%1 µs").arg(ms * 1000, 0, 'f', ms < 0.01 ? 2 : 1);
    // Two decimals under 10 ms and one above: 5 ms gives "5.00 ms" and 42 ms gives "42.0 ms".
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 2 : 1);
    // From a second up, seconds with two decimals: 2500 ms gives "2.50 s".
    return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
}

// Two decimals, so 1.234 prints "1.23×". The 0 that ratioOf and memoryRatio give when the floor
// has no figure prints "0.00×".
QString ratioText(double ratio)
{
    // Without this case, a positive ratio too small for two decimals, such as 0.004, would print
    // "0.00×", the same as the 0 that marks a missing floor.
    if (ratio > 0 && ratio < 0.01)
        return QStringLiteral("< 0.01×");
    return QStringLiteral("%1×").arg(ratio, 0, 'f', 2);
}

// The goal and whether the ratio meets it; "–" for a measure shown only for
// comparison.
QString verdict(double ratio, double goal)
{
    // A goal of 0 or below marks a measure shown for comparison only.
    if (goal <= 0)
        return QStringLiteral("–");
    // A ratio equal to the goal holds. With goal 1.3, a ratio of 1.30 gives "≤ 1.3×: holds" and
    // 1.31 gives "≤ 1.3×: **misses**", the asterisks being Markdown bold.
    return QStringLiteral("≤ %1×: %2")
        .arg(goal, 0, 'f', 1)
        .arg(ratio <= goal ? QStringLiteral("holds") : QStringLiteral("**misses**"));
}

// Takes the processor's name for the report's first line from the first "model name" line of
// /proc/cpuinfo, keeping what follows its colon, trimmed. When the file can't be read or has no
// such line, a fixed placeholder is used.
QString cpuName()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
        }
    }
    return QStringLiteral("unknown processor");
}

// A measure set beside the platform's floor for the same work on the same
// page; a goal of 0 shows the pair for comparison only.
struct FloorMeasure {
    // The row's label in the report.
    const char* name;
    // What the second timing measures, printed in its own column beside each row.
    const char* floorName;
    // Picks this measure's Timing out of a page's figures; the report reads only its median.
    std::function<Timing(const PageFigures&)> editor;
    std::function<Timing(const PageFigures&)> floor;
    // The largest editor/floor ratio allowed, judged only on pages of kLargePage and up.
    double goal;
};

// A measure that must cost on the largest page what it costs on the smallest;
// a goal of 0 marks one shown for comparison only.
struct FlatMeasure {
    // The row's label in the report.
    const char* name;
    std::function<Timing(const PageFigures&)> editor;
    // The largest allowed ratio of the largest page's median to the smallest page's. Entries that
    // give 0 are shown only.
    double goal = 1.5;
};

const QList<FloorMeasure>& floorMeasures()
{
    // Built once, on the first call, as a function-local static. The report and allGoalsHold both
    // read this one list, so changing a goal here changes the printed verdict and the run's result
    // together. The restore row sets the editor's restore beside its own open rather than a
    // platform floor. The scroll and journal rows set one editor setting beside another.
    static const QList<FloorMeasure> measures = {
        {"Open (FileOpen, dialog answered)", "read, decode 932, setPlainText",
         [](const PageFigures& f) { return f.open; },
         [](const PageFigures& f) { return f.openFloor; }, 1.3},
        {"Save (savCmd to the page's path)", "toPlainText, encode 932, write",
         [](const PageFigures& f) { return f.save; },
         [](const PageFigures& f) { return f.saveFloor; }, 1.3},
        {"Document information", "one toPlainText",
         [](const PageFigures& f) { return f.documentInfo; },
         [](const PageFigures& f) { return f.plainTextPass; }, 2.0},
        {"Background sound check", "one toPlainText",
         [](const PageFigures& f) { return f.backgroundSoundCheck; },
         [](const PageFigures& f) { return f.plainTextPass; }, 2.0},
        {"Mouse move, no button, 10 MB selected", "the same move on the bare edit",
         [](const PageFigures& f) { return f.tooltip; },
         [](const PageFigures& f) { return f.mouseMoveFloor; }, 0},
        {"Click (press and release)", "the same click on the bare edit",
         [](const PageFigures& f) { return f.click; },
         [](const PageFigures& f) { return f.clickFloor; }, 0},
        {"Page Down or Up, line numbers shown", "the same key, the numbers not painted",
         [](const PageFigures& f) { return f.scrollGutter; },
         [](const PageFigures& f) { return f.scroll; }, 1.2},
        {"Typed character, recovery journal on", "the same key, journal off",
         [](const PageFigures& f) { return f.typedCharacter; },
         [](const PageFigures& f) { return f.typedCharacterJournalOff; }, 1.2},
        {"Restore from a journal of 10 000 edits", "Open (FileOpen) of the same page",
         [](const PageFigures& f) { return f.restore; },
         [](const PageFigures& f) { return f.open; }, 2.0},
        {"setSelStart + setSelLength across the page",
         "Document::select, same jump, its page positions known",
         [](const PageFigures& f) { return f.selectionJump; },
         [](const PageFigures& f) { return f.selectionJumpFloor; }, 0},
        {"Find next, the match near the end (bar open)",
         "one QRegularExpression match over the page in a QString",
         [](const PageFigures& f) { return f.findNext; },
         [](const PageFigures& f) { return f.findNextFloor; }, 1.5},
        {"Count all matches of a frequent word (off the thread, until shown)",
         "QRegularExpression globalMatch over the page in a QString",
         [](const PageFigures& f) { return f.countAll; },
         [](const PageFigures& f) { return f.countFloor; }, 2.0},
        {"Replace all of a frequent word, one undo step",
         "the page's text, QString::replace, the whole page replaced in one edit",
         [](const PageFigures& f) { return f.replaceAll; },
         [](const PageFigures& f) { return f.replaceAllFloor; }, 2.0},
    };
    return measures;
}

const QList<FlatMeasure>& flatMeasures()
{
    // Entries without a third value take the default goal of 1.5. The "Qt alone" rows time the
    // bare edit and are shown beside the editor's own rows for comparison.
    static const QList<FlatMeasure> measures = {
        {"Typed character (caret mid-page)", [](const PageFigures& f) { return f.typedCharacter; }},
        {"Caret move (Down or Up), caret panel shown",
         [](const PageFigures& f) { return f.caretMove; }},
        {"Typed character, line numbers shown",
         [](const PageFigures& f) { return f.typedCharacterGutter; }},
        {"Caret move (Down or Up), line numbers and caret panel shown",
         [](const PageFigures& f) { return f.caretMoveGutter; }},
        {"Line numbers turned on (the page laid out again for the new width)",
         [](const PageFigures& f) { return f.lineNumbersOn; }, 0},
        {"Typed character, find bar open, matches highlighted",
         [](const PageFigures& f) { return f.typedWithBar; }},
        {"Typed character, recovery journal off",
         [](const PageFigures& f) { return f.typedCharacterJournalOff; }, 0},
        {"Enter (\\<BR\\> and a break)", [](const PageFigures& f) { return f.enter; }},
        {"Direct insertion (\\<HR\\>)", [](const PageFigures& f) { return f.directInsertion; }},
        {"Wrap 10 characters in \\<B\\>", [](const PageFigures& f) { return f.wrap; }},
        {"Mouse move, 10 MB selected (tag tooltip)",
         [](const PageFigures& f) { return f.tooltip; }},
        {"SelStart + SelLength", [](const PageFigures& f) { return f.caretQuery; }},
        {"(Qt alone, the bare edit) QTextCursor::blockNumber",
         [](const PageFigures& f) { return f.qtBlockNumber; }, 0},
        {"setSelStart + setSelLength near the caret",
         [](const PageFigures& f) { return f.selectionSet; }},
        {"SelText of 20 characters", [](const PageFigures& f) { return f.shortSelText; }},
        {"(Qt alone, the bare edit) QTextCursor::selectedText",
         [](const PageFigures& f) { return f.qtSelectedText; }, 0},
    };
    return measures;
}

// Divides the editor's median by the floor's. A floor without a positive median gives 0, which
// prints as "0.00×" and meets any goal.
double ratioOf(const Timing& editor, const Timing& floor)
{
    return floor.median > 0 ? editor.median / floor.median : 0;
}

// Divides the editor's openedKb figure by the floor's. Gives 0 when the floor's figure is missing
// or not positive.
double memoryRatio(const PageResult& result)
{
    return result.floorMemory.openedKb > 0
               ? double(result.editorMemory.openedKb) / double(result.floorMemory.openedKb)
               : 0;
}

// Shows kilobytes as megabytes with one decimal, so 15360 gives "15.0 MB". A negative figure
// prints "?".
QString megabytes(qint64 kb)
{
    return kb < 0 ? QStringLiteral("?") : QStringLiteral("%1 MB").arg(double(kb) / 1024, 0, 'f', 1);
}
} // namespace

QString markdownReport(const QList<PageResult>& results)
{
    QString out;
    // The two-string arg call fills %3 and %4 together. idealThreadCount is the count of logical
    // processors Qt sees.
    out += QStringLiteral("Machine: %1, %2 cores, %3; Qt %4, offscreen platform.\n\n")
               .arg(cpuName())
               .arg(QThread::idealThreadCount())
               .arg(QSysInfo::prettyProductName(), QString::fromLatin1(qVersion()));
    out += QStringLiteral("Times are medians; the floor runs in turn with the editor on the same "
                          "page. Goals against the floor are judged from 10 MB up.\n\n");

    out += QStringLiteral("| Work | Page | Editor | Floor | Floor does | Ratio | Goal |\n");
    out += QStringLiteral("|---|---|---|---|---|---|---|\n");
    // Measures form the outer loop and pages the inner one, so each measure's rows sit together,
    // one per page, in results order.
    for (const FloorMeasure& m : floorMeasures()) {
        for (const PageResult& r : results) {
            // The ratio and verdict use medians only, and a verdict is given only from kLargePage
            // up.
            const double ratio = ratioOf(m.editor(r.figures), m.floor(r.figures));
            out +=
                QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                    .arg(QString::fromUtf8(m.name), sizeName(r.bytes),
                         duration(m.editor(r.figures).median), duration(m.floor(r.figures).median),
                         QString::fromUtf8(m.floorName), ratioText(ratio),
                         r.bytes >= kLargePage ? verdict(ratio, m.goal) : QStringLiteral("–"));
        }
    }

    // The comparison with the smallest page needs at least two sizes. The front result is taken as
    // the smallest and the back as the largest, so results must be in ascending size order for the
    // ratio column to mean largest over smallest.
    if (results.size() >= 2) {
        const PageResult& small = results.front();
        const PageResult& large = results.back();
        out += QStringLiteral("\n| Work |");
        for (const PageResult& r : results)
            out += QStringLiteral(" %1 |").arg(sizeName(r.bytes));
        // The header has one column per page, then the ratio and goal columns. After the Work
        // cell, the separator loop adds results.size() + 2 cells: three pages give five more, six
        // in all.
        out += QStringLiteral(" %1 / %2 | Goal |\n|---|")
                   .arg(sizeName(large.bytes), sizeName(small.bytes));
        for (int i = 0; i < results.size() + 2; ++i)
            out += QStringLiteral("---|");
        out += QLatin1Char('\n');
        for (const FlatMeasure& m : flatMeasures()) {
            out += QStringLiteral("| %1 |").arg(QString::fromUtf8(m.name));
            for (const PageResult& r : results)
                out += QStringLiteral(" %1 |").arg(duration(m.editor(r.figures).median));
            // For example, a typed character taking 12 µs on the smallest page and 15 µs on the
            // largest gives 1.25, which holds against the default 1.5.
            const double ratio = ratioOf(m.editor(large.figures), m.editor(small.figures));
            out += QStringLiteral(" %1 | %2 |\n").arg(ratioText(ratio), verdict(ratio, m.goal));
        }
    }

    out +=
        QStringLiteral("\n| Page | Editor idle | Editor after opening | Floor idle | Floor after "
                       "opening | Ratio | Goal |\n|---|---|---|---|---|---|---|\n");
    for (const PageResult& r : results) {
        const double ratio = memoryRatio(r);
        // A verdict appears only on the last row, and only when that page is at least kLargePage.
        // Its goal is a fixed 1.3, the same figure allGoalsHold applies.
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                   .arg(sizeName(r.bytes), megabytes(r.editorMemory.idleKb),
                        megabytes(r.editorMemory.openedKb), megabytes(r.floorMemory.idleKb),
                        megabytes(r.floorMemory.openedKb), ratioText(ratio),
                        r.bytes == results.back().bytes && r.bytes >= kLargePage
                            ? verdict(ratio, 1.3)
                            : QStringLiteral("–"));
    }
    out += QStringLiteral(
        "\nTyping into the find bar's search field (3 rounds of 3 keys; matches of "
        "the frequent word counted):\n\n| Page | Longest stall per key | Goal | "
        "First match selected | Goal | Matches counted |\n|---|---|---|---|---|---|\n");
    for (const PageResult& r : results) {
        const PageFigures& f = r.figures;
        // The first arg call fills %1 to %5 with strings, and the chained second call fills %6
        // with the count. This table prints stall and first-match verdicts for every page, while
        // allGoalsHold judges them only from kLargePage up.
        out +=
            QStringLiteral("| %1 | %2 | ≤ 16 ms: %3 | %4 | ≤ 100 ms: %5 | %6 |\n")
                .arg(sizeName(r.bytes), duration(f.searchFieldStallMs),
                     f.searchFieldStallMs <= 16 ? QStringLiteral("holds")
                                                : QStringLiteral("**misses**"),
                     f.firstMatchMs < 0 ? QStringLiteral("no match") : duration(f.firstMatchMs),
                     f.firstMatchMs <= 100 ? QStringLiteral("holds") : QStringLiteral("**misses**"))
                .arg(f.frequentMatches);
    }
    out += QStringLiteral(
        "\nThe window's event loop during one open and one save (a 10 ms timer; the "
        "longest gap between its ticks, so about 10 ms means no stall):\n\n| Page | Open | "
        "Longest stall during the open | Save | Longest stall during the save |\n"
        "|---|---|---|---|---|\n");
    for (const PageResult& r : results) {
        const PageFigures& f = r.figures;
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                   .arg(sizeName(r.bytes), duration(f.open.median), duration(f.openStallMs),
                        duration(f.save.median), duration(f.saveStallMs));
    }
    // Prints a breakdown table only for pages whose figures carry save parts; the others are
    // skipped.
    for (const PageResult& r : results) {
        if (!r.figures.saveParts)
            continue;
        const SaveParts& p = *r.figures.saveParts;
        out += QStringLiteral("\nWhere a save's time goes, %1 page (the editor's save: %2; the "
                              "floor's: %3):\n\n| Part | Time |\n|---|---|\n")
                   .arg(sizeName(r.bytes), duration(r.figures.save.median),
                        duration(r.figures.saveFloor.median));
        // Rows print in this order. The first row takes the floor's toPlainText pass from the
        // page's figures; the rest come from the save parts.
        const std::pair<const char*, Timing> rows[] = {
            {"toPlainText (the floor's text)", r.figures.plainTextPass},
            {"the page's own text, read from its snapshot", p.rawText},
            {"encode 932, one iconv call (the floor's encoding)", p.encode},
            {"the editor's encoding: a table of characters that read back", p.encodePage},
            {"the editor's encoding to UTF-8: toUtf8, then the breaks in place", p.encodeUtf8},
            {"QString::toUtf8 of the page's own text (for comparison)", p.qtToUtf8},
            {"write", p.write},
            {"write, then fdatasync", p.writeSynced},
            {"replaceFile: temporary file, write, fdatasync, rename", p.replace},
        };
        for (const auto& [name, timing] : rows)
            out += QStringLiteral("| %1 | %2 |\n")
                       .arg(QString::fromUtf8(name), duration(timing.median));
    }
    {
        // checkTable takes sizes and figures as two parallel lists, with element i of each from
        // the same result.
        QList<qint64> sizes;
        QList<PageFigures> figures;
        for (const PageResult& r : results) {
            sizes << r.bytes;
            figures << r.figures;
        }
        out += checkTable(sizes, figures);
    }
    // openWrittenBytes is printed as a plain integer, not converted through megabytes.
    out += QStringLiteral("\n| Page | Bytes the process writes for an open (recovery journal) "
                          "|\n|---|---|\n");
    for (const PageResult& r : results)
        out +=
            QStringLiteral("| %1 | %2 |\n").arg(sizeName(r.bytes)).arg(r.figures.openWrittenBytes);
    return out;
}

// Applies the same goals that markdownReport prints. It checks the floor ratios on every page of
// kLargePage and up. With two or more pages it also checks the flat ratios and, when the last page
// is large, peak memory. Every large page is checked for search-field stall (16 ms) and first
// match (100 ms). An empty list, or a single small page, yields true.
bool allGoalsHold(const QList<PageResult>& results)
{
    bool hold = true;
    for (const PageResult& r : results) {
        if (r.bytes < kLargePage)
            continue;
        for (const FloorMeasure& m : floorMeasures())
            hold =
                hold && (m.goal <= 0 || ratioOf(m.editor(r.figures), m.floor(r.figures)) <= m.goal);
    }
    if (results.size() >= 2) {
        // Flat ratios set the last result's median against the first's.
        for (const FlatMeasure& m : flatMeasures())
            hold = hold && (m.goal <= 0 || ratioOf(m.editor(results.back().figures),
                                                   m.editor(results.front().figures)) <= m.goal);
        // Memory is judged on the last page only, and only when that page is large.
        if (results.back().bytes >= kLargePage)
            hold = hold && memoryRatio(results.back()) <= 1.3;
    }
    for (const PageResult& r : results) {
        if (r.bytes >= kLargePage)
            hold = hold && r.figures.searchFieldStallMs <= 16 && r.figures.firstMatchMs <= 100;
    }
    return hold;
}

} // namespace bench
