/*
 * Tests how the editor window's cut, copy, paste and select-all commands reach the system
 * clipboard, whether they come from toolbar buttons, menu items, the editing area's keys, its
 * context menu or a middle click. Each test builds its own WindowFixture. Tests that make the
 * clipboard unavailable through setClipboardUnavailable also hold a Seams, which records the one
 * message shown and is handed its reply beforehand with seams.answer. Kas is emptied before a
 * command so that a "*" afterwards shows the command changed the page, and cleanup resets the
 * clipboard state after each test function.
 */
#include "commands/clipboard_access.h"
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/clipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace mh;

namespace
{
// Every test shares the application's single system clipboard, so anything left on it would reach
// the next test function unless cleanup clears it.
QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

// Reads the enabled state of a toolbar button found by its object name, such as "cutCmd" or
// "copCmd".
bool enabled(WindowFixture& f, const char* button)
{
    return f.window().toolButton(QString::fromLatin1(button))->isEnabled();
}

// Opens the editing area's context menu, as a right click would, and
// triggers the named entry of the menu it shows ("edit-cut", ...).
void chooseFromContextMenu(FreeSpace& freeSpace, const QString& entry)
{
    // The event carries the viewport's centre and its global position too, as a real right click
    // in the middle of the area would.
    const QPoint at = freeSpace.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, freeSpace.viewport()->mapToGlobal(at));
    QApplication::sendEvent(freeSpace.viewport(), &event);
    // A failing QVERIFY here returns from this helper only; QTest still records the failure
    // against the running test.
    QMenu* menu = freeSpace.findChild<QMenu*>();
    QVERIFY(menu);
    // QTRY_VERIFY keeps processing events until the menu shows, up to QTest's default timeout.
    QTRY_VERIFY(menu->isVisible());
    QAction* action = menu->findChild<QAction*>(entry);
    QVERIFY2(action, qPrintable(entry));
    QVERIFY(action->isEnabled());
    action->trigger();
    // Deleting the menu after use keeps a later findChild<QMenu*> from finding this old one
    // instead of the next menu shown.
    menu->close();
    delete menu;
}

// Enables cut and copy the only way there is: a click that leaves a selection.
void selectWithMouse(WindowFixture& f, int from, int to)
{
    // The caret goes to `from` first so the shift-click extends from that anchor; (0, 6) selects
    // the six characters "<HTML>" at the start of the fixture's page.
    f.text().setSelStart(from);
    shiftClickAt(f.text(), to);
}
} // namespace

class ClipboardCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Repeated here because a failed check inside a test skips that test's own reset, which
        // would leave the clipboard unavailable for the next test.
        setClipboardUnavailable(false);
        clipboard()->clear();
    }

    void onlyClicksSwitchCutAndCopy()
    {
        WindowFixture f;
        QVERIFY(!enabled(f, "cutCmd"));
        QVERIFY(!enabled(f, "copCmd"));

        // A selection made from the keyboard, or by select all, leaves them.
        QTest::keyClick(&f.text(), Qt::Key_Right, Qt::ShiftModifier);
        // The keyboard selection is real (one character), yet the buttons below stay off.
        QCOMPARE(f.text().SelLength(), 1);
        f.trigger("mnuSelAll");
        QVERIFY(!enabled(f, "cutCmd"));
        QVERIFY(!enabled(f, "copCmd"));

        selectWithMouse(f, 0, 6);
        QCOMPARE(f.text().SelText(), QStringLiteral("<HTML>"));
        QVERIFY(enabled(f, "cutCmd"));
        QVERIFY(enabled(f, "copCmd"));

        // A cut empties the selection but the buttons keep the last click.
        f.click("cutCmd");
        // The cut left no selection, so the buttons' state is not read from the current selection.
        QCOMPARE(f.text().SelLength(), 0);
        QVERIFY(enabled(f, "cutCmd"));
        QVERIFY(enabled(f, "copCmd"));

        // A plain click with no selection is what turns both buttons off again.
        clickAt(f.text(), 3);
        QCOMPARE(f.text().SelLength(), 0);
        QVERIFY(!enabled(f, "cutCmd"));
        QVERIFY(!enabled(f, "copCmd"));
    }

    void cutAndCopyPutTheSelectionOnTheClipboard()
    {
        WindowFixture f;
        const QString page = f.text().Text();
        selectWithMouse(f, 0, 6);

        // Emptied first so the check after copy shows that copy did not mark the page as changed.
        f.doc().setKas(QString());
        f.click("copCmd");
        QCOMPARE(clipboard()->text(), QStringLiteral("<HTML>"));
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Kas(), QString());

        // A selection over a line break reaches the clipboard with CR LF.
        f.text().setSelStart(0);
        // Ten characters from 0 cover "<HTML>", the two-character CR LF and two spaces, as the
        // expected clipboard text shows.
        f.text().setSelLength(10);
        f.trigger("mnuEditCut");
        QCOMPARE(clipboard()->text(), QStringLiteral("<HTML>\r\n  "));
        QCOMPARE(f.text().Text(), page.mid(10));
        // After the cut the caret stays where the removed text began.
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    void emptySelectionPutsEmptyText_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("cut") << "mnuEditCut";
        QTest::newRow("copy") << "mnuEditCopy";
    }

    void emptySelectionPutsEmptyText()
    {
        QFETCH(QString, menuItem);
        WindowFixture f;
        const QString page = f.text().Text();
        // Seeding "before" shows the command really replaces the clipboard with empty text rather
        // than leaving it untouched.
        clipboard()->setText(QStringLiteral("before"));
        f.text().setSelStart(4);
        f.doc().setKas(QString());
        f.trigger(menuItem.toLatin1().constData());
        QCOMPARE(clipboard()->text(), QString());
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Kas(), QString());
    }

    void pasteReplacesTheSelection()
    {
        WindowFixture f;
        // The selection is "bcd"; pasting "X\r\nY" gives "aX\r\nYef" and puts the caret after the
        // four pasted characters, 1 + 4 = 5.
        setPageAndSelect(f.text(), QStringLiteral("abcdef"), 1, 3);
        clipboard()->setText(QStringLiteral("X\r\nY"));
        f.click("PasCmd");
        QCOMPARE(f.text().Text(), QStringLiteral("aX\r\nYef"));
        QCOMPARE(f.text().SelStart(), 5);
        QCOMPARE(f.text().SelLength(), 0);

        // Text copied elsewhere with bare LF arrives as CR LF as well.
        clipboard()->setText(QStringLiteral("1\n2"));
        f.trigger("mnuEditPaste");
        // The second paste goes in at caret 5 with nothing selected, and its "1\n2" arrives as
        // "1\r\n2".
        QCOMPARE(f.text().Text(), QStringLiteral("aX\r\nY1\r\n2ef"));
    }

    void pasteWithEmptyClipboardDeletesTheSelection()
    {
        WindowFixture f;
        setPageAndSelect(f.text(), QStringLiteral("abcdef"), 1, 3);
        // An empty clipboard still counts as a paste: "bcd" is removed and the page is marked
        // changed.
        clipboard()->clear();
        f.doc().setKas(QString());
        f.click("PasCmd");
        QCOMPARE(f.text().Text(), QStringLiteral("aef"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    void selectAllCountsLineBreaksTwice()
    {
        WindowFixture f;
        f.trigger("mnuSelAll");
        QCOMPARE(f.text().SelStart(), 0);
        // SelLength equals the page's length with each CR LF counted as two characters, which is
        // why SelText matches Text exactly.
        QCOMPARE(f.text().SelLength(), 114);
        QCOMPARE(f.text().SelText(), f.text().Text());

        f.text().setText(QString());
        f.trigger("mnuSelAll");
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(f.text().SelLength(), 0);
    }

    void unavailableClipboardChangesNothing_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("cut") << "mnuEditCut";
        QTest::newRow("copy") << "mnuEditCopy";
        QTest::newRow("paste") << "mnuEditPaste";
    }

    void unavailableClipboardChangesNothing()
    {
        QFETCH(QString, menuItem);
        WindowFixture f;
        Seams seams;
        const QString page = f.text().Text();
        clipboard()->setText(QStringLiteral("kept"));
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        f.doc().setKas(QString());

        // The flag is set only around the command, and the reply for the one expected message is
        // supplied before the command runs.
        setClipboardUnavailable(true);
        seams.answer({1});
        f.trigger(menuItem.toLatin1().constData());
        setClipboardUnavailable(false);

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].text, QStringLiteral("クリップボードを使用できません。"));
        QCOMPARE(seams.messages[0].style, 48);
        // A refused command leaves the page, the selection, Kas and the clipboard exactly as they
        // were.
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.text().SelText(), QStringLiteral("<HTML>"));
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(clipboard()->text(), QStringLiteral("kept"));
    }

    // The editing area's own keys and context menu use the clipboard through
    // the commands' check: a refused cut deletes nothing. The marker shows
    // what it always did: the key's code, then "*" once the page changes.
    void editingAreaKeysAndMenuGoThroughTheCheck_data()
    {
        QTest::addColumn<int>("key"); // 0: the context menu entry instead
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("menuEntry");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("textAfter"); // "page", "cut" or "pasted"
        QTest::addColumn<QString>("clipboardAfter");
        QTest::addColumn<QString>("kas");
        // Stored as int because the key and modifiers columns are int.
        const int ctrl = int(Qt::ControlModifier);
        const int shift = int(Qt::ShiftModifier);
        struct Way {
            const char* name;
            int key;
            int modifiers;
            const char* entry;
            const char* action; // cut, copy or paste
            const char* code;   // the marker the key leaves when nothing changes
        };
        const Way ways[] = {
            {"Ctrl+X", Qt::Key_X, ctrl, "", "cut", "24"},
            {"Shift+Delete", Qt::Key_Delete, shift, "", "cut", ""},
            {"Ctrl+C", Qt::Key_C, ctrl, "", "copy", "3"},
            {"Ctrl+Insert", Qt::Key_Insert, ctrl, "", "copy", ""},
            {"Ctrl+V", Qt::Key_V, ctrl, "", "paste", "22"},
            {"Shift+Insert", Qt::Key_Insert, shift, "", "paste", ""},
            {"menu Cut", 0, 0, "edit-cut", "cut", ""},
            {"menu Copy", 0, 0, "edit-copy", "copy", ""},
            {"menu Paste", 0, 0, "edit-paste", "paste", ""},
        };
        // Each way gives two rows. For example, Ctrl+X available expects page.mid(6), "<HTML>" on
        // the clipboard and "*"; Ctrl+X unavailable expects the page, "kept" and the key's code
        // "24".
        for (const Way& way : ways) {
            const QString action = QString::fromLatin1(way.action);
            const QString code = QString::fromLatin1(way.code);
            // Only copy leaves the page unchanged, so only its available row expects the key's
            // code instead of "*".
            const bool changes = action != QLatin1String("copy");
            QTest::addRow("%s, available", way.name)
                << way.key << way.modifiers << way.entry << true
                << (action == QLatin1String("copy") ? "page"
                    : action == "cut"               ? "cut"
                                                    : "pasted")
                << (action == QLatin1String("paste") ? "kept" : "<HTML>")
                << (changes ? QStringLiteral("*") : code);
            QTest::addRow("%s, unavailable", way.name)
                << way.key << way.modifiers << way.entry << false << "page"
                << "kept" << code;
        }
    }

    void editingAreaKeysAndMenuGoThroughTheCheck()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, menuEntry);
        QFETCH(bool, available);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        QFETCH(QString, kas);
        WindowFixture f;
        Seams seams;
        const QString page = f.text().Text();
        clipboard()->setText(QStringLiteral("kept"));
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        f.doc().setKas(QString());

        setClipboardUnavailable(!available);
        if (!available)
            seams.answer({1});
        // A key of 0 sends the row through the context menu instead of a key press.
        if (key != 0)
            QTest::keyClick(&f.text(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        else
            chooseFromContextMenu(f.text(), menuEntry);
        setClipboardUnavailable(false);

        // page.mid(6) is the page without the selected "<HTML>"; a paste puts "kept" in its place.
        const QString expectedText = textAfter == QLatin1String("cut")      ? page.mid(6)
                                     : textAfter == QLatin1String("pasted") ? "kept" + page.mid(6)
                                                                            : page;
        QCOMPARE(f.text().Text(), expectedText);
        QCOMPARE(clipboard()->text(), clipboardAfter);
        QCOMPARE(f.doc().Kas(), kas);
        if (available) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].text, clipboardUnavailableMessage());
            QCOMPARE(seams.messages[0].style, 48);
            // When the clipboard is refused, the selection also survives unchanged.
            QCOMPARE(f.text().SelText(), QStringLiteral("<HTML>"));
        }
    }

    // A middle click pastes the mouse selection where it clicks, through the
    // same check: refused, the page stays as it was and the user hears why.
    void middleClickPasteGoesThroughTheCheck_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("available") << true;
        QTest::newRow("unavailable") << false;
    }
    void middleClickPasteGoesThroughTheCheck()
    {
        QFETCH(bool, available);
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("abcd"));
        f.doc().setKas(QString());
        // "XY" is what the middle click will paste; it is reset to std::nullopt right after the
        // click so later tests see no such text.
        toolkit::setMouseSelectionStandIn(QStringLiteral("XY"));
        setClipboardUnavailable(!available);
        if (!available)
            seams.answer({1});
        // Clicking at position 2 inserts between "ab" and "cd", leaving the caret after "XY" at 2
        // + 2 = 4.
        QTest::mouseClick(f.text().viewport(), Qt::MiddleButton, {}, pointAt(f.text(), 2));
        setClipboardUnavailable(false);
        toolkit::setMouseSelectionStandIn(std::nullopt);

        if (available) {
            QCOMPARE(f.text().Text(), QStringLiteral("abXYcd"));
            QCOMPARE(f.text().SelStart(), 4);
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(f.text().Text(), QStringLiteral("abcd"));
            QCOMPARE(f.doc().Kas(), QString());
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].text, clipboardUnavailableMessage());
        }
    }

    // The keys put on the clipboard what the commands put: CR LF between
    // lines, no-break spaces kept; with nothing selected they leave it alone.
    void editingAreaKeysCopyAsTheCommandsDo()
    {
        WindowFixture f;
        // U+00A0, the no-break space, must reach the clipboard as it is and not as a plain space.
        const QString nbsp(QChar(0x00A0));
        f.text().setText("a" + nbsp + "b\r\ncd");
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        QTest::keyClick(&f.text(), Qt::Key_C, Qt::ControlModifier);
        // Six characters from 0 are "a", the no-break space, "b", CR, LF and "c", so "d" is left
        // out.
        QCOMPARE(clipboard()->text(), "a" + nbsp + "b\r\nc");

        f.text().setSelLength(0);
        // With nothing selected, neither Ctrl+C nor Ctrl+X touches the clipboard or the page, as
        // the two checks below show.
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_X})
            QTest::keyClick(&f.text(), key, Qt::ControlModifier);
        QCOMPARE(clipboard()->text(), "a" + nbsp + "b\r\nc");
        QCOMPARE(f.text().Text(), "a" + nbsp + "b\r\ncd");
    }
};

// QTEST_MAIN creates the QApplication that the clipboard and the window's widgets need.
QTEST_MAIN(ClipboardCommandsTest)
#include "tst_commands_clipboard.moc"
