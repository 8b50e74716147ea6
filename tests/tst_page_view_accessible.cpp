// What a screen reader is told of the view over the page's store: text read
// around an offset, lines as rows on screen or pieces of a long line, edits
// that undo, the caret and the selection both ways, geometry, and the events
// sent as the page and the caret change.
#include "editor/free_space.h"
#include "editor/page_view.h"
#include "editor/page_view_accessible.h"

#include <QAccessible>
#include <QScrollBar>
#include <QtTest>

using mh::PageView;
using mh::store::Position;

namespace
{

// 𠀋 (U+2000B) is a surrogate pair.
const QString kPair = QString::fromUtf8("\xF0\xA0\x80\x8B");
// Line 0 [0, 10) "日本語のテキスト" and CR LF; line 1 [10, 21) "ab 𠀋c de" and
// CR LF (the pair at 13); line 2 [21, 23) empty; line 3 [23, 26) "end".
const QString kPage =
    QStringLiteral("日本語のテキスト\r\nab ") + kPair + QStringLiteral("c de\r\n\r\nend");

struct Told {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QObject* object = nullptr;
    int position = -1;
    QString removed;
    QString inserted;
    int cursor = -1;
    int start = -1;
    int end = -1;
};

// Function-local static so that record, a plain function pointer with no captures, has somewhere
// to append; it is shared by every test, so Shown and the tests clear it to see only their own
// events.
std::vector<Told>& toldEvents()
{
    static std::vector<Told> events;
    return events;
}

// Installed as the event seam in initTestCase; the event object is not kept, so the fields each
// event kind carries are copied into a Told here.
void record(QAccessibleEvent* event)
{
    Told told;
    told.type = event->type();
    told.object = event->object();
    // Each cast matches the event type tested by its case, so the subclass getters read the right
    // event.
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        told.position = e->changePosition();
        told.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        told.position = e->changePosition();
        told.removed = e->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        told.position = e->changePosition();
        told.removed = e->textRemoved();
        told.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextCaretMoved:
        told.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        told.cursor = e->cursorPosition();
        told.start = e->selectionStart();
        told.end = e->selectionEnd();
        break;
    }
    // Events of any other type return early and are never recorded.
    default:
        return;
    }
    toldEvents().push_back(told);
}

// The text events told since the last call (caret moves left out).
QList<QStringList> takeChanges()
{
    // Caret and selection events are skipped here but are still dropped by the clear below.
    QList<QStringList> changes;
    for (const Told& told : toldEvents()) {
        if (told.type == QAccessible::TextInserted)
            changes << QStringList{QStringLiteral("insert"), QString::number(told.position),
                                   told.inserted};
        else if (told.type == QAccessible::TextRemoved)
            changes << QStringList{QStringLiteral("remove"), QString::number(told.position),
                                   told.removed};
        else if (told.type == QAccessible::TextUpdated)
            changes << QStringList{QStringLiteral("update"), QString::number(told.position),
                                   told.removed, told.inserted};
    }
    // Clearing means the next call compares only what was told after this one.
    toldEvents().clear();
    return changes;
}

// Builds an expected entry in the shape takeChanges gives; b defaults to a null QString so that
// only updates get a fourth item, and an empty but non-null b would still be appended.
QStringList change(const char* kind, int position, const QString& a, const QString& b = QString())
{
    QStringList list{QString::fromLatin1(kind), QString::number(position), a};
    if (!b.isNull())
        list << b;
    return list;
}

// A view set up the same way for each test: CR LF as the break so kPage's offsets hold, shown and
// focused, and its interface taken from the installed accessibility factory.
struct Shown {
    PageView view;
    QAccessibleInterface* iface = nullptr;
    QAccessibleTextInterface* text = nullptr;
    explicit Shown(const QString& page, bool wrap = false, QSize size = QSize(400, 300))
    {
        view.resize(size);
        view.setWordWrap(wrap);
        view.setLineBreak(QStringLiteral("\r\n"));
        view.setText(page);
        view.show();
        view.activateWindow();
        view.setFocus();
        // If no interface is found, iface and text stay null; readsAroundAnOffset checks text
        // before using it.
        iface = QAccessible::queryAccessibleInterface(&view);
        text = iface ? iface->textInterface() : nullptr;
        // Drops the events sent while the page was set and shown, so a test starts from none.
        toldEvents().clear();
    }
    // The store's current text, read through a snapshot rather than through the accessible
    // interface.
    QString page() const { return view.snapshot().text(); }
};

// Chooses which of the three QAccessibleTextInterface reads readAround makes.
enum Which { Before, At, After };

// The tests expect a null text and -1 for start and end when there is no unit at the offset.
struct Read {
    QString text;
    int start = -1;
    int end = -1;
};

Read readAround(QAccessibleTextInterface* text, Which which, int offset,
                QAccessible::TextBoundaryType type)
{
    Read read;
    if (which == Before)
        read.text = text->textBeforeOffset(offset, type, &read.start, &read.end);
    else if (which == At)
        read.text = text->textAtOffset(offset, type, &read.start, &read.end);
    else
        read.text = text->textAfterOffset(offset, type, &read.start, &read.end);
    return read;
}

// The page read from its start by one boundary after another.
QList<Read> readOnward(QAccessibleTextInterface* text, QAccessible::TextBoundaryType type)
{
    // Starts with the unit at 0, then asks for the unit after the start of the last one read,
    // stopping once start comes back negative; the cap of 10000 ends the loop if the reads never
    // reach the end.
    QList<Read> parts{readAround(text, At, 0, type)};
    while (parts.size() < 10000) {
        const Read next = readAround(text, After, parts.back().start, type);
        if (next.start < 0)
            break;
        parts << next;
    }
    return parts;
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry the boundary type as a column.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestPageViewAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsAroundAnOffset_data();
    void readsAroundAnOffset();
    void wrappedLinesAreTheRowsOnScreen();
    void longLineIsReadAPieceAtATime();
    void editsThroughTheInterfaceUndoAndAreTold();
    void caretAndSelectionBothWays();
    void characterRectAndOffsetAtPointAgree();
    void scrollToSubstringLeavesTheCaret_data();
    void scrollToSubstringLeavesTheCaret();
    void namedAsTheEditingAreaIs();
};

void TestPageViewAccessible::initTestCase()
{
    // The factory must be installed before any view is queried, or queryAccessibleInterface would
    // not reach the page view's interface.
    mh::installPageViewAccessibility();
    // Routes every event the page view's interface sends to record.
    mh::setPageViewAccessibleEventSeam(record);
}

void TestPageViewAccessible::cleanupTestCase()
{
    // Removes the seam so that events sent after the tests no longer reach record.
    mh::setPageViewAccessibleEventSeam(nullptr);
}

void TestPageViewAccessible::readsAroundAnOffset_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QAccessible::TextBoundaryType>("type");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // Short names keep each row on one line.
    const auto C = QAccessible::CharBoundary;
    const auto W = QAccessible::WordBoundary;
    const auto L = QAccessible::LineBoundary;
    const QString crlf = QStringLiteral("\r\n");
    const QString line1 = QStringLiteral("ab ") + kPair + QStringLiteral("c de\r\n");
    QTest::newRow("char: Japanese") << int(At) << C << 2 << QStringLiteral("語") << 2 << 3;
    QTest::newRow("char: the pair whole") << int(At) << C << 13 << kPair << 13 << 15;
    // Offset 14 is the pair's second half; the read widens to the whole pair [13, 15).
    QTest::newRow("char: inside the pair") << int(At) << C << 14 << kPair << 13 << 15;
    // Offset 9 is the LF; the unit returned is the whole CR LF from the CR at 8.
    QTest::newRow("char: CR LF whole") << int(At) << C << 9 << crlf << 8 << 10;
    QTest::newRow("char: before a line") << int(Before) << C << 10 << crlf << 8 << 10;
    QTest::newRow("char: before after the pair") << int(Before) << C << 15 << kPair << 13 << 15;
    QTest::newRow("char: after the break")
        << int(After) << C << 8 << QStringLiteral("a") << 10 << 11;
    // 26 is the character count, past the last character, so there is nothing at it.
    QTest::newRow("char: at the end") << int(At) << C << 26 << QString() << -1 << -1;
    QTest::newRow("char: before the start") << int(Before) << C << 0 << QString() << -1 << -1;
    QTest::newRow("word: katakana") << int(At) << W << 6 << QStringLiteral("テキスト") << 4 << 8;
    QTest::newRow("word: ascii") << int(At) << W << 11 << QStringLiteral("ab") << 10 << 12;
    QTest::newRow("word: after ascii") << int(After) << W << 11 << QStringLiteral(" ") << 12 << 13;
    QTest::newRow("word: the break") << int(At) << W << 19 << crlf << 19 << 21;
    QTest::newRow("word: after the last word") << int(After) << W << 17 << crlf << 19 << 21;
    QTest::newRow("word: before a line") << int(Before) << W << 23 << crlf << 21 << 23;
    QTest::newRow("line: first, with its break")
        << int(At) << L << 3 << QStringLiteral("日本語のテキスト\r\n") << 0 << 10;
    QTest::newRow("line: inside its CR LF")
        << int(At) << L << 9 << QStringLiteral("日本語のテキスト\r\n") << 0 << 10;
    QTest::newRow("line: the pair's") << int(At) << L << 14 << line1 << 10 << 21;
    QTest::newRow("line: after the first") << int(After) << L << 0 << line1 << 10 << 21;
    QTest::newRow("line: empty") << int(At) << L << 21 << crlf << 21 << 23;
    QTest::newRow("line: before the last") << int(Before) << L << 24 << crlf << 21 << 23;
    QTest::newRow("line: the last at the end")
        << int(At) << L << 26 << QStringLiteral("end") << 23 << 26;
    QTest::newRow("line: none after the last") << int(After) << L << 23 << QString() << -1 << -1;
    QTest::newRow("line: none before the first") << int(Before) << L << 5 << QString() << -1 << -1;
    // -1 stands for the end of the text, so it reads the last line.
    QTest::newRow("line: -1 is the end") << int(At) << L << -1 << QStringLiteral("end") << 23 << 26;
    // With wrapping off, a paragraph is the same span as a line.
    QTest::newRow("paragraph: the page's line")
        << int(At) << QAccessible::ParagraphBoundary << 12 << line1 << 10 << 21;
}

void TestPageViewAccessible::readsAroundAnOffset()
{
    QFETCH(int, which);
    QFETCH(QAccessible::TextBoundaryType, type);
    QFETCH(int, offset);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    Shown shown(kPage);
    QVERIFY(shown.text);
    // 10 + 11 + 2 + 3 UTF-16 units: the pair counts as two.
    QCOMPARE(shown.text->characterCount(), 26);
    QCOMPARE(shown.text->text(10, 21), kPage.mid(10, 11));
    const Read read = readAround(shown.text, Which(which), offset, type);
    QCOMPARE(read.text, text);
    QCOMPARE(read.start, start);
    QCOMPARE(read.end, end);
}

void TestPageViewAccessible::wrappedLinesAreTheRowsOnScreen()
{
    // The long line ends with a space and is repeated three times, so a 160 pixel width must wrap
    // it into several rows.
    const QString line = QStringLiteral("<p>日本語の テキスト and some words</p> ").repeated(3);
    const QString page = line + QStringLiteral("\r\nend");
    Shown shown(page, true, QSize(160, 400));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    PageView& view = shown.view;
    // Read from the start line by line, the page comes back whole, the long
    // line in several rows, each row one row of the screen.
    const QList<Read> rows = readOnward(shown.text, QAccessible::LineBoundary);
    QString joined;
    for (const Read& row : rows) {
        // Each row starts where the one before ended: no gap or overlap between rows.
        QCOMPARE(row.start, int(joined.size()));
        joined += row.text;
    }
    QCOMPARE(joined, page);
    QVERIFY(rows.size() > 3);
    QCOMPARE(rows.back().text, QStringLiteral("end"));
    // The last row, "end", has no row after it and is left out of the loop.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        const QRect top = view.positionRect(rows[i].start);
        QVERIFY(top.height() > 0);
        // Every position of the row is on that row of the screen, and the
        // next row starts one row down.
        for (int p = rows[i].start; p < rows[i].end && p < line.size(); ++p)
            QCOMPARE(view.positionRect(p).y(), top.y());
        QCOMPARE(view.positionRect(rows[i + 1].start).y(), top.y() + top.height());
        // The caret, anywhere in the row, reads it.
        const int middle = (rows[i].start + rows[i].end) / 2;
        QCOMPARE(readAround(shown.text, At, middle, QAccessible::LineBoundary).start,
                 rows[i].start);
    }
    // Unwrapped, the same line is read whole.
    view.setWordWrap(false);
    QCOMPARE(readAround(shown.text, At, 5, QAccessible::LineBoundary).text,
             line + QStringLiteral("\r\n"));
}

void TestPageViewAccessible::longLineIsReadAPieceAtATime()
{
    // A line of 10000 characters with a pair across the first piece's edge.
    const QString line = QString(PageView::kLongLine - 1, u'x') + kPair +
                         QString(10000 - PageView::kLongLine - 1, u'y');
    // "top\n" puts the long line at offset 4, which pairAt below adds in.
    const QString page = QStringLiteral("top\n") + line + QStringLiteral("\nlast");
    Shown shown(page);
    const QList<Read> parts = readOnward(shown.text, QAccessible::LineBoundary);
    QString joined;
    for (const Read& part : parts) {
        QCOMPARE(part.start, int(joined.size()));
        // No piece may be more than one unit longer than kLongLine.
        QVERIFY2(part.text.size() <= PageView::kLongLine + 1, qPrintable(part.text.left(20)));
        joined += part.text;
    }
    QCOMPARE(joined, page);
    QCOMPARE(parts.size(), 5); // "top\n", three pieces, "last"
    // The pair is never cut: the piece holding its second half holds both.
    const int pairAt = 4 + PageView::kLongLine - 1;
    // pairAt + 1 is the pair's second half; the piece read there must span both halves.
    const Read holding = readAround(shown.text, At, pairAt + 1, QAccessible::LineBoundary);
    QVERIFY(holding.start <= pairAt && holding.end >= pairAt + 2);
    // A word in the long line is cut no further than a few hundred
    // characters either side.
    const Read word = readAround(shown.text, At, 8000, QAccessible::WordBoundary);
    QVERIFY(word.start <= 8000 && word.end > 8000);
    QVERIFY(word.text.size() <= 512);
}

void TestPageViewAccessible::editsThroughTheInterfaceUndoAndAreTold()
{
    Shown shown(kPage);
    PageView& view = shown.view;
    QAccessibleEditableTextInterface* edit = shown.iface->editableTextInterface();
    QVERIFY(edit);
    // Undo goes through Ctrl+Z on the view, so the view's own undo sends the events.
    const auto undo = [&] { QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); };

    edit->insertText(10, QStringLiteral("XY"));
    QCOMPARE(shown.page(), kPage.left(10) + QStringLiteral("XY") + kPage.mid(10));
    QCOMPARE(takeChanges(), QList<QStringList>{change("insert", 10, QStringLiteral("XY"))});
    // [0, 3) is 日本語, so the page then begins with のテキスト.
    edit->deleteText(0, 3);
    QCOMPARE(shown.page().left(5), QStringLiteral("のテキスト"));
    QCOMPARE(takeChanges(), QList<QStringList>{change("remove", 0, QStringLiteral("日本語"))});
    // After the +2 insert and the -3 delete, "end" sits at 23 + 2 - 3 = 22, so [22, 25) replaces
    // exactly "end".
    edit->replaceText(22, 25, kPair + QStringLiteral("終"));
    QCOMPARE(shown.page().right(3), kPair + QStringLiteral("終"));
    // A replacement is told as one update carrying both the removed and the inserted text.
    QCOMPARE(takeChanges(),
             QList<QStringList>{change("update", 22, QStringLiteral("end"), kPair + u'終')});

    // Each edit is one step back, told as the change it undoes.
    undo();
    QCOMPARE(shown.page().right(3), QStringLiteral("end"));
    QCOMPARE(takeChanges(),
             QList<QStringList>{change("update", 22, kPair + u'終', QStringLiteral("end"))});
    undo();
    // Undoing the delete is told as the insert that puts 日本語 back at 0.
    QCOMPARE(takeChanges(), QList<QStringList>{change("insert", 0, QStringLiteral("日本語"))});
    undo();
    QCOMPARE(shown.page(), kPage);
    QCOMPARE(takeChanges(), QList<QStringList>{change("remove", 10, QStringLiteral("XY"))});
    // Three edits, three undos: nothing is left to undo.
    QVERIFY(!view.canUndo());
    // Ctrl+Y redoes the first edit, told again as the insert of XY.
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(takeChanges(), QList<QStringList>{change("insert", 10, QStringLiteral("XY"))});

    // Keys are told too, and a new page as the whole text it replaced.
    view.setSelection(3, 3);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(takeChanges(), QList<QStringList>{change("remove", 2, QStringLiteral("語"))});
    const QString before = shown.page();
    // Replacing the whole page is told as one update from 0 of the entire previous text.
    view.setText(QStringLiteral("新しい"));
    QCOMPARE(takeChanges(),
             QList<QStringList>{change("update", 0, before, QStringLiteral("新しい"))});
    // Too large a change is not sent as text.
    view.setText(QString(100000, u'z'));
    QCOMPARE(takeChanges(), QList<QStringList>());
}

void TestPageViewAccessible::caretAndSelectionBothWays()
{
    Shown shown(kPage);
    PageView& view = shown.view;
    QAccessibleTextInterface* text = shown.text;
    // The latest recorded event of the given type, or a default Told whose type is InvalidEvent
    // when there is none.
    const auto last = [](QAccessible::Event type) {
        Told found;
        for (const Told& told : toldEvents())
            if (told.type == type)
                found = told;
        return found;
    };

    // The anchor follows the caret, so there is no selection.
    text->setCursorPosition(14); // inside the pair: before it
    QCOMPARE(view.caret(), Position(13));
    QCOMPARE(view.anchor(), Position(13));
    QCOMPARE(text->cursorPosition(), 13);
    QCOMPARE(last(QAccessible::TextCaretMoved).cursor, 13);
    QCOMPARE(last(QAccessible::TextCaretMoved).object, static_cast<QObject*>(&view));
    QCOMPARE(text->selectionCount(), 0);

    toldEvents().clear();
    // One Shift+Right moves the caret over both halves of the pair, from 13 to 15.
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier); // over the pair
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(13, 15));
    const Told selected = last(QAccessible::TextSelectionChanged);
    // The event's cursor is the caret end of the selection, 15.
    QCOMPARE(std::make_tuple(selected.start, selected.end, selected.cursor),
             std::make_tuple(13, 15, 15));

    // Start is taken as the anchor and end as the caret, giving a backward selection that
    // selection() still reports lowest first.
    text->setSelection(0, 21, 10); // anchor, then caret
    QCOMPARE(view.anchor(), Position(21));
    QCOMPARE(view.caret(), Position(10));
    QCOMPARE(view.selectedText(), kPage.mid(10, 11));
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(10, 21));

    // The view keeps one selection, so adding one replaces it; index 1 then reads as (0, 0).
    text->addSelection(0, 3); // one selection: it takes the place of the last
    QCOMPARE(view.selectedText(), QStringLiteral("日本語"));
    QCOMPARE(text->selectionCount(), 1);
    text->selection(1, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, 0));

    toldEvents().clear();
    // The selection added was [0, 3) with the caret at its end, so removing it leaves the caret at
    // 3.
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(view.caret(), Position(3));
    const Told cleared = last(QAccessible::TextSelectionChanged);
    // The event reports an empty selection at the caret, 3 to 3.
    QCOMPARE(std::make_pair(cleared.start, cleared.end), std::make_pair(3, 3));
    // The caret did not move: no caret event.
    QCOMPARE(last(QAccessible::TextCaretMoved).type, QAccessible::InvalidEvent);
    // -2 reads at the caret.
    int lineStart = -1;
    int lineEnd = -1;
    text->textAtOffset(-2, QAccessible::LineBoundary, &lineStart, &lineEnd);
    QCOMPARE(std::make_pair(lineStart, lineEnd), std::make_pair(0, 10));
}

void TestPageViewAccessible::characterRectAndOffsetAtPointAgree()
{
    Shown shown(kPage, false, QSize(400, 300));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QAccessibleTextInterface* text = shown.text;
    // characterRect returns screen coordinates, so the viewport is mapped to global coordinates to
    // compare with it.
    const QRect viewport(shown.view.viewport()->mapToGlobal(QPoint(0, 0)),
                         shown.view.viewport()->size());
    // Every character start of every line, the breaks included.
    for (int offset = 0; offset < 26; ++offset) {
        // 9, 20 and 22 are LFs of CR LFs; 14 is the pair's second half.
        if (offset == 9 || offset == 14 || offset == 20 || offset == 22)
            continue; // second halves of pairs and of CR LFs
        const QRect rect = text->characterRect(offset);
        QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(QString::number(offset)));
        QVERIFY(viewport.contains(rect.topLeft()));
        // Anywhere on the character finds it, its right half too (where
        // the caret's nearest place is after it).
        for (const int x : {rect.left(), rect.center().x(), rect.right()})
            QCOMPARE(text->offsetAtPoint(QPoint(x, rect.center().y())), offset);
    }
    // Characters of a row sit side by side; a pair is one character.
    QCOMPARE(text->characterRect(11).left(), text->characterRect(10).right() + 1);
    QCOMPARE(text->characterRect(15).left(), text->characterRect(13).right() + 1);
    QCOMPARE(text->characterRect(14), text->characterRect(13));
    QCOMPARE(text->characterRect(10).top(), text->characterRect(0).bottom() + 1);
    // Outside the view, or below the last line, there is no character.
    QCOMPARE(text->offsetAtPoint(viewport.topLeft() - QPoint(5, 5)), -1);
    // viewport.bottomLeft() - QPoint(-5, 5) is 5 pixels right of and 5 above the bottom-left
    // corner: inside the view but below the four lines.
    QCOMPARE(text->offsetAtPoint(viewport.bottomLeft() - QPoint(-5, 5)), -1);
}

void TestPageViewAccessible::scrollToSubstringLeavesTheCaret_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

void TestPageViewAccessible::scrollToSubstringLeavesTheCaret()
{
    QFETCH(bool, wrap);
    QString page;
    for (int i = 0; i < 500; ++i)
        page += QStringLiteral("行 %1 の内容\r\n").arg(i);
    Shown shown(page, wrap);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QAccessibleTextInterface* text = shown.text;
    const int target = int(page.indexOf(QStringLiteral("行 300 ")));
    // An off-screen character has an empty rectangle.
    QVERIFY(text->characterRect(target).isEmpty());
    text->scrollToSubstring(target, target + 5);
    const QRect rect = text->characterRect(target);
    QVERIFY(!rect.isEmpty());
    QVERIFY(QRect(shown.view.viewport()->mapToGlobal(QPoint(0, 0)), shown.view.viewport()->size())
                .contains(rect));
    // Scrolling to the range does not move the caret from 0.
    QCOMPARE(shown.view.caret(), Position(0));
    // Back up, and a range already on screen does not move the view.
    text->scrollToSubstring(0, 3);
    QCOMPARE(shown.view.firstVisibleLine(), std::int64_t(0));
    const int top = shown.view.verticalScrollBar()->value();
    text->scrollToSubstring(5, 40);
    QCOMPARE(shown.view.verticalScrollBar()->value(), top);
}

void TestPageViewAccessible::namedAsTheEditingAreaIs()
{
    // Both as the window holds them: inside it, with no label of their own.
    QWidget window;
    // Both are children of one window with no accessible name or tooltip set.
    auto* pageView = new PageView(&window);
    auto* freeSpace = new mh::FreeSpace(&window);
    pageView->setText(kPage);
    window.show();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(pageView);
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(freeSpace);
    QVERIFY(view && area);
    QCOMPARE(view->role(), QAccessible::EditableText);
    // The page view is given the same role as FreeSpace.
    QCOMPARE(view->role(), area->role());
    QVERIFY(view->editableTextInterface());
    // Compares name, description, help and accelerator text between the two interfaces.
    const auto same = [&] {
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description,
                                             QAccessible::Help, QAccessible::Accelerator})
            if (view->text(kind) != area->text(kind))
                return false;
        return true;
    };
    QVERIFY(same());
    // Set on both, the name and the tooltip must still match; the tooltip is read back as the
    // description.
    for (QWidget* widget : {static_cast<QWidget*>(pageView), static_cast<QWidget*>(freeSpace)}) {
        widget->setAccessibleName(QStringLiteral("本文"));
        widget->setToolTip(QStringLiteral("ページの本文"));
    }
    QVERIFY(same());
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("本文"));
    QCOMPARE(view->text(QAccessible::Description), QStringLiteral("ページの本文"));
    const QAccessible::State state = view->state();
    const QAccessible::State areaState = area->state();
    QCOMPARE(state.editable, areaState.editable);
    QCOMPARE(state.multiLine, areaState.multiLine);
    QCOMPARE(state.selectableText, areaState.selectableText);
    QCOMPARE(state.focusable, areaState.focusable);
    // The page is read through the text, never handed over whole.
    QVERIFY(view->text(QAccessible::Value).isEmpty());
    int start = -1;
    int end = -1;
    // At offset 3 the attribute run spans the whole page, [0, 26), and names the view's font
    // family.
    QVERIFY(view->textInterface()
                ->attributes(3, &start, &end)
                .contains(QStringLiteral("font-family:\"%1\"").arg(pageView->font().family())));
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, 26));
}

QTEST_MAIN(TestPageViewAccessible)
#include "tst_page_view_accessible.moc"
