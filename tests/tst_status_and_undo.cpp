// The status bar's caret and page-form panels, and the undo and redo items.
#include "app/caret_panel.h"
#include "app/status_figures.h"
#include "editor/text_store.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextCursor>

using namespace mh;

namespace
{
// Finds a status label by object name anywhere under the window; every caller uses the result at
// once, so the name must match a label.
QLabel* panel(WindowFixture& f, const char* name)
{
    auto* label = f.window().findChild<QLabel*>(QString::fromLatin1(name));
    Q_ASSERT(label);
    return label;
}

const QString kFace = QStringLiteral("\U0001F600"); // outside the BMP: two code units
} // namespace

class StatusAndUndoTest : public QObject
{
    Q_OBJECT
private slots:
    // Positions are FreeSpace's: CR LF counts two, a surrogate pair two.
    void caretFigures_data()
    {
        // Each row sets the page, a selection as start and length, and whether to turn it round,
        // then expects the panel's line, line count, column and selected character count.
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("shown");
        // Positions in three: 'abc' 0-2, CR LF 3-4, 'def' 5-7, CR LF 8-9, 'ghi' 10-12.
        const QString three = QStringLiteral("abc\r\ndef\r\nghi");
        QTest::newRow("empty page")
            << QString() << 0 << 0 << false << QStringLiteral("行 1 / 1、列 1、選択 0 文字");
        QTest::newRow("second line, after CR LF")
            << three << 7 << 0 << false << QStringLiteral("行 2 / 3、列 3、選択 0 文字");
        QTest::newRow("start of the last line")
            << three << 10 << 0 << false << QStringLiteral("行 3 / 3、列 1、選択 0 文字");
        QTest::newRow("selection over a CR LF counts one break")
            << three << 2 << 5 << false << QStringLiteral("行 2 / 3、列 3、選択 4 文字");
        QTest::newRow("backward selection: the caret is at its start")
            << three << 2 << 5 << true << QStringLiteral("行 1 / 3、列 3、選択 4 文字");
        QTest::newRow("outside the BMP counts one")
            << (QStringLiteral("a") + kFace + QStringLiteral("b\r\n") + kFace + kFace +
                QStringLiteral("x"))
            << 0 << 11 << false << QStringLiteral("行 2 / 2、列 4、選択 7 文字");
        QTest::newRow("caret after a pair")
            << (kFace + kFace + QStringLiteral("z")) << 4 << 0 << false
            << QStringLiteral("行 1 / 1、列 3、選択 0 文字");
        QTest::newRow("selection ending in a trailing break")
            << QStringLiteral("ab\r\n") << 0 << 4 << false
            << QStringLiteral("行 2 / 2、列 1、選択 3 文字");
        // Face 0-1, breaks 2-5, face 6-7: the range 2 to 8 is two breaks and one face, three
        // characters.
        QTest::newRow("breaks and a pair")
            << (kFace + QStringLiteral("\r\n\r\n") + kFace) << 2 << 6 << false
            << QStringLiteral("行 3 / 3、列 2、選択 3 文字");
    }
    void caretFigures()
    {
        QFETCH(QString, page);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, backward);
        QFETCH(QString, shown);
        WindowFixture f;
        f.text().setText(page);
        // The start is set before the length, so the length runs forward from it and the caret
        // ends at start plus length.
        f.text().setSelStart(start);
        f.text().setSelLength(length);
        if (backward) {
            f.doc().select(f.doc().selectionEnd(), f.doc().selectionStart());
        }
        QCOMPARE(panel(f, "CaretPanel")->text(), shown);
    }

    void panelFollowsKeys()
    {
        WindowFixture f;
        f.text().setText(QStringLiteral("one\r\ntwo"));
        f.text().setSelStart(0);
        // From 0, Down lands at the start of 'two' (5) and Right at 6, column 2; Shift+Up then
        // selects 1 to 6, 'ne', the break and 't', four characters.
        QTest::keyClick(&f.text(), Qt::Key_Down);
        QTest::keyClick(&f.text(), Qt::Key_Right);
        QCOMPARE(panel(f, "CaretPanel")->text(), QStringLiteral("行 2 / 2、列 2、選択 0 文字"));
        QTest::keyClick(&f.text(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(panel(f, "CaretPanel")->text(), QStringLiteral("行 1 / 2、列 2、選択 4 文字"));
        // A break put in elsewhere changes the count of lines.
        f.text().setSelStart(0);
        f.text().setSelText(QStringLiteral("\r\n"));
        QCOMPARE(panel(f, "CaretPanel")->text(), QStringLiteral("行 2 / 3、列 1、選択 0 文字"));
    }

    void longSelectionIsCountedOnceTheCaretRests()
    {
        WindowFixture f;
        QString line = QString(99, QLatin1Char('x')) + kFace;
        QStringList lines;
        for (int i = 0; i < 1000; ++i)
            lines << line;
        f.text().setText(lines.join(QStringLiteral("\r\n")));
        f.text().setSelStart(0);
        // Each line is 101 code units, so the page is 1000 × 101 + 999 × 2 = 102998 units, past
        // CaretPanel::kCountNowLimit; the panel first shows "…" for the selection and QTRY_COMPARE
        // waits until the full count replaces it.
        f.text().setSelLength(f.text().textLength());
        QVERIFY(f.text().textLength() > CaretPanel::kCountNowLimit);
        QLabel* caret = panel(f, "CaretPanel");
        QCOMPARE(caret->text(), QStringLiteral("行 1000 / 1000、列 101、選択 … 文字"));
        // 1000 lines of 100 characters and 999 breaks.
        QTRY_COMPARE(caret->text(), QStringLiteral("行 1000 / 1000、列 101、選択 100999 文字"));
    }

    // The count kept from the last place gives what a fresh count gives,
    // wherever the caret goes next (over a pair, or between its halves) and
    // whatever changed the page since, when the change is told.
    void columnCountFollowsMovesAndEdits()
    {
        // Line 1 starts at 2: face 2-3, "ab" 4-5, faces 6-9, "cd" 10-11,
        // face 12-13, the break at 14.
        const QString line =
            kFace + QStringLiteral("ab") + kFace + kFace + QStringLiteral("cd") + kFace;
        store::TextStore store(
            store::sourceFromText(QStringLiteral("x\u2029") + line + QStringLiteral("\u2029y")));
        ColumnCount column;
        // Compares the kept count from line start 2 with a fresh character count of the text
        // before the caret; caret 5, for one, has the face and 'a' before it, two characters.
        const auto check = [&](store::Position caret) {
            const store::Snapshot page = store.snapshot();
            return column.count(page, 2, caret) == characterCount(page.text(2, caret - 2));
        };
        // The order moves the caret forward and back, onto positions such as 3, 7, 9 and 13 that
        // fall between the halves of a pair, so each count may start from the one before.
        for (const store::Position caret : {2, 5, 7, 4, 3, 13, 6, 9, 8, 14, 13, 2, 12})
            QVERIFY2(check(caret), qPrintable(QStringLiteral("caret at %1").arg(caret)));
        QVERIFY(check(10));
        // Before the counted text: the count is taken again.
        store.insert(4, kFace + QStringLiteral("z"));
        // Each edit is reported with its first touched position; an insert at 4 lies before the
        // last counted text, which ended at 10.
        column.pageChanged(4);
        QVERIFY(check(13));
        store.remove(5, 6);
        column.pageChanged(5);
        QVERIFY(check(7));
        // Right where it ended: what was counted stands.
        store.insert(7, kFace);
        column.pageChanged(7);
        QVERIFY(check(9));
        QVERIFY(check(3));
    }

    // Along a long line of pairs the column follows keys, typing and undo.
    void columnFollowsALongLine()
    {
        WindowFixture f;
        QString line;
        for (int i = 0; i < 1500; ++i)
            line += kFace + QStringLiteral("x"); // 4500 code units, 3000 characters
        f.text().setText(QStringLiteral("<P>\r\n") + line);
        QCOMPARE(f.doc().lineCount(), 2);
        QLabel* caret = panel(f, "CaretPanel");
        const store::Position start = f.doc().lineStart(1);
        const auto shown = [](int column) {
            return QStringLiteral("行 2 / 2、列 %1、選択 0 文字").arg(column);
        };
        // 900 units are 300 face-and-x groups, 600 characters, so column 601; 300 units give 100
        // groups and column 201.
        f.doc().setCaret(start + 900);
        QCOMPARE(caret->text(), shown(601));
        f.doc().setCaret(start + 300);
        QCOMPARE(caret->text(), shown(201));
        QTest::keyClicks(&f.text(), QStringLiteral("ab"));
        // Typing 'ab' at 300 adds two characters; at 902, past the 'ab', the column is 600 + 2 + 1
        // = 603.
        QCOMPARE(caret->text(), shown(203));
        f.doc().setCaret(start + 902);
        QCOMPARE(caret->text(), shown(603));
        // The keys typed one after another are one step, undone together;
        // what was counted with them no longer holds.
        f.trigger("mnuEditUndo");
        QCOMPARE(f.text().Text(), QStringLiteral("<P>\r\n") + line);
        f.doc().setCaret(start + 900);
        // After the undo, 900 is again 300 groups, 600 characters, column 601.
        QCOMPARE(caret->text(), shown(601));
        f.doc().setCaret(start + 4500);
        QCOMPARE(caret->text(), shown(3001));
        // From the end (4500, column 3001) Left steps over the 'x' and then the whole face, so two
        // keys move three units, to 4497 and column 2999.
        QTest::keyClick(&f.text(), Qt::Key_Left);
        QTest::keyClick(&f.text(), Qt::Key_Left);
        QCOMPARE(caret->text(), shown(2999));
        QCOMPARE(f.doc().caret(), start + 4497);
    }

    void pageFormLabels_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("lineEnding");
        QTest::addColumn<QString>("shown");
        // Rows cover three line endings and a mark shown or dropped: ISO-2022-JP with
        // byteOrderMark set still shows no BOM.
        QTest::newRow("Shift_JIS CR LF")
            << int(TextEncoding::ShiftJis) << false << int(LineEnding::CrLf)
            << QStringLiteral("Shift_JIS · CR+LF");
        QTest::newRow("UTF-8 with mark, LF")
            << int(TextEncoding::Utf8) << true << int(LineEnding::Lf)
            << QStringLiteral("UTF-8 BOM · LF");
        QTest::newRow("EUC-JP CR") << int(TextEncoding::EucJp) << false << int(LineEnding::Cr)
                                   << QStringLiteral("EUC-JP · CR");
        QTest::newRow("a mark without one of its own is not shown")
            << int(TextEncoding::Iso2022Jp) << true << int(LineEnding::CrLf)
            << QStringLiteral("ISO-2022-JP · CR+LF");
    }
    void pageFormLabels()
    {
        QFETCH(int, encoding);
        QFETCH(bool, mark);
        QFETCH(int, lineEnding);
        QFETCH(QString, shown);
        PageFormat format;
        format.encoding = TextEncoding(encoding);
        format.byteOrderMark = mark;
        format.lineEnding = LineEnding(lineEnding);
        QCOMPARE(pageFormLabel(format), shown);
    }

    void formPanelFollowsThePageAndOpensTheEncodingChoice()
    {
        WindowFixture f;
        QLabel* form = panel(f, "FormPanel");
        QLabel* caret = panel(f, "CaretPanel");
        QCOMPARE(form->text(), QStringLiteral("Shift_JIS · CR+LF"));
        // After the existing panels, in order.
        QVERIFY(caret->x() > panel(f, "Kas")->geometry().right());
        QVERIFY(form->x() > caret->geometry().right());

        PageFormat format = f.doc().pageFormat();
        format.encoding = TextEncoding::Utf16Le;
        format.byteOrderMark = true;
        format.lineEnding = LineEnding::Lf;
        f.doc().setPageFormat(format);
        QCOMPARE(form->text(), QStringLiteral("UTF-16LE BOM · LF"));
        // The panel must widen to fit the longer label rather than clip it.
        QVERIFY(form->width() >= form->sizeHint().width());

        auto* choice = f.window().menuBar()->findChild<QMenu*>(QStringLiteral("mnuEncoding"));
        QVERIFY(choice);
        QVERIFY(!choice->isVisible());
        QTest::mouseClick(form, Qt::LeftButton);
        // A left click on the panel pops up the encoding menu; QTRY_VERIFY lets the popup appear
        // after the click returns, and hiding it again lets the right-click check start from a
        // closed menu.
        QTRY_VERIFY(choice->isVisible());
        choice->hide();
        // Other buttons leave it closed.
        QTest::mouseClick(form, Qt::RightButton);
        QVERIFY(!choice->isVisible());
    }

    void undoAndRedoItemsFollowThePage()
    {
        WindowFixture f;
        QAction* undo = f.window().menuItem(QStringLiteral("mnuEditUndo"));
        QAction* redo = f.window().menuItem(QStringLiteral("mnuEditRedo"));
        QVERIFY(undo && redo);
        // Ctrl+Y comes first among the redo shortcuts, then Ctrl+Shift+Z; both keys are tried in
        // keysUndoAndRedoOneStep.
        QCOMPARE(redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        f.text().setText(QStringLiteral("page"));
        f.text().setSelStart(0);
        QTest::keyClicks(&f.text(), QStringLiteral("ab"));
        QCOMPARE(f.text().Text(), QStringLiteral("abpage"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        f.trigger("mnuEditUndo");
        QCOMPARE(f.text().Text(), QStringLiteral("page"));
        // After undoing the typing, undo is disabled again, so setText left no step of its own to
        // undo.
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());

        f.trigger("mnuEditRedo");
        QCOMPARE(f.text().Text(), QStringLiteral("abpage"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }

    // Each key undoes or redoes one step, not two, whether the editing area
    // or the menu item takes it.
    void keysUndoAndRedoOneStep_data()
    {
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void keysUndoAndRedoOneStep()
    {
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        WindowFixture f;
        f.text().setText(QStringLiteral("page"));
        f.text().setSelStart(0);
        // The caret moves between the two keys, so 'x' and 'y' are separate steps, unlike the 'ab'
        // typed in one run in undoAndRedoItemsFollowThePage.
        QTest::keyClick(&f.text(), Qt::Key_X);
        f.text().setSelStart(f.text().textLength());
        QTest::keyClick(&f.text(), Qt::Key_Y);
        QCOMPARE(f.text().Text(), QStringLiteral("xpagey"));

        // Each Ctrl+Z must take away exactly one of the two steps, first the 'y', then the 'x'.
        QTest::keyClick(&f.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.text().Text(), QStringLiteral("xpage"));
        QTest::keyClick(&f.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.text().Text(), QStringLiteral("page"));
        // The redo key brings back only the 'x', leaving the 'y' undone.
        QTest::keyClick(&f.text(), Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(f.text().Text(), QStringLiteral("xpage"));
    }
};

QTEST_MAIN(StatusAndUndoTest)
#include "tst_status_and_undo.moc"
