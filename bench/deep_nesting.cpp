/*
 * Builds pages nested tens of thousands of levels deep and reports, as two Markdown tables, how
 * the editor copes. Each page is set into one shown window and left to settle; the HTML check is
 * then timed from its command until a poll finds it done, while longestStallMs gives the longest
 * hold of the thread. The second table puts the caret on the outermost of nested DIVs and times
 * the tag-pair search and the caret's move back from the inner text.
 */
#include "deep_nesting.h"

#include "app/main_window.h"
#include "check/html_checker.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "event_stall.h"
#include "stopwatch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace bench
{

namespace
{
// All opens come before all closes, so each nests in the last; an empty close, as for the unclosed
// DIVs, closes none.
QString nested(const QString& open, const QString& close, int times)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n") +
           open.repeated(times) + close.repeated(times) + QStringLiteral("</body></html>\n");
}

QString ms(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" ms");
}
} // namespace

QString deepNestingReport()
{
    mh::main window;
    window.show();
    mh::FreeSpace* page = window.freeSpace();
    mh::HtmlChecker* checker = window.htmlChecker();

    QString out = QStringLiteral(
        "\nThe HTML check (F7) on deeply nested pages: the time to its answer and the longest the "
        "window's thread was held:\n\n| Page | Answer | Check | Longest stall "
        "|\n|---|---|---|---|\n");
    const struct {
        const char* name;
        QString open, close;
        int times;
    } pages[] = {
        {"100 000 DIV", QStringLiteral("<div>\n"), QStringLiteral("</div>\n"), 100000},
        {"100 000 TABLE TR TD", QStringLiteral("<table><tr><td>\n"),
         QStringLiteral("</td></tr></table>\n"), 100000},
        {"100 000 UL LI", QStringLiteral("<ul><li>\n"), QStringLiteral("</li></ul>\n"), 100000},
        {"100 000 unclosed DIV", QStringLiteral("<div>\n"), QString(), 100000},
        {"10 000 DIV", QStringLiteral("<div>\n"), QStringLiteral("</div>\n"), 10000},
    };
    for (const auto& p : pages) {
        std::fprintf(stderr, "deep nesting: the HTML check on %s\n", p.name);
        page->setText(nested(p.open, p.close, p.times));
        settle();
        QElapsedTimer clock;
        double checkMs = 0;
        const double stall = longestStallMs(
            [&] {
                clock.start();
                window.runCommand(mh::Command::CheckHtml, mh::Trigger::MenuItem);
            },
            [&] {
                // While the check runs the poll returns false; the first poll that finds it done
                // stops the clock, so checkMs runs from the command to that poll.
                if (checker->isRunning())
                    return false;
                checkMs = double(clock.nsecsElapsed()) / 1e6;
                return true;
            });
        // The status text after the run is taken as the check's answer.
        const QString answer = window.document().statusText();
        out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                   .arg(QString::fromLatin1(p.name), answer, ms(checkMs), ms(stall));
    }

    out += QStringLiteral(
        "\nThe tag pair at the outermost of nested DIVs: Ctrl+M's search, and a caret stop with "
        "the marks it schedules:\n\n| Depth | Ctrl+M | Caret stop | Paired |\n|---|---|---|---|\n");
    for (const int depth : {1000, 4000, 5000, 10000, 20000}) {
        std::fprintf(stderr, "deep nesting: the tag pair at %d DIV\n", depth);
        // Each <div> is five characters, so at depth 1000 the x sits at position 5000.
        page->setText(QStringLiteral("<div>").repeated(depth) + QStringLiteral("x") +
                      QStringLiteral("</div>").repeated(depth));
        settle();
        mh::Document& document = window.document();
        const auto caretAt = [&document](int position) { document.setCaret(position); };
        bool paired = false;
        // The untimed step puts the caret at 1, inside the outermost <div>; the timed step asks
        // for its pair, and paired keeps the last sample's answer.
        const Timing search = measure(
            10, {[&] { caretAt(1); }, [&] { paired = page->tagPairAtCaret().hasPartner(); }});
        // From a caret in text (no tag) to the outer tag and back.
        const Timing stop = measure(10, {[&] { caretAt(depth * 5); }, [&] { caretAt(1); }});
        out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                   .arg(depth)
                   .arg(ms(search.median), ms(stop.median),
                        paired ? QStringLiteral("yes") : QStringLiteral("no (gave up)"));
    }
    page->setText(QString());
    window.document().setKas(QString());
    return out;
}

} // namespace bench
