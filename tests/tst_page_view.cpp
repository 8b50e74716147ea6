// The editing area drawn over the page's store: the long-line geometry
// against a plain walk, undo steps, and the widget driven by keys, the mouse
// and the input method.
#include "app/qt_translations.h"
#include "editor/free_space.h"
#include "editor/long_line.h"
#include "editor/page_history.h"
#include "editor/page_view.h"
#include "toolkit/clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QWheelEvent>
#include <QtTest>

using mh::PageView;
using mh::store::Position;

namespace
{

// Widths a test can add up by hand: ASCII 1, a tab 8, anything wider 2.
class FixedWidths final : public mh::view::CharWidths
{
protected:
    // Every width is a whole number, so sums compare exactly. A code point of 0x80 or more costs
    // 2, so a surrogate pair measured as one char32_t costs 2, the same total widthOf gives it.
    float measure(char32_t c) const override { return c == U'\t' ? 8 : (c < 0x80 ? 1 : 2); }
};

// Width of one UTF-16 unit, matching FixedWidths. A low half right after a high half costs 0, so a
// pair's whole width of 2 sits on its high half. Any other unit of 0x80 or more, a lone low half
// included, costs 2.
float widthOf(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    // The i > 0 test keeps the look back inside the string.
    if (c.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())
        return 0;
    if (c == u'\t')
        return 8;
    return c.unicode() < 0x80 ? 1 : 2;
}

// Row starts by a plain greedy walk, to hold the lazy ones against.
std::vector<Position> plainRows(const QString& s, double width)
{
    // Row 0 always starts at 0, so an empty string gives the single row {0}.
    std::vector<Position> rows{0};
    // x is the width already used on the current row.
    double x = 0;
    // lastBreak is the position just after the last break chance on the current row, or -1 while
    // the row has none.
    Position lastBreak = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const double w = widthOf(s, i);
        // A row ends only when this unit overflows it and the row already holds a unit. A unit
        // wider than the whole width still gets a row of its own instead of looping forever. A
        // zero-width low half never ends a row, so a pair is never split.
        if (x + w > width && i > rows.back() && w > 0) {
            // Cut at the row's last break chance, or right before the overflowing unit if it has
            // none. Example: "ab cd" at width 4. The space sets lastBreak to 3, "c" brings x to 4,
            // and "d" would make 5, so row 1 starts at 3 and holds "cd".
            const Position end = lastBreak > rows.back() ? lastBreak : i;
            rows.push_back(end);
            x = 0;
            lastBreak = -1;
            // Rewinds so that the loop's ++i resumes at end, and the units moved to the new row
            // are measured again from x = 0.
            i = end - 1;
            continue;
        }
        // The unit's width is added before its own break chance is noted, so a break after it
        // belongs to this row.
        x += w;
        const ushort c = s[i].unicode();
        // For breaking, a unit counts as wide when it lies in [0x2E80, 0xFF61) and is not a
        // surrogate.
        const bool wide = c >= 0x2E80 && !(c >= 0xD800 && c < 0xE000) && c < 0xFF61;
        // The next unit is tested the same way, through isSurrogate, so that a break chance can
        // open before a wide unit as well as after one.
        const bool nextWide = i + 1 < s.size() && s[i + 1].unicode() >= 0x2E80 &&
                              !s[i + 1].isSurrogate() && s[i + 1].unicode() < 0xFF61;
        // There is a break chance after a space, a tab or '>', and between two units when either
        // of them is wide. There is none right after a high half, so no chance falls inside a
        // pair. The wide case also needs a following unit.
        if (c == u' ' || c == u'\t' || c == u'>' ||
            (!s[i].isHighSurrogate() && i + 1 < s.size() && (wide || nextWide)))
            lastBreak = i + 1;
    }
    // Holds the start of every row in rising order. The end of the line is not included.
    return rows;
}

// Builds a line by appending whole pieces until it reaches at least `length` units. It can
// overshoot by part of one piece, and a pair is never cut. The pieces give widths 1, 2 and 8,
// tags, and break chances after spaces, tabs and '>' and around wide characters.
QString randomLine(QRandomGenerator& random, int length)
{
    // A static array, built once and reused across every call.
    static const QString pieces[] = {
        QStringLiteral("<a href=\"x\">"), QStringLiteral(" "),
        QStringLiteral("日本語"),         QStringLiteral("\t"),
        QStringLiteral("word"),           QString::fromUtf8("\xF0\x9F\x98\x80"),
        QStringLiteral("</a>"),           QStringLiteral("abcdefghijklmnopqrstuvwxyz")};
    QString line;
    // The loop stops only once the line has reached `length`, so the result is never shorter.
    while (line.size() < length)
        line += pieces[random.bounded(8)];
    return line;
}

} // namespace

// QtTest runs each private slot as a test function in the order declared, after initTestCase. A
// slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row.
class TestPageView : public QObject
{
    Q_OBJECT

private slots:
    // Runs before any test. If it fails, QtTest runs none of the others.
    void initTestCase();
    void longLineGeometryMatchesAPlainWalk();
    void longLineGeometryFollowsEdits();
    void historyMergesTypingAndKeepsGroups();
    void keysEditAndMoveOverBreaksAndPairs();
    void undoAndRedoByKeys();
    void selectionByKeysReachesTheClipboard();
    void mouseSelectsWordsAndLines();
    void inputMethodCommitsAndReportsTheCaret();
    void separatorsStayCharactersOfOneLine();
    void longLineTakesKeysAndWraps();
    void caretDownAndPageDownKeepTheCaretOnScreen();
    void editsOnTheBeginningSurviveTheWholePage();
    void marksFormatsAndHeldCharactersAreDrawn();
    void lineLabelsFollowTheRows();
    void undoTellsItsEditsAndReadOnlyKeepsThePage();
    // The rows pair up states of the page, the selection and the clipboard with the enabled states
    // the reference widget shows in them.
    void contextMenuMatchesTheEditingArea_data();
    void contextMenuMatchesTheEditingArea();
    void contextMenuEntriesAct_data();
    void contextMenuEntriesAct();
    // Crosses every way to cut, copy or paste with no guard, a guard that allows and a guard that
    // refuses.
    void clipboardGuardDecides_data();
    void clipboardGuardDecides();
    void windowShortcutsReachTheWindow_data();
    void windowShortcutsReachTheWindow();
    // Each row says where "beta" is dropped and with which action, and the text and selection that
    // must follow.
    void dragMovesOrCopiesTheSelection_data();
    void dragMovesOrCopiesTheSelection();
    void pressOnTheSelectionWithoutMovingPlacesTheCaret();
    void dropFromOutsideInsertsAtThePoint();
    // Each row gives a run of wheel turns and the zoom steps they must ask for.
    void ctrlWheelAsksForZoomWithoutScrolling_data();
    void ctrlWheelAsksForZoomWithoutScrolling();
    void overwriteCaretIsABlockAsWideAsItsCharacter();
};

// Loads Qt's own translations, which contextMenuMatchesTheEditingArea needs for its Japanese
// check.
void TestPageView::initTestCase()
{
    // The context menu's texts are Qt's own, in Japanese as in the program.
    QVERIFY(mh::installQtTranslations());
}

// Checks that LongLine, which learns a line only through a reader, agrees with a plain summing
// walk: x positions, columns and row starts.
void TestPageView::longLineGeometryMatchesAPlainWalk()
{
    // Fixed widths make the expected x values plain integer sums, independent of any font.
    FixedWidths widths;
    // A fixed seed gives the same lines and probes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 5; ++round) {
        // Lengths of at least 20000, 23001, 26004, 29007 and 32010 units.
        const QString line = randomLine(random, 20000 + round * 3001);
        // LongLine reads any slice of the line through this reader. The lambda captures the line
        // by reference, and the line lives as long as the geometry does.
        const mh::view::LineReader read = [&line](Position from, Position count) {
            return line.mid(from, count);
        };
        // After reset the geometry knows only the length and must read everything else on demand,
        // so the probes hit parts it has not seen yet.
        mh::view::LongLine geometry(widths);
        geometry.reset(line.size());
        // x across the line, at random columns and in both directions.
        for (int probe = 0; probe < 50; ++probe) {
            // A column may equal line.size(), the end of the line.
            Position column = random.bounded(int(line.size()) + 1);
            if (column < line.size() && line[column].isLowSurrogate())
                --column; // never between the halves of a pair
            // The expected x is the sum of widthOf over the units before the column. Whole numbers
            // in a double compare exactly.
            double expected = 0;
            for (qsizetype i = 0; i < column; ++i)
                expected += widthOf(line, i);
            QCOMPARE(geometry.xAt(column, read), expected);
            // columnAt need only come back to this column or to an earlier one with the same x.
            const Position back = geometry.columnAt(expected, read);
            QVERIFY2(back <= column && geometry.xAt(back, read) == expected,
                     qPrintable(QStringLiteral("column %1 came back as %2").arg(column).arg(back)));
        }
        // Wrap widths of 37, 48, 59, 70 and 81.
        const double width = 37 + round * 11;
        geometry.setWrapWidth(width);
        const std::vector<Position> expected = plainRows(line, width);
        // Asked from the end first, then every row.
        QCOMPARE(geometry.rowOf(line.size(), read), std::int64_t(expected.size() - 1));
        for (std::size_t row = 0; row < expected.size(); ++row)
            QCOMPARE(geometry.rowStart(std::int64_t(row), read), expected[row]);
        // Asking for the row one past the last gives the end of the line.
        QCOMPARE(geometry.rowStart(std::int64_t(expected.size()), read), Position(line.size()));
    }
}

// Applies 200 random edits to a partly learned geometry, then checks it against a plain walk of
// the edited line.
void TestPageView::longLineGeometryFollowsEdits()
{
    // A geometry kept across edits reads the same as one found afresh.
    FixedWidths widths;
    QRandomGenerator random(11);
    // A line of at least 30000 units, long enough to be held in pieces.
    QString line = randomLine(random, 30000);
    // Captures the line by reference, so every read sees the latest edit.
    const mh::view::LineReader read = [&line](Position from, Position count) {
        return line.mid(from, count);
    };
    mh::view::LongLine kept(widths);
    kept.reset(line.size());
    // The same width, 53, is used for the plain walk at the end.
    kept.setWrapWidth(53);
    for (int edit = 0; edit < 200; ++edit) {
        // Learn part of the line before each edit, as the screen would.
        kept.rowOf(random.bounded(int(line.size())), read);
        kept.xAt(random.bounded(int(line.size())), read);
        // random.bounded(size) keeps the edit start inside the line. A start on a low half steps
        // back onto its high half.
        Position at = random.bounded(int(line.size()));
        if (at > 0 && line[at].isLowSurrogate())
            --at;
        // Removes up to three units, clipped at the end of the line.
        Position count = std::min<Position>(random.bounded(4), line.size() - at);
        // Grows the removal past a low half, so it never ends between the halves of a pair.
        if (at + count < line.size() && line[at + count].isLowSurrogate())
            ++count;
        // Every third edit removes without inserting. The others insert at most five units.
        const QString inserted =
            edit % 3 == 0 ? QString() : randomLine(random, random.bounded(1, 6)).left(5);
        const QString removed = line.mid(at, count);
        // The string and the geometry take the same edit, and the geometry is told both the
        // removed and the inserted text.
        line.replace(at, count, inserted);
        kept.edited(at, removed, inserted);
        // The geometry's length has to follow every edit exactly.
        QCOMPARE(kept.length(), Position(line.size()));
    }
    const std::vector<Position> expected = plainRows(line, 53);
    for (std::size_t row = 0; row < expected.size(); ++row)
        QCOMPARE(kept.rowStart(std::int64_t(row), read), expected[row]);
    // x is the running sum of widths. It is compared at every 997th position, starting with
    // position 0.
    double x = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i % 997 == 0)
            QCOMPARE(kept.xAt(i, read), x);
        if (i < line.size())
            x += widthOf(line, i);
    }
}

// Checks how PageHistory groups recorded edits into undo steps, applying each edit to a TextStore
// and recording it in the order a view would.
void TestPageView::historyMergesTypingAndKeepsGroups()
{
    using mh::store::Edit;
    using mh::store::PageHistory;
    // The store starts as "abc", the text the final undo must bring back.
    mh::store::TextStore store(mh::store::sourceFromText(QStringLiteral("abc")));
    PageHistory history;
    // Changes the store first and records the edit second, as a Typing edit with nothing removed.
    auto type = [&](Position at, const QString& text) {
        store.insert(at, text);
        history.record(Edit{at, {}, text}, PageHistory::Kind::Typing);
    };
    // "d" and "e" merge into one step. The break becomes a step of its own, and "f" starts
    // another.
    type(3, QStringLiteral("d"));
    type(4, QStringLiteral("e"));
    type(5, QStringLiteral("\n")); // a break ends the word's step
    type(6, QStringLiteral("f"));
    // Backspace twice: one step.
    store.remove(6, 1);
    history.record(Edit{6, QStringLiteral("f"), {}}, PageHistory::Kind::Typing);
    store.remove(5, 1);
    history.record(Edit{5, QStringLiteral("\n"), {}}, PageHistory::Kind::Typing);
    QCOMPARE(store.snapshot().text(), QStringLiteral("abcde"));
    // Between beginGroup and endGroup, two replacements at different places, recorded without a
    // kind, become one step.
    history.beginGroup();
    store.replace(0, 1, QStringLiteral("X"));
    history.record(Edit{0, QStringLiteral("a"), QStringLiteral("X")});
    store.replace(4, 1, QStringLiteral("Y"));
    history.record(Edit{4, QStringLiteral("e"), QStringLiteral("Y")});
    history.endGroup();
    QCOMPARE(store.snapshot().text(), QStringLiteral("XbcdY"));

    // One entry per undo: the group, then both backspaces, then "f", then the break, then "de".
    const QStringList afterEachUndo = {QStringLiteral("abcde"), QStringLiteral("abcde\nf"),
                                       QStringLiteral("abcde\n"), QStringLiteral("abcde"),
                                       QStringLiteral("abc")};
    for (const QString& expected : afterEachUndo) {
        QVERIFY(history.undo(store));
        QCOMPARE(store.snapshot().text(), expected);
    }
    // Once no step is left, undo returns false.
    QVERIFY(!history.undo(store));
    // Redo replays the steps in order until it returns false, which brings back the grouped
    // result.
    while (history.redo(store)) {
    }
    QCOMPARE(store.snapshot().text(), QStringLiteral("XbcdY"));
}

namespace
{

// A PageView with a fixed 400 by 300 size, shown and focused, so the key, mouse and input-method
// events in the tests land on it. Wrapping is off unless asked for.
struct Shown {
    PageView view;
    explicit Shown(const QString& text, bool wrap = false)
    {
        view.resize(400, 300);
        view.setWordWrap(wrap);
        view.setText(text);
        view.show();
        view.activateWindow();
        view.setFocus();
    }
    // The page as held, with breaks as they were typed, so CR LF stays two units.
    QString text() const { return view.snapshot().text(); }
};

} // namespace

// Positions: a0 b1, CR LF at 2 and 3, c4 d5, the pair at 6 and 7, e8.
void TestPageView::keysEditAndMoveOverBreaksAndPairs()
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    Shown page(QStringLiteral("ab\r\ncd") + smile + QStringLiteral("e"));
    PageView& view = page.view;
    QTest::keyClick(&view, Qt::Key_End);
    // End stops before the CR LF, at 2.
    QCOMPARE(view.caret(), Position(2));
    QTest::keyClick(&view, Qt::Key_Right); // over the CR LF at once
    QCOMPARE(view.caret(), Position(4));
    QTest::keyClick(&view, Qt::Key_Backspace); // takes the whole break
    // The Backspace at 4 removed both units of the break, so the pair now sits at 4 and 5 and "e"
    // at 6.
    QCOMPARE(page.text(), QStringLiteral("abcd") + smile + QStringLiteral("e"));
    // End goes to 7. The first Left goes to 6, and the second Left jumps over the pair to 4.
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left); // over the pair at once
    QCOMPARE(view.caret(), Position(4));
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(page.text(), QStringLiteral("abcde"));
    // Sets the text that Enter inserts, here CR LF.
    view.setLineBreak(QStringLiteral("\r\n"));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("x\ty"));
    // Return at 4 inserted CR LF before "e", and the typed text followed it, tab included.
    QCOMPARE(page.text(), QStringLiteral("abcd\r\nx\tye"));
    // A CR LF counts as one break, so the page has two lines.
    QCOMPARE(view.store().lineCount(), std::int64_t(2));
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.snapshot().lineOf(view.caret()), std::int64_t(0));
    // Overwrite takes the character under the caret, never the break.
    QTest::keyClick(&view, Qt::Key_Home);
    // Insert switches to overwrite. "ABCD" replaces "abcd", and the fifth letter, at the break, is
    // inserted before it.
    QTest::keyClick(&view, Qt::Key_Insert);
    QTest::keyClicks(&view, QStringLiteral("ABCDE"));
    QCOMPARE(page.text(), QStringLiteral("ABCDE\r\nx\tye"));
}

// Checks the steps Ctrl+Z and Ctrl+Y take back and replay.
void TestPageView::undoAndRedoByKeys()
{
    Shown page(QStringLiteral("<p>"));
    PageView& view = page.view;
    QTest::keyClick(&view, Qt::Key_End);
    // "one two" is typed at 3 and stays one step, space included.
    QTest::keyClicks(&view, QStringLiteral("one two"));
    QTest::keyClick(&view, Qt::Key_Home);
    // Typing after the caret has moved to Home starts a step of its own.
    QTest::keyClicks(&view, QStringLiteral("X"));
    QCOMPARE(page.text(), QStringLiteral("X<p>one two"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.text(), QStringLiteral("<p>one two"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.text(), QStringLiteral("<p>"));
    // Undoing the typing puts the caret back at 3, where the typing began.
    QCOMPARE(view.caret(), Position(3));
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(page.text(), QStringLiteral("<p>one two"));
    // After a redo, the step just replayed can be undone again.
    QVERIFY(view.canUndo());
}

void TestPageView::selectionByKeysReachesTheClipboard()
{
    // Line starts: 0, 4 and 8.
    Shown page(QStringLiteral("一行目\n二行目\n三行目"));
    PageView& view = page.view;
    QTest::keyClick(&view, Qt::Key_Right);
    // Right puts the caret at 1. Shift+Down keeps column 1 on the next line, which is 5, so the
    // selection covers 1 to 5 and holds the break.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view.selectedText(), QStringLiteral("行目\n二"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("行目\n二"));
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    // The cut removes units 1 to 5, which joins "一" to the remaining "行目".
    QCOMPARE(page.text(), QStringLiteral("一行目\n三行目"));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End goes to the end of the page, and the paste appends the cut text there.
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(page.text(), QStringLiteral("一行目\n三行目行目\n二"));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects the whole page.
    QCOMPARE(view.selectedText(), page.text());
}

// Checks that clicks, double clicks, triple clicks and dragging select what is under the mouse.
void TestPageView::mouseSelectsWordsAndLines()
{
    // Positions: "<p>" is 0 to 2, then 日3 本4 語5 の6 文7 章8, a space at 9, and "and" at 10 to 12.
    Shown page(QStringLiteral("<p>日本語の文章 and words</p>\nsecond line"));
    PageView& view = page.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Click at the caret's place after moving it by keys: the same place.
    view.setSelection(5, 5);
    // One pixel right of the caret's centre lies in the cell after position 5, so a hit test maps
    // back to 5.
    const QPoint at = view.caretRect().center() + QPoint(1, 0);
    view.setSelection(0, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(view.caret(), Position(5));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    const QString word = view.selectedText();
    // Any non-empty part of the Japanese run is accepted, because the test does not fix where a
    // word ends in it.
    QVERIFY2(!word.isEmpty() && QStringLiteral("日本語の文章").contains(word), qPrintable(word));
    // Position 11 is the "n" of "and".
    view.setSelection(11, 11); // inside "and"
    const QPoint onAnd = view.caretRect().center() + QPoint(1, 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onAnd);
    QCOMPARE(view.selectedText(), QStringLiteral("and"));
    // A third click selects the line with its break.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onAnd);
    QCOMPARE(view.selectedText(), QStringLiteral("<p>日本語の文章 and words</p>\n"));
    // Dragging selects from where the button went down.
    view.setSelection(0, 0);
    // Waiting past the double-click interval keeps this press from counting as another click in
    // the series.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {},
                      QPoint(3, view.caretRect().center().y()));
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(3, view.caretRect().center().y() + 2 * view.caretRect().height()),
                     view.viewport()->mapToGlobal(QPointF(3, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        QPoint(3, view.caretRect().center().y()));
    QCOMPARE(view.anchor(), Position(0));
    QCOMPARE(view.snapshot().lineOf(view.caret()), std::int64_t(1));
}

// Checks input-method composing and committing against the page, the caret and undo.
void TestPageView::inputMethodCommitsAndReportsTheCaret()
{
    Shown page(QStringLiteral("<p></p>"));
    PageView& view = page.view;
    view.setSelection(3, 3);
    // A composing event with no attributes, only preedit text.
    QInputMethodEvent composing(QStringLiteral("にほんご"), {});
    QApplication::sendEvent(&view, &composing);
    QCOMPARE(page.text(), QStringLiteral("<p></p>")); // not in the page while composed
    QVERIFY(view.inputMethodQuery(Qt::ImEnabled).toBool());
    const QRect caret = view.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The caret rectangle reported to the input method lies after the preedit text. caretRect
    // stays at the caret in the page.
    QVERIFY(caret.x() > view.caretRect().x()); // after the composed text
    QInputMethodEvent commit;
    // A commit with no preedit ends the composing and puts the text in.
    commit.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(&view, &commit);
    QCOMPARE(page.text(), QStringLiteral("<p>日本語</p>"));
    QCOMPARE(view.inputMethodQuery(Qt::ImSurroundingText).toString(), page.text());
    // The caret is 3 + 3 = 6, after the committed text.
    QCOMPARE(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 6);
    // The whole commit is one undo step.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.text(), QStringLiteral("<p></p>"));
}

// Positions: a0, the line separator at 1, b2, the held character at 3, c4, the paragraph separator
// at 5, d6.
void TestPageView::separatorsStayCharactersOfOneLine()
{
    // A line separator and a placeholder are characters of their line; a
    // paragraph separator (the editing area's page text has one for every
    // break) ends a line like any break, and Enter types it there.
    const QString page = QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0xFDD2) +
                         QStringLiteral("c") + QChar(0x2029) + QStringLiteral("d");
    Shown shown(page);
    PageView& view = shown.view;
    QCOMPARE(view.store().lineCount(), std::int64_t(2));
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.caret(), Position(5)); // before the paragraph separator
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    // Two Shift+Right steps from 0 select "a" and the line separator, each one unit.
    QCOMPARE(view.selectedText(), QStringLiteral("a") + QChar(0x2028));
    // Enter now inserts a paragraph separator, which ends a line.
    view.setLineBreak(QString(QChar::ParagraphSeparator));
    view.setSelection(1, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.store().lineCount(), std::int64_t(3));
    // Backspace right after Enter removes the inserted separator and restores the page.
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(shown.text(), page);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.snapshot().lineOf(view.caret()), std::int64_t(1));
}

// Checks keys, scrolling and wrapping on a single line of at least 200000 units.
void TestPageView::longLineTakesKeysAndWraps()
{
    // A line many times the length laid out whole.
    QString line;
    // Each piece is 22 units and ends in "</td> ".
    while (line.size() < 200000)
        line += QStringLiteral("<td class=\"x\">セル</td> ");
    Shown page(QStringLiteral("<table>\n") + line + QStringLiteral("\n</table>"), true);
    PageView& view = page.view;
    // Down moves from 0 to 8, the start of the long line. End then goes to the end of the line,
    // not of the wrapped row.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_End);
    const Position end = 8 + line.size();
    QCOMPARE(view.caret(), end);
    QTest::keyClicks(&view, QStringLiteral("<td>"));
    // The line ended in "</td> ", so the last six units are "> <td>".
    QCOMPARE(view.snapshot().lineText(1).right(6), QStringLiteral("> <td>"));
    // The caret, deep in the line, has been scrolled into the viewport.
    QVERIFY(view.caretRect().y() >= 0 && view.caretRect().bottom() <= view.viewport()->height());
    // The screen's top is deep in the long line; the next line's first row
    // is found below the caret's row, not stepped to from the line's start.
    const QRect next = view.positionRect(view.snapshot().lineStart(2));
    QCOMPARE(next.y(), view.caretRect().y() + view.rowHeight());
    // Up stays in the same line, a row above, near the same place across.
    const int x = view.caretRect().x();
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.snapshot().lineOf(view.caret()), std::int64_t(1));
    QVERIFY(view.caret() < end);
    // Up keeps the caret within three average character widths of where it was.
    QVERIFY(qAbs(view.caretRect().x() - x) < 3 * QFontMetrics(view.font()).averageCharWidth());
    // Every row on screen fits the width.
    view.setSelection(8, 8);
    // From 8, Down goes to the line's second row. Since that lands below 208, the first row holds
    // fewer than 200 units and fits the 400-pixel width.
    QTest::keyClick(&view, Qt::Key_Down);
    QVERIFY(view.caret() > 8 && view.caret() < 8 + 200);
    // Without wrapping the same line is one row; End scrolls across to it.
    view.setWordWrap(false);
    QTest::keyClick(&view, Qt::Key_End);
    // Without wrapping, End reaches the true end, past the four typed units.
    QCOMPARE(view.caret(), end + 4);
    // The caret's x is far past the viewport, so the view must have scrolled across.
    QVERIFY(view.horizontalScrollBar()->value() > 1000);
    QVERIFY(view.caretRect().x() >= 0 && view.caretRect().x() <= view.viewport()->width());
    QTest::keyClick(&view, Qt::Key_Backspace);
    // Backspace removed the last '>', so five units now end in "> <td".
    QCOMPARE(view.snapshot().lineText(1).right(5), QStringLiteral("> <td"));
    QTest::keyClick(&view, Qt::Key_Home);
    // Home scrolls back to the left edge.
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
}

// Runs the same checks with wrapping off and then on, over 5000 short lines.
void TestPageView::caretDownAndPageDownKeepTheCaretOnScreen()
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("<li>行 %1</li>").arg(i);
    for (const bool wrap : {false, true}) {
        Shown page(lines.join(QLatin1Char('\n')), wrap);
        PageView& view = page.view;
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.snapshot().lineOf(view.caret()), std::int64_t(40));
        QVERIFY(view.firstVisibleLine() > 0);
        QTest::keyClick(&view, Qt::Key_PageDown);
        const std::int64_t line = view.snapshot().lineOf(view.caret());
        // PageDown moves more than five lines and keeps the caret inside the viewport.
        QVERIFY(line > 45);
        QVERIFY(view.caretRect().y() >= 0 &&
                view.caretRect().bottom() <= view.viewport()->height());
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End goes to the page's last position, the store's length.
        QCOMPARE(view.caret(), Position(view.store().length()));
        QVERIFY(view.caretRect().y() >= 0);
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view.firstVisibleLine(), std::int64_t(0));
    }
}

// Page edits made on the first 2000 units must survive when extendSource swaps in the whole text,
// and the undo history must carry over.
void TestPageView::editsOnTheBeginningSurviveTheWholePage()
{
    // The beginning shows and takes keys while the rest is read; the whole
    // page then arrives with every edit where it was made.
    QString whole;
    for (int i = 0; i < 3000; ++i)
        whole += QStringLiteral("<p>行 %1</p>\n").arg(i);
    const QString beginning = whole.left(2000);
    Shown page(beginning);
    PageView& view = page.view;
    // A 10-unit comment is typed at 0, which shifts the later positions by 10.
    QTest::keyClicks(&view, QStringLiteral("<!-- a -->"));
    // In the first 2000 units, 500 to 520 is 490 to 510.
    view.setSelection(500, 520);
    QTest::keyClick(&view, Qt::Key_Delete);
    // 2000 - 20 + 10 = 1990, the end of the shortened beginning and 2000 in the first 2000 units.
    view.setSelection(view.store().length(), view.store().length()); // the beginning's end
    QTest::keyClicks(&view, QStringLiteral("END"));
    view.setSelection(1000, 1001);
    // Replacing unit 1000 and then undoing it leaves no trace.
    QTest::keyClicks(&view, QStringLiteral("x"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); // the x taken back
    // The edits are replayed on the whole text from the right to the left, so each position still
    // holds when it is used: the insert at 2000, then the removal at 490, then the comment at 0.
    QString expected = whole;
    expected.insert(2000, QStringLiteral("END"));
    expected.remove(490, 20);
    expected.prepend(QStringLiteral("<!-- a -->"));
    const Position caret = view.caret();

    // A source holding only 100 units of the beginning is refused, and extendSource returns false.
    QVERIFY(!view.extendSource(mh::store::sourceFromText(beginning.left(100))));
    QVERIFY(view.extendSource(mh::store::sourceFromText(whole)));
    QCOMPARE(page.text(), expected);
    QCOMPARE(view.caret(), caret);
    // The line count is the number of '\n' units plus one.
    QCOMPARE(view.store().lineCount(), std::int64_t(expected.count(QLatin1Char('\n')) + 1));
    // The history carries over: undo goes back to the beginning as it was.
    while (view.canUndo())
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.text(), whole);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.caret(), Position(whole.size()));
}

namespace
{

// How many pixels of a colour the viewport shows within a rectangle.
int pixelsOf(PageView& view, const QColor& colour, const QRect& within)
{
    // Counts the pixels that exactly match the colour within the rectangle, stopping at the
    // image's right and bottom edges.
    const QImage image = view.viewport()->grab().toImage();
    int count = 0;
    for (int y = within.top(); y <= within.bottom() && y < image.height(); ++y)
        for (int x = within.left(); x <= within.right() && x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

// Checks that marks, line formats and held characters are painted where they belong, by counting
// exact colours on screen.
void TestPageView::marksFormatsAndHeldCharactersAreDrawn()
{
    // "<b>" is 0 to 2 and "mark" is 3 to 6. The first line holds a line separator.
    Shown page(QStringLiteral("<b>mark</b> plain") + QChar(0x2028) + QStringLiteral("x\nsecond"));
    PageView& view = page.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QColor markColour(0, 200, 0);
    const QColor formatColour(200, 0, 200);
    // The first row runs across the whole viewport, one row high.
    const QRect firstRow(0, 0, view.viewport()->width(), view.positionRect(0).height());
    QCOMPARE(pixelsOf(view, markColour, firstRow), 0);
    // A mark from 3, four units long, over "mark".
    view.setMarks({{3, 4, markColour}});
    // Behind "mark" only: between its first and last character.
    const int left = view.positionRect(3).x();
    const int right = view.positionRect(7).x();
    QVERIFY(pixelsOf(view, markColour, QRect(left, 0, right - left, firstRow.height())) > 0);
    // Starting 2 pixels past the end of "mark", no mark colour shows.
    QCOMPARE(pixelsOf(view, markColour, QRect(right + 2, 0, firstRow.width(), firstRow.height())),
             0);
    // Formats reach the first line only, which is the one asked for.
    QList<std::int64_t> asked;
    // The callback records which lines it is asked for and paints the whole text of each line in
    // the format colour.
    view.setLineFormats([&](std::int64_t line, const QString& text) {
        asked << line;
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = int(text.size());
        range.format.setBackground(formatColour);
        return QList<QTextLayout::FormatRange>{range};
    });
    QVERIFY(pixelsOf(view, formatColour, firstRow) > 0);
    QVERIFY(asked.contains(0) && asked.contains(1));
    // The line separator is a box of its own colour on the first row.
    view.setLineFormats({});
    QVERIFY(pixelsOf(view, PageView::heldCharacterColour(), firstRow) > 0);
    view.setText(QStringLiteral("no held characters"));
    // With no held characters in the new text, that colour is gone from the first row.
    QCOMPARE(pixelsOf(view, PageView::heldCharacterColour(), firstRow), 0);
}

// Checks the labels that give each visible line's top and height.
void TestPageView::lineLabelsFollowTheRows()
{
    QString wide;
    while (wide.size() < 2000)
        wide += QStringLiteral("word ");
    Shown page(QStringLiteral("one\n") + wide + QStringLiteral("\nthree"), true);
    PageView& view = page.view;
    const QList<PageView::LineLabel> labels = view.visibleLineLabels();
    QVERIFY(labels.size() >= 2);
    QCOMPARE(labels[0].line, std::int64_t(0));
    QCOMPARE(labels[1].line, std::int64_t(1));
    QCOMPARE(labels[1].top, labels[0].height);
    QVERIFY(labels[1].height > 3 * labels[0].height); // the wide line's rows
    view.setWordWrap(false);
    const QList<PageView::LineLabel> unwrapped = view.visibleLineLabels();
    // Unwrapped, every line is one row and all three lines are visible.
    QCOMPARE(unwrapped.size(), 3);
    QCOMPARE(unwrapped[1].height, unwrapped[0].height);
    // Ctrl+End must emit viewMoved at least once.
    QSignalSpy moved(&view, &PageView::viewMoved);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(!moved.isEmpty());
}

namespace
{

// Opens the context menu a right click in the viewport shows.
QMenu* openContextMenu(QAbstractScrollArea& area)
{
    // A context-menu event of the Mouse kind at (5, 5), sent straight to the viewport.
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area.viewport()->mapToGlobal(at));
    QApplication::sendEvent(area.viewport(), &event);
    // Returns the first QMenu found among the area's descendants, or nullptr if it made none. The
    // caller deletes the menu.
    return area.findChild<QMenu*>();
}

// A menu's entries as "name|text|enabled", a separator as "-".
QStringList entriesOf(QMenu* menu)
{
    QStringList entries;
    // With no menu the list is empty, so the comparison against the reference fails.
    if (!menu)
        return entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : QStringLiteral("%1|%2|%3")
                                                .arg(action->objectName(), action->text())
                                                .arg(action->isEnabled()));
    // Deletes the menu, so no leftover menu stays among the area's children.
    delete menu;
    return entries;
}

// The clipboard holds this text, or nothing at all when it is empty.
void setClipboard(const QString& text)
{
    // clear() leaves the clipboard with no text at all, which the empty-clipboard rows depend on
    // for the paste entry's state.
    if (text.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(text);
}

// A point inside the character cell right after a position, on its row.
QPoint pointAt(PageView& view, Position position)
{
    // One pixel right of the rectangle's centre, so a hit test on the point maps back to
    // `position`.
    return view.positionRect(position).center() + QPoint(1, 0);
}

} // namespace

void TestPageView::contextMenuMatchesTheEditingArea_data()
{
    // Each row gives the text, a selection, the clipboard text, what is typed afterwards, and
    // whether an undo follows.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("undone");
    QTest::newRow("empty page, empty clipboard") << "" << 0 << 0 << ""
                                                 << "" << false;
    QTest::newRow("caret, text on the clipboard") << "one two" << 2 << 2 << "x"
                                                  << "" << false;
    QTest::newRow("a selection") << "one two" << 0 << 3 << ""
                                 << "" << false;
    // Typing "!" at the end gives undo something to take back.
    QTest::newRow("after typing") << "one two" << 7 << 7 << "x"
                                  << "!" << false;
    QTest::newRow("after an undo") << "one two" << 7 << 7 << ""
                                   << "!" << true;
}

// mh::FreeSpace serves as the reference. Both widgets get the same text, selection, typing and
// undo before both menus are read.
void TestPageView::contextMenuMatchesTheEditingArea()
{
    // The same entries, texts, keys and enabled states as the editing area's
    // menu in the same state.
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, clipboard);
    QFETCH(QString, typed);
    QFETCH(bool, undone);
    setClipboard(clipboard);
    mh::FreeSpace area;
    area.setText(text);
    area.setSelStart(from);
    area.setSelLength(to - from);
    Shown page(text);
    PageView& view = page.view;
    view.setSelection(from, to);
    if (!typed.isEmpty()) {
        // The same keys go to both widgets. FreeSpace takes them without being shown.
        QTest::keyClicks(&area, typed);
        QTest::keyClicks(&view, typed);
    }
    if (undone) {
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    }
    const QStringList expected = entriesOf(openContextMenu(area));
    const QStringList entries = entriesOf(openContextMenu(view));
    QCOMPARE(entries, expected);
    // Nine entries, separators included.
    QCOMPARE(entries.size(), 9);
    // The undo entry's text comes from the translations loaded in initTestCase.
    QVERIFY2(entries[0].startsWith(QStringLiteral("edit-undo|元に戻す(&U)")),
             qPrintable(entries[0]));
}

// Each row names an entry's object name and the page, selection and clipboard that must follow
// when it is triggered.
void TestPageView::contextMenuEntriesAct_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::newRow("undo") << "edit-undo"
                          << "one two three"
                          << ""
                          << "CLIP";
    QTest::newRow("cut") << "edit-cut"
                         << "one  three!"
                         << ""
                         << "two";
    QTest::newRow("copy") << "edit-copy"
                          << "one two three!"
                          << "two"
                          << "two";
    QTest::newRow("paste") << "edit-paste"
                           << "one CLIP three!"
                           << ""
                           << "CLIP";
    QTest::newRow("delete") << "edit-delete"
                            << "one  three!"
                            << ""
                            << "CLIP";
    QTest::newRow("select all") << "select-all"
                                << "one two three!"
                                << "one two three!"
                                << "CLIP";
}

// The page starts as "one two three!" with "two" selected and "CLIP" on the clipboard.
void TestPageView::contextMenuEntriesAct()
{
    QFETCH(QString, entry);
    QFETCH(QString, textAfter);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, clipboardAfter);
    Shown page(QStringLiteral("one two three"));
    PageView& view = page.view;
    QTest::keyClick(&view, Qt::Key_End);
    // The typed "!" makes undo available.
    QTest::keyClicks(&view, QStringLiteral("!"));
    view.setSelection(4, 7);
    setClipboard(QStringLiteral("CLIP"));
    QMenu* menu = openContextMenu(view);
    QVERIFY(menu);
    // QTRY_VERIFY polls until the menu is showing.
    QTRY_VERIFY(menu->isVisible());
    // Finds the entry by its object name.
    QAction* action = menu->findChild<QAction*>(entry);
    QVERIFY2(action && action->isEnabled(), qPrintable(entry));
    action->trigger();
    // Closes and deletes the menu before the checks.
    menu->close();
    delete menu;
    QCOMPARE(page.text(), textAfter);
    QCOMPARE(view.selectedText(), selectedAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
}

void TestPageView::clipboardGuardDecides_data()
{
    // The view's own cut, copy and paste (keys, menu entries, the middle
    // click) ask the guard; refused, neither the page nor the clipboard
    // changes. Without a guard they use the clipboard directly.
    QTest::addColumn<int>("key"); // 0: the menu entry, -1: a middle click
    // The key's modifiers, as an int.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("guard"); // none, allows, refuses
    const int ctrl = int(Qt::ControlModifier);
    const int shift = int(Qt::ShiftModifier);
    // One way to reach cut, copy or paste: a key with modifiers, a menu entry, or a middle click.
    struct Way {
        const char* name;
        int key;
        int modifiers;
        const char* entry;
        const char* action;
    };
    // Each action can be reached by its Ctrl key, by its Shift or Ctrl Insert and Delete
    // alternative, or by the menu. Paste can also come from a middle click.
    const Way ways[] = {
        {"Ctrl+X", Qt::Key_X, ctrl, "", "cut"},
        {"Shift+Delete", Qt::Key_Delete, shift, "", "cut"},
        {"Ctrl+C", Qt::Key_C, ctrl, "", "copy"},
        {"Ctrl+Insert", Qt::Key_Insert, ctrl, "", "copy"},
        {"Ctrl+V", Qt::Key_V, ctrl, "", "paste"},
        {"Shift+Insert", Qt::Key_Insert, shift, "", "paste"},
        {"menu Cut", 0, 0, "edit-cut", "cut"},
        {"menu Copy", 0, 0, "edit-copy", "copy"},
        {"menu Paste", 0, 0, "edit-paste", "paste"},
        {"middle click", -1, 0, "", "middle"},
    };
    // Ten ways times three guard settings make 30 rows.
    for (const Way& way : ways)
        for (const char* guard : {"none", "allows", "refuses"})
            QTest::addRow("%s, guard %s", way.name, guard)
                << way.key << way.modifiers << way.entry << way.action << guard;
}

void TestPageView::clipboardGuardDecides()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, entry);
    QFETCH(QString, action);
    QFETCH(QString, guard);
    Shown page(QStringLiteral("one two three"));
    PageView& view = page.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setSelection(4, 7);
    setClipboard(QStringLiteral("kept"));
    // Sets the text the middle click pastes for this test.
    mh::toolkit::setMouseSelectionStandIn(QStringLiteral("XY"));
    QStringList asked;
    if (guard != QLatin1String("none")) {
        // The guard logs each request. put writes to the clipboard only when allowed, and both
        // hooks return whether they allow.
        const bool allows = guard == QLatin1String("allows");
        mh::ClipboardGuard hooks;
        hooks.put = [&asked, allows](const QString& text) {
            asked << QStringLiteral("put ") + text;
            if (allows)
                QGuiApplication::clipboard()->setText(text);
            return allows;
        };
        hooks.readable = [&asked, allows] {
            asked << QStringLiteral("read");
            return allows;
        };
        // Moves the hooks into the view. With no guard, nothing is logged.
        view.setClipboardGuard(std::move(hooks));
    }
    if (key > 0) {
        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else if (key < 0) {
        // A middle click at position 2 pastes "XY" there, not over the selection: "on" + "XY" + "e
        // two three".
        QTest::mouseClick(view.viewport(), Qt::MiddleButton, {}, pointAt(view, 2));
    } else {
        QMenu* menu = openContextMenu(view);
        QVERIFY(menu);
        QAction* chosen = menu->findChild<QAction*>(entry);
        QVERIFY2(chosen && chosen->isEnabled(), qPrintable(entry));
        chosen->trigger();
        delete menu;
    }
    mh::toolkit::setMouseSelectionStandIn(std::nullopt);

    const bool done = guard != QLatin1String("refuses");
    const QString page0 = QStringLiteral("one two three");
    QString textAfter = page0;
    QString clipboardAfter = QStringLiteral("kept");
    QStringList expectedAsks;
    // Cut and copy ask put with the selected text. Paste and the middle click ask readable.
    if (action == QLatin1String("cut")) {
        expectedAsks << QStringLiteral("put two");
        if (done) {
            textAfter = QStringLiteral("one  three");
            clipboardAfter = QStringLiteral("two");
        }
    } else if (action == QLatin1String("copy")) {
        expectedAsks << QStringLiteral("put two");
        if (done)
            clipboardAfter = QStringLiteral("two");
    } else {
        expectedAsks << QStringLiteral("read");
        if (done)
            textAfter = action == QLatin1String("paste") ? QStringLiteral("one kept three")
                                                         : QStringLiteral("onXYe two three");
    }
    // Without a guard no hook exists, so nothing is logged.
    if (guard == QLatin1String("none"))
        expectedAsks.clear();
    QCOMPARE(asked, expectedAsks);
    QCOMPARE(page.text(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    // A refused action leaves the selection as it was.
    if (!done)
        QCOMPARE(view.selectedText(), QStringLiteral("two"));
}

// Each row gives a key with Ctrl, whether it is listed as a window shortcut, whether the window's
// action fires, and the text and anchor that follow.
void TestPageView::windowShortcutsReachTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("windowGetsIt");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("anchorAfter");
    // A listed Ctrl+A goes to the window, and the view keeps its caret at 4.
    QTest::newRow("Ctrl+A listed") << int(Qt::Key_A) << true << true << "abcd" << 4;
    // Unlisted, the view selects all itself, which puts the anchor at 0.
    QTest::newRow("Ctrl+A the view's own") << int(Qt::Key_A) << false << false << "abcd" << 0;
    QTest::newRow("Ctrl+Z listed") << int(Qt::Key_Z) << true << true << "abcd" << 4;
    // Unlisted, Ctrl+Z undoes the typed "d", and the caret returns to 3.
    QTest::newRow("Ctrl+Z the view's own") << int(Qt::Key_Z) << false << false << "abc" << 3;
    // A key the view does not bind goes to the window, listed or not.
    QTest::newRow("Ctrl+P unlisted") << int(Qt::Key_P) << false << true << "abcd" << 4;
}

// A window holds the view and a QAction with the shortcut, to see which of them takes the key.
void TestPageView::windowShortcutsReachTheWindow()
{
    QFETCH(int, key);
    QFETCH(bool, listed);
    QFETCH(bool, windowGetsIt);
    QFETCH(QString, textAfter);
    QFETCH(int, anchorAfter);
    const QKeySequence sequence(Qt::ControlModifier | Qt::Key(key));
    QWidget window;
    window.resize(400, 300);
    // The window is the parent of the view and deletes it.
    auto* view = new PageView(&window);
    view->setGeometry(0, 0, 400, 300);
    auto* item = new QAction(&window);
    item->setShortcut(sequence);
    // The action is added to the window, so its shortcut applies within the window.
    window.addAction(item);
    int triggered = 0;
    connect(item, &QAction::triggered, this, [&triggered] { ++triggered; });
    // Only a listed sequence is handed on to the window. An empty list leaves the view's own
    // bindings in charge.
    view->setWindowShortcuts(listed ? QList<QKeySequence>{sequence} : QList<QKeySequence>{});
    window.show();
    window.activateWindow();
    // Waits for the window to be active before any shortcut is expected to fire.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    view->setText(QStringLiteral("abc"));
    view->setSelection(3, 3);
    // Typing "d" gives undo a step and leaves the caret at 4.
    QTest::keyClicks(view, QStringLiteral("d"));
    QTest::keyClick(view, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(triggered, windowGetsIt ? 1 : 0);
    QCOMPARE(view->snapshot().text(), textAfter);
    QCOMPARE(view->anchor(), Position(anchorAfter));
}

// "beta" is 6 to 10, and position 16 is the end of the text.
void TestPageView::dragMovesOrCopiesTheSelection_data()
{
    // "alpha beta gamma" with "beta" selected and dragged: dropped on the
    // view at a position, or ended elsewhere (dropAt -1) as the drag tells.
    QTest::addColumn<int>("dropAt");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("anchorAfter");
    QTest::addColumn<int>("caretAfter");
    // Actions are stored as ints so they fit a data column.
    const int move = Qt::MoveAction;
    const int copy = Qt::CopyAction;
    // Removing "beta" moves 16 to 12, and inserting 4 units puts the caret at 16.
    QTest::newRow("moved after") << 16 << move << "alpha  gammabeta" << 16 << 16;
    QTest::newRow("moved before") << 0 << move << "betaalpha  gamma" << 4 << 4;
    // A copy removes nothing, so "beta" is added at 16 and the caret ends at 20.
    QTest::newRow("copied with Ctrl") << 16 << copy << "alpha beta gammabeta" << 20 << 20;
    // Position 8 lies inside "beta", so nothing changes and the caret ends at 10.
    QTest::newRow("dropped on itself") << 8 << move << "alpha beta gamma" << 10 << 10;
    // Dropped elsewhere as a move, the source gives up "beta", and the caret stays at 6.
    QTest::newRow("moved elsewhere") << -1 << move << "alpha  gamma" << 6 << 6;
    QTest::newRow("copied elsewhere") << -1 << copy << "alpha beta gamma" << 6 << 10;
    // A copy or a cancelled drag leaves the text and the selection 6 to 10 as they were.
    QTest::newRow("cancelled") << -1 << int(Qt::IgnoreAction) << "alpha beta gamma" << 6 << 10;
}

// The drag runner stands in for running the drag. It records what is carried and where the drop
// caret shows, and returns the action that ended the drag.
void TestPageView::dragMovesOrCopiesTheSelection()
{
    QFETCH(int, dropAt);
    QFETCH(int, action);
    QFETCH(QString, textAfter);
    QFETCH(int, anchorAfter);
    QFETCH(int, caretAfter);
    const QString before = QStringLiteral("alpha beta gamma");
    Shown page(before);
    PageView& view = page.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setSelection(6, 10);
    QString carried;
    // -2 marks a drop position that was never read.
    Position shownAt = -2;
    int runs = 0;
    // Stands in for the platform's drag: over the view and dropped there as
    // the user would, or ended elsewhere.
    view.setDragRunner([&](QDrag& drag) {
        ++runs;
        const QMimeData* data = drag.mimeData();
        carried = data->text();
        if (dropAt < 0)
            return Qt::DropAction(action);
        const QPoint target = pointAt(view, dropAt);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(target, offered, data, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent over(target, offered, data, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &over);
        // Reads the drop caret while the drag is over the view, before the drop.
        shownAt = view.dropPosition();
        QDropEvent drop(target, offered, data, Qt::LeftButton, {});
        drop.setDropAction(Qt::DropAction(action));
        QApplication::sendEvent(view.viewport(), &drop);
        // A drop that is not accepted ends the drag as IgnoreAction.
        return drop.isAccepted() ? Qt::DropAction(action) : Qt::IgnoreAction;
    });
    // The press lands inside the selection, at position 8.
    const QPoint press = pointAt(view, 8);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, press);
    // Moving more than the start-drag distance starts the drag. The event is built by hand so that
    // it carries the held left button.
    const QPoint away = press + QPoint(QApplication::startDragDistance() + 5, 0);
    QMouseEvent move(QEvent::MouseMove, away, view.viewport()->mapToGlobal(away), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, away);

    // The drag ran exactly once.
    QCOMPARE(runs, 1);
    QCOMPARE(carried, QStringLiteral("beta"));
    if (dropAt >= 0)
        QCOMPARE(shownAt, Position(dropAt));
    // Once the drag is over, no drop caret is left.
    QCOMPARE(view.dropPosition(), Position(-1));
    QCOMPARE(page.text(), textAfter);
    QCOMPARE(view.anchor(), Position(anchorAfter));
    QCOMPARE(view.caret(), Position(caretAfter));
    // A change is one step to undo.
    QCOMPARE(view.canUndo(), textAfter != before);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.text(), before);
}

// Checks that pressing on the selection drags only once the mouse moves.
void TestPageView::pressOnTheSelectionWithoutMovingPlacesTheCaret()
{
    Shown page(QStringLiteral("alpha beta gamma"));
    PageView& view = page.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    int runs = 0;
    view.setDragRunner([&runs](QDrag&) {
        ++runs;
        return Qt::IgnoreAction;
    });
    view.setSelection(6, 10);
    // A press and release at 8 without moving starts no drag and puts the caret at 8.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointAt(view, 8));
    QCOMPARE(runs, 0);
    QCOMPARE(view.anchor(), Position(8));
    QCOMPARE(view.caret(), Position(8));
    // Past the end of the text a press selects anew; it drags nothing.
    view.setSelection(0, 16);
    // Waiting past the double-click interval keeps this press from counting as another click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    // The right edge of the first row, past the text's end, although the selection reaches that
    // end.
    const QPoint pastEnd(view.viewport()->width() - 10, pointAt(view, 16).y());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pastEnd);
    const QPoint away = pastEnd - QPoint(QApplication::startDragDistance() + 40, 0);
    QMouseEvent move(QEvent::MouseMove, away, view.viewport()->mapToGlobal(away), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, away);
    QCOMPARE(runs, 0);
    // The press selected anew from 16, the end of the text, and the move to the left only
    // stretched that selection.
    QCOMPARE(view.anchor(), Position(16));
}

// Checks a drop from outside: the drop caret, refusing data without text, and where the text goes.
void TestPageView::dropFromOutsideInsertsAtThePoint()
{
    // Positions: "abc" 0 to 2, the breaks at 3 and 4, and the empty line at 4.
    const QString before = QStringLiteral("abc\n\nxyz");
    Shown page(before);
    PageView& view = page.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The selection 0 to 1 is not where the drop lands, and it is not replaced.
    view.setSelection(0, 1);
    // The empty line's row: nothing drawn on it but the drop caret.
    const QRect emptyRow(0, view.positionRect(4).top(), view.viewport()->width(),
                         view.positionRect(4).height());
    // The drop caret is drawn in the text colour.
    const QColor ink = view.palette().text().color();
    QMimeData text;
    text.setText(QStringLiteral("NEW"));
    const QPoint target = pointAt(view, 4);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // Sends an enter and a move, and reports whether both were accepted.
    const auto over = [&](const QMimeData& data) {
        QDragEnterEvent enter(target, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(target, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        return enter.isAccepted() && move.isAccepted();
    };
    QVERIFY(over(text));
    QCOMPARE(view.dropPosition(), Position(4));
    // The drop caret shows on the empty row.
    QVERIFY(pixelsOf(view, ink, emptyRow) > 0);
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.viewport(), &leave);
    // Leaving clears the drop position and takes the caret off the screen.
    QCOMPARE(view.dropPosition(), Position(-1));
    QCOMPARE(pixelsOf(view, ink, emptyRow), 0);

    // Data without text is not taken.
    QMimeData nothing;
    // Data with only HTML and no text is refused.
    nothing.setHtml(QStringLiteral("<b>x</b>"));
    QVERIFY(!over(nothing));
    QDropEvent refused(target, offered, &nothing, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &refused);
    QVERIFY(!refused.isAccepted());
    QCOMPARE(page.text(), before);

    QVERIFY(over(text));
    QDropEvent drop(target, offered, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // "NEW" goes in at 4, the empty line, and not over the selection.
    QCOMPARE(page.text(), QStringLiteral("abc\nNEW\nxyz"));
    QCOMPARE(view.anchor(), Position(7));
    // The selection collapses to 7, after the inserted text.
    QCOMPARE(view.caret(), Position(7));
    QCOMPARE(view.dropPosition(), Position(-1));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.text(), before);
}

// Each row gives the vertical angle deltas of successive Ctrl+wheel turns and the zoom steps these
// must ask for, 120 to a step.
void TestPageView::ctrlWheelAsksForZoomWithoutScrolling_data()
{
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("a notch up") << QList<int>{120} << QList<int>{1};
    // A single turn of -240 asks once, with -2.
    QTest::newRow("two notches down") << QList<int>{-240} << QList<int>{-2};
    // 60 is less than a step, so nothing is asked.
    QTest::newRow("less than a notch") << QList<int>{60} << QList<int>{};
    // The turns add up: 160 gives one step, with 40 carried over.
    QTest::newRow("fine turns add up") << QList<int>{40, 40, 40, 40} << QList<int>{1};
    // 100 - 40 = 60, and 60 - 180 = -120, which is one step of -1.
    QTest::newRow("there and back") << QList<int>{100, -40, -180} << QList<int>{-1};
}

// Checks that Ctrl with the wheel asks for zoom and does not scroll.
void TestPageView::ctrlWheelAsksForZoomWithoutScrolling()
{
    QFETCH(QList<int>, angles);
    QFETCH(QList<int>, steps);
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Shown page(lines.join(QLatin1Char('\n')));
    PageView& view = page.view;
    const Position middle = view.snapshot().lineStart(150);
    view.setSelection(middle, middle);
    const std::int64_t top = view.firstVisibleLine();
    const int bar = view.verticalScrollBar()->value();
    QVERIFY(top > 0);
    QSignalSpy zoom(&view, &PageView::zoomRequested);
    const auto turn = [&view](int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at(10, 10);
        // A wheel event with only a vertical angle delta and no pixel delta.
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };
    for (const int angle : angles)
        turn(angle, Qt::ControlModifier);
    QList<int> asked;
    // The first argument of each zoomRequested signal is its number of steps.
    for (const QList<QVariant>& signal : zoom)
        asked << signal.at(0).toInt();
    QCOMPARE(asked, steps);
    QCOMPARE(view.firstVisibleLine(), top);
    QCOMPARE(view.verticalScrollBar()->value(), bar);
    // The same wheel without Ctrl scrolls.
    turn(-120, Qt::NoModifier);
    QVERIFY(view.firstVisibleLine() > top);
}

void TestPageView::overwriteCaretIsABlockAsWideAsItsCharacter()
{
    // Positions: 日0, the space at 1, a2, and the line's end at 3.
    Shown page(QStringLiteral("日 a\nb"));
    PageView& view = page.view;
    // Waits for the window to be active and the view to hold focus before caret widths and pixels
    // are checked.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.hasFocus());
    view.setSelection(0, 0);
    // In insert mode the caret is 2 pixels wide.
    QCOMPARE(view.caretRect().width(), 2);
    view.setOverwrite(true);
    // In overwrite mode the block is within a pixel of the width of 日, the character under the
    // caret.
    const int wide = view.positionRect(1).x() - view.positionRect(0).x();
    QVERIFY2(qAbs(view.caretRect().width() - wide) <= 1,
             qPrintable(QStringLiteral("%1, not %2").arg(view.caretRect().width()).arg(wide)));
    // Over a space the block is all the text's colour, while it blinks on.
    view.setSelection(1, 1);
    const QRect block = view.caretRect();
    const int area = block.width() * block.height();
    const QColor ink = view.palette().text().color();
    QVERIFY(block.width() > 2);
    // QTRY_VERIFY polls until the blink is on. The block must then fill more than two-thirds of
    // its area, and more than two full columns.
    QTRY_VERIFY(pixelsOf(view, ink, block) > std::max(area * 2 / 3, 2 * block.height()));
    // At the line's end it is as wide as a space, drawn as the usual bar.
    view.setSelection(3, 3);
    const int space = QFontMetrics(view.font()).horizontalAdvance(QLatin1Char(' '));
    QVERIFY(qAbs(view.caretRect().width() - space) <= 1);
    // A bar fills two columns at most.
    QVERIFY(pixelsOf(view, ink, view.caretRect()) <= 2 * block.height());
    view.setOverwrite(false);
    view.setSelection(1, 1);
    // With overwrite off the caret is back to 2 pixels, and the block's old area shows no more
    // than a bar.
    QCOMPARE(view.caretRect().width(), 2);
    QVERIFY(pixelsOf(view, ink, block) <= 2 * block.height());
}

// Checks that undo and redo reach the followers, and what read-only stops.
void TestPageView::undoTellsItsEditsAndReadOnlyKeepsThePage()
{
    // Whoever follows the page by its edits (the journal, the colours, a
    // screen reader) hears undo and redo as edits too.
    Shown page(QStringLiteral("<p>text</p>"));
    PageView& view = page.view;
    // followed rebuilds the page from the reported edits alone.
    QString followed = page.text();
    connect(&view, &PageView::edited, &view,
            [&followed](Position at, const QString& removed, const QString& inserted) {
                // Each edit's removed text must match what the follower holds at that place, so a
                // wrong report fails at once.
                QCOMPARE(followed.mid(at, removed.size()), removed);
                followed.replace(at, removed.size(), inserted);
            });
    // undoAvailable is emitted when undo becomes possible and when it stops being possible.
    QSignalSpy undoable(&view, &PageView::undoAvailable);
    // "text" is 3 to 7.
    view.setSelection(3, 7);
    QTest::keyClicks(&view, QStringLiteral("new"));
    // replace() inserts the comment as an edit of its own.
    view.replace(0, 0, QStringLiteral("<!---->"));
    // Only the first edit made undo available, so the signal came once.
    QCOMPARE(undoable.size(), 1);
    // Three steps: "n" over the selection, "ew" typed, the comment.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(followed, page.text());
    QCOMPARE(page.text(), QStringLiteral("<p>text</p>"));
    // Undoing all three steps made undo unavailable, the signal's second emission.
    QCOMPARE(undoable.size(), 2); // nothing left to undo
    // Redo replays the first step: "n" over "text".
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(followed, page.text());
    // Read-only: keys, pastes and undo leave the page; a command may edit it.
    const quint64 revision = view.revision();
    view.setReadOnly(true);
    QTest::keyClicks(&view, QStringLiteral("xyz"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view.revision(), revision);
    // A replace() call still edits a read-only page and moves the revision on.
    view.replace(0, 0, QStringLiteral("A"));
    QVERIFY(view.revision() != revision);
    // The page held over another source of the same text keeps its history.
    QVERIFY(!view.rebase(mh::store::sourceFromText(page.text()), revision));
    QVERIFY(view.rebase(mh::store::sourceFromText(page.text()), view.revision()));
    view.setReadOnly(false);
    // Undo now takes back only the "A", which gives "<p>n</p>".
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(followed, page.text());
    QCOMPARE(page.text(), QStringLiteral("<p>n</p>"));
}

QTEST_MAIN(TestPageView)
#include "tst_page_view.moc"
