#include "find_bench.h"

#include "event_stall.h"

#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "find/find_bar.h"
#include "find/find_controller.h"
#include "find/page_snapshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdio>
#include <utility>

namespace bench
{

namespace
{
volatile qint64 g_findSink = 0;

// A word that occurs once, close to the end of the page.
const QString kLateWord = QStringLiteral("MHLATEWORD");
// A word of the sample page's paragraphs, found again and again.
const QString kFrequentWord = QStringLiteral("支店");

void sendKey(QWidget* target, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void putCaret(mh::Document& document, mh::Document::Position position)
{
    document.setCaret(position);
}

// The search text as if typed: the field's text set and the edit reported.
void setSearch(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->textEdited(text);
}

// The same options as the bar's defaults (no case), on the same text.
QRegularExpression floorExpression(const QString& word)
{
    return QRegularExpression(QRegularExpression::escape(word),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::MultilineOption);
}
// Serves events for that long.
void serveFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

double hostileFindStallMs(mh::main& window)
{
    mh::Document& document = window.document();
    mh::FreeSpace* fs = window.freeSpace();
    mh::FindController* controller = window.findController();
    mh::FindBar* bar = window.findBar();
    auto* field = bar->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    auto* replace = bar->findChild<QLineEdit*>(QStringLiteral("txtReplace"));
    auto* replaceAll = bar->findChild<QPushButton*>(QStringLiteral("cmdReplaceAll"));
    // Mid-page, a line the backtracking patterns give up on and a stretch
    // where one takes long at every start without giving up. The searches
    // start there, so the short stretches read at once hold them.
    const mh::Document::Position hostileAt =
        document.lineStart(document.lineOf(document.page().length() / 2));
    document.replaceRange(hostileAt, 0,
                          QString(64, u'a') + QStringLiteral("b\n") +
                              (QString(18, u'a') + QStringLiteral(" ")).repeated(200) +
                              QStringLiteral("\n"));
    mh::FindOptions options;
    options.regularExpression = true;
    bar->setOptions(options);
    putCaret(document, hostileAt);
    window.runCommand(mh::Command::Replace, mh::Trigger::MenuItem);
    replace->setText(QStringLiteral("#"));
    settle();
    const QString pageBefore = document.page().text();
    // Whether a replace all changed the page, to undo it.
    int changes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&document, &mh::Document::pageChanged, [&changes] { ++changes; });
    const auto finding = [controller] { return controller->isFinding(); };
    double longest = 0;
    const auto stall = [&longest](const std::function<void()>& work,
                                  const std::function<bool()>& done) {
        longest = qMax(longest, longestStallMs(work, done));
    };
    for (const QString& pattern :
         {QStringLiteral("q*"), QStringLiteral("(?=<)"), QStringLiteral("(a+)+c|b"),
          QStringLiteral("(a+)+[\\x01\\x02]"), QStringLiteral("(x+x+)+y|\\bzz\\b")}) {
        // Typed, then counted.
        putCaret(document, hostileAt);
        stall([&] { setSearch(field, pattern); },
              [controller] { return controller->countKnown(); });
        // F3 from the lines put in, with the copy at hand, then without it
        // (the bar closed and opened again drops it).
        stall(
            [&] {
                putCaret(document, hostileAt);
                controller->findNext();
            },
            [&] { return !finding(); });
        sendKey(field, Qt::Key_Escape, QString());
        putCaret(document, hostileAt); // no selection to take as the search text
        window.runCommand(mh::Command::Replace, mh::Trigger::MenuItem);
        stall(
            [&] {
                putCaret(document, hostileAt);
                controller->findNext();
            },
            [&] { return !finding(); });
        // Replace all cancelled with Escape, a little after it began.
        stall(
            [&] {
                replaceAll->click();
                serveFor(300);
                sendKey(fs, Qt::Key_Escape, QString());
            },
            [controller] { return !controller->isReplacing(); });
        // Replace all to the end; what it changed is undone untimed.
        const int before = changes;
        stall([&] { replaceAll->click(); }, [controller] { return !controller->isReplacing(); });
        if (changes > before) {
            document.undo();
            settle(); // the undo's own layout is not the next search's stall
        }
    }
    QObject::disconnect(counting);
    if (document.page().text() != pageBefore)
        std::fprintf(stderr, "mh_bench: the hostile patterns left a change in the page\n");
    bar->setOptions({});
    sendKey(field, Qt::Key_Escape, QString());
    document.undo(); // the lines put in above
    settle();
    return longest;
}

void measureFind(mh::main& window, const Repeats& repeats, PageFigures& figures)
{
    mh::Document& document = window.document();
    mh::FreeSpace* fs = window.freeSpace();
    mh::FindController* controller = window.findController();
    mh::FindBar* bar = window.findBar();
    auto* field = bar->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    auto* replace = bar->findChild<QLineEdit*>(QStringLiteral("txtReplace"));
    auto* replaceAll = bar->findChild<QPushButton*>(QStringLiteral("cmdReplaceAll"));
    bar->setOptions({});

    document.replaceRange(qMax<mh::Document::Position>(0, document.page().length() - 40), 0,
                          kLateWord);
    putCaret(document, 0);
    window.runCommand(mh::Command::Replace, mh::Trigger::MenuItem);
    settle();
    const int samples = repeats.wholePage;

    // The floor holds the page in a QString, as the bar's copy does.
    const QString pageText = mh::searchableText(document.page());
    setSearch(field, kLateWord);
    controller->waitForSearch();
    const QRegularExpression late = floorExpression(kLateWord);
    const std::vector<Timing> next = measureInterleaved(
        samples, {
                     {{}, [&] { g_findSink = g_findSink + late.match(pageText).capturedStart(); }},
                     {[&] { putCaret(document, 0); }, [&] { controller->findNext(); }},
                 });
    figures.findNextFloor = next[0];
    figures.findNext = next[1];

    const QRegularExpression frequent = floorExpression(kFrequentWord);
    qint64 matches = 0;
    const std::vector<Timing> count = measureInterleaved(
        samples, {
                     {{},
                      [&] {
                          matches = 0;
                          for (auto it = frequent.globalMatch(pageText); it.hasNext(); it.next())
                              ++matches;
                      }},
                     {[&] { putCaret(document, 0); },
                      [&] {
                          setSearch(field, kFrequentWord);
                          controller->waitForSearch();
                      }},
                 });
    figures.countFloor = count[0];
    figures.countAll = count[1];
    figures.frequentMatches = matches;
    if (!controller->countKnown())
        std::fprintf(stderr, "mh_bench: the count of %s did not arrive\n",
                     qPrintable(kFrequentWord));

    // Replace all; each sample's change is undone before the next one, untimed.
    replace->setText(QStringLiteral("支社"));
    const QString original = document.page().text();
    bool changed = false;
    const auto undoAndSearch = [&] {
        if (std::exchange(changed, false))
            document.undo();
        setSearch(field, kFrequentWord);
        controller->waitForSearch();
    };
    const std::vector<Timing> replaced =
        measureInterleaved(samples, {
                                        {undoAndSearch,
                                         [&] {
                                             const mh::store::Snapshot page = document.page();
                                             QString text = page.text();
                                             text.replace(frequent, QStringLiteral("支社"));
                                             document.replaceRange(0, page.length(), text);
                                             changed = true;
                                         }},
                                        {undoAndSearch,
                                         [&] {
                                             replaceAll->click();
                                             controller->waitForSearch();
                                             changed = true;
                                         }},
                                    });
    undoAndSearch();
    figures.replaceAllFloor = replaced[0];
    figures.replaceAll = replaced[1];
    if (document.page().text() != original)
        std::fprintf(stderr, "mh_bench: one undo did not restore the page after replace all\n");

    // A key typed in the page with the matches highlighted.
    setSearch(field, kFrequentWord);
    controller->waitForSearch();
    fs->setFocus();
    putCaret(document, document.page().length() / 2);
    settle();
    figures.typedWithBar =
        measure(repeats.command, {{}, [fs] { sendKey(fs, Qt::Key_A, QStringLiteral("a")); }});

    // Typing the search text into the field: how long each key and each
    // event after it holds the window's thread while the copy, the search and
    // the count go on, and how long until the first match is selected. The
    // first round starts right after the edits above, with no copy of the
    // page yet; the later ones with the copy.
    double longest = 0;
    double firstMatch = -1; // stays so when the page holds no match
    const QString word = QStringLiteral("名古屋");
    for (int round = 0; round < 3; ++round) {
        setSearch(field, QString());
        putCaret(document, document.page().length() / 3);
        settle();
        field->setFocus();
        for (const QChar c : word) {
            const auto selection = [&document] {
                return std::make_pair(document.selectionStart(), document.selectionEnd());
            };
            const auto before = selection();
            QElapsedTimer key;
            key.start();
            sendKey(field, Qt::Key_unknown, QString(c));
            longest = qMax(longest, double(key.nsecsElapsed()) / 1e6);
            bool selected = false;
            // The events that follow the key, until its search is counted.
            while (key.elapsed() < 10000) {
                if (!selected && selection() != before) {
                    selected = true;
                    if (c == word.front())
                        firstMatch = qMax(firstMatch, double(key.nsecsElapsed()) / 1e6);
                }
                if (controller->countKnown())
                    break;
                QElapsedTimer step;
                step.start();
                QApplication::processEvents(QEventLoop::AllEvents);
                longest = qMax(longest, double(step.nsecsElapsed()) / 1e6);
            }
        }
    }
    figures.searchFieldStallMs = longest;
    figures.firstMatchMs = firstMatch;

    bar->setOptions({});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    settle();
}

} // namespace bench
