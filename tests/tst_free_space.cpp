// The editing area: CR LF semantics, positions, key codes and the marker.
#include "app/default_page.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>

using namespace mh;

// Each slot builds its own WindowFixture, so every case starts from the default page with a new
// window and document and shares no state with the others.
class FreeSpaceTest : public QObject
{
    Q_OBJECT
private slots:
    void startsWithTheDefaultPage()
    {
        WindowFixture f;
        // The page counts 114 UTF-16 units. Each "\r\n" counts as two, and the title text
        // "無題HTML文章" counts as eight.
        const QString expected = QStringLiteral(
            "<HTML>\r\n   <HEAD>\r\n      <TITLE>無題HTML文章</TITLE>\r\n   </HEAD>\r\n"
            "<BODY>\r\n<!--ここから-->\r\n<!--ここまで-->\r\n</BODY>\r\n</HTML>\r\n");
        QCOMPARE(defaultPage(), expected);
        // Pinning the length here means any change to the page's breaks or spacing shows up before
        // the position-based cases further down go wrong.
        QCOMPARE(expected.size(), 114);
        QCOMPARE(f.text().Text(), expected);
        QCOMPARE(f.text().textLength(), 114);
        // A fresh page has the caret at 0 with nothing selected, the marker already "*" and an
        // empty Tag.
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(f.text().SelLength(), 0);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QCOMPARE(f.doc().Tag(), QString());
        QCOMPARE(f.window().windowTitle(), QStringLiteral("Markhollow 5"));
    }

    void selectionCountsCrLfAsTwo_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first line") << 0 << 6 << QStringLiteral("<HTML>");
        // Positions 4 to 10 take "L>", the CR at 6 and the LF at 7, then the three leading spaces
        // of the next line. This shows that CR and LF each take one position.
        QTest::newRow("across a break") << 4 << 7 << QStringLiteral("L>\r\n   ");
        QTest::newRow("second line") << 11 << 6 << QStringLiteral("<HEAD>");
        // The title text starts at 32: "<HTML>\r\n" takes 8, "   <HEAD>\r\n" takes 11, and six
        // spaces plus "<TITLE>" take 13.
        QTest::newRow("japanese title") << 32 << 8 << QStringLiteral("無題HTML文章");
        // The final CR LF sits at 112 and 113, the last two of the 114 units.
        QTest::newRow("last break") << 112 << 2 << QStringLiteral("\r\n");
        // Selecting from 0 for the full 114 must give back exactly what defaultPage() returns.
        QTest::newRow("everything") << 0 << 114 << defaultPage();
    }
    void selectionCountsCrLfAsTwo()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, selected);
        WindowFixture f;
        // The start is set before the length, because the length is measured from the current
        // start.
        f.text().setSelStart(start);
        f.text().setSelLength(length);
        QCOMPARE(f.text().SelText(), selected);
        QCOMPARE(f.text().SelStart(), start);
        QCOMPARE(f.text().SelLength(), length);
    }

    void selTextReplacesAndLeavesCaretAfter()
    {
        WindowFixture f;
        // "<HEAD>" covers 11 to 16. Replacing it with 14 units leaves the caret at 11 + 14 = 25
        // with an empty selection.
        f.text().setSelStart(11);
        f.text().setSelLength(6);
        f.text().setSelText(QStringLiteral("<HEAD>\r\n<META>"));
        QCOMPARE(f.text().SelStart(), 25);
        QCOMPARE(f.text().SelLength(), 0);
        QVERIFY(f.text().Text().startsWith(
            QStringLiteral("<HTML>\r\n   <HEAD>\r\n<META>\r\n      <TITLE>")));
        // The marker reads "*" after the replacement.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    void loneBreaksReadBackAsCrLf()
    {
        WindowFixture f;
        // A lone LF, a lone CR, a CR LF and U+2028 must each read back as one CR LF pair. Five
        // letters and four breaks give 13 units.
        f.text().setText(QStringLiteral("a\nb\rc\r\nd") + QChar::LineSeparator +
                         QStringLiteral("e"));
        QCOMPARE(f.text().Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));

        f.text().setText(QString());
        // QClipboard::setMimeData takes ownership of the object, so the test does not delete it.
        auto* mime = new QMimeData;
        mime->setText(QStringLiteral("x\ny\rz"));
        QGuiApplication::clipboard()->setMimeData(mime);
        // A paste goes through the same break handling, so "\n" and "\r" both come back as CR LF.
        f.text().paste();
        QCOMPARE(f.text().Text(), QStringLiteral("x\r\ny\r\nz"));
    }

    void keepsNoBreakSpaces()
    {
        WindowFixture f;
        // U+00A0 must come back as itself and not be turned into a plain space.
        const QString text = QStringLiteral("a") + QChar(0x00A0) + QStringLiteral("b");
        f.text().setText(text);
        QCOMPARE(f.text().Text(), text);
    }

    void typingSetsKeyCodeThenChangeMarker()
    {
        WindowFixture f;
        // The marker is cleared first, so both the code and the later "*" can only come from this
        // keystroke.
        f.doc().setKas(QString());
        QString seenDuringKeyPress;
        // A direct connection runs the lambda inside the KeyPress emission. It therefore sees the
        // marker after the code is written but before the change sets "*".
        connect(
            &f.text(), &FreeSpace::KeyPress, this, [&](int) { seenDuringKeyPress = f.doc().Kas(); },
            Qt::DirectConnection);
        QTest::keyClick(&f.text(), Qt::Key_A);
        // The marker's own handler runs first and writes the code.
        QCOMPARE(seenDuringKeyPress, QStringLiteral("97"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // The status label only shows the document's marker.
        QCOMPARE(control<QLabel>(&f.window(), "Kas")->text(), QStringLiteral("*"));
        // The letter was typed at caret 0, so it comes before "<HTML>".
        QVERIFY(f.text().Text().startsWith(QStringLiteral("a<HTML>")));
    }

    void keysThatChangeNothingLeaveTheirCode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("marker");
        // With Ctrl held, the code is the letter's place in the alphabet: C gives 3 and E gives 5.
        // Backspace at position 0 has nothing to delete.
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "3";
        QTest::newRow("Backspace at 0") << int(Qt::Key_Backspace) << 0 << "8";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << "27";
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << "5";
    }
    void keysThatChangeNothingLeaveTheirCode()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, marker);
        WindowFixture f;
        f.doc().setKas(QString());
        QTest::keyClick(&f.text(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.doc().Kas(), marker);
        // The page is left unchanged, so the marker keeps the key code instead of becoming "*".
        QCOMPARE(f.text().Text(), defaultPage());
    }

    // An input method shows its composition before committing it. Only text
    // that reaches the page marks it; a composition shown, changed or
    // cancelled leaves the marker alone. Steps: "" an empty event, "a" one
    // with only a caret attribute, "p:x" pre-edit x, "c:x" commit x,
    // "r:x" commit x in place of the character before the caret.
    void inputMethodMarksOnlyRealChanges_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text"); // with "|" for the default page
        QTest::addColumn<QString>("kas");
        const QString page = QStringLiteral("|");
        QTest::newRow("empty") << QStringList{""} << 0 << 0 << page << "";
        QTest::newRow("caret attribute only") << QStringList{"a"} << 0 << 0 << page << "";
        QTest::newRow("pre-edit") << QStringList{"p:か"} << 0 << 0 << page << "";
        // The caret starts at 3 with no selection. Three changing pre-edits still leave the page
        // and the marker untouched.
        QTest::newRow("pre-edit changes")
            << QStringList{"p:k", "p:か", "p:漢字"} << 3 << 0 << page << "";
        QTest::newRow("pre-edit then cancel") << QStringList{"p:か", ""} << 0 << 0 << page << "";
        QTest::newRow("commit") << QStringList{"p:か", "c:か"} << 0 << 0 << "か|"
                                << "*";
        QTest::newRow("commit over a selection") << QStringList{"c:か"} << 0 << 1 << "か|HTML>"
                                                 << "*";
        // A pre-edit over a selection does mark the page. Starting it removes the selected "<", so
        // the text changes even though nothing is committed.
        QTest::newRow("pre-edit over a selection") << QStringList{"p:か"} << 0 << 1 << "|HTML>"
                                                   << "*";
        // The caret stands at 1, just after "<". A commit with replacement start -1 and length 1
        // swaps that "<" for "か".
        QTest::newRow("replacement") << QStringList{"r:か"} << 1 << 0 << "か|HTML>"
                                     << "*";
    }
    void inputMethodMarksOnlyRealChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(QString, kas);
        WindowFixture f;
        f.text().setSelStart(start);
        f.text().setSelLength(length);
        // The marker is cleared only after the selection is set up, so only the input method
        // events below can set it.
        f.doc().setKas(QString());
        for (const QString& step : steps) {
            // mid(2) drops the two-character prefix. For "" and "a" it yields an empty value.
            const QString value = step.mid(2);
            QList<QInputMethodEvent::Attribute> attributes;
            // A Cursor attribute at the end of the pre-edit with length 1 makes the caret visible.
            // The "a" step sends it with an empty pre-edit.
            if (step == QLatin1String("a") || step.startsWith(QLatin1String("p:")))
                attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                           int(value.size()), 1);
            // Only "p:" steps carry pre-edit text. Every other step sends an empty pre-edit, which
            // ends any composition in progress.
            QInputMethodEvent event(step.startsWith(QLatin1String("p:")) ? value : QString(),
                                    attributes);
            if (step.startsWith(QLatin1String("c:")))
                event.setCommitString(value);
            else if (step.startsWith(QLatin1String("r:")))
                event.setCommitString(value, -1, 1);
            QApplication::sendEvent(&f.text(), &event);
        }
        // "|HTML>" stands for the page after its first character, "|" for it all.
        QString expected = text;
        const QString rest =
            text.endsWith(QLatin1String("|HTML>")) ? defaultPage().mid(1) : defaultPage();
        // Everything from the "|" to the end is replaced; the length argument past the end is
        // clamped. For example, "か|HTML>" becomes "か" followed by the page from index 1.
        expected.replace(expected.indexOf(QLatin1Char('|')), expected.size(), rest);
        QCOMPARE(f.text().Text(), expected);
        QCOMPARE(f.doc().Kas(), kas);
        // A composition left open would be committed on closing, and asked about.
        QInputMethodEvent cancel;
        QApplication::sendEvent(&f.text(), &cancel);
        QVERIFY(!f.text().isComposing());
    }

    void enterWritesBrAndBreak_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expectedHead");
        // "<BODY>" stands at positions 62 to 68.
        QTest::newRow("end of BODY line")
            << 68 << 0 << 0 << QStringLiteral("<BODY><BR>\r\n\r\n<!--ここから-->");
        QTest::newRow("three letters selected")
            << 63 << 3 << 0 << QStringLiteral("<<BR>\r\nY>\r\n<!--ここから-->");
        QTest::newRow("ctrl+enter is enter") << 68 << 0 << int(Qt::ControlModifier)
                                             << QStringLiteral("<BODY><BR>\r\n\r\n<!--ここから-->");
    }
    void enterWritesBrAndBreak()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, modifiers);
        QFETCH(QString, expectedHead);
        WindowFixture f;
        f.text().setSelStart(start);
        f.text().setSelLength(length);
        QTest::keyClick(&f.text(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        const QString text = f.text().Text();
        QCOMPARE(text.mid(62, expectedHead.size()), expectedHead);
        // The new break is written as CR LF and never as U+2028.
        QVERIFY(!text.contains(QChar::LineSeparator));
        // The caret lands after the six inserted units: "<BR>" plus CR LF.
        QCOMPARE(f.text().SelStart(), start + 4 + 2);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // Shift+Enter breaks the line without "<BR>", in one undo step, and marks
    // the page as any change does.
    void shiftEnterBreaksTheLineOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expectedHead");
        QTest::newRow("return") << int(Qt::Key_Return) << 0
                                << QStringLiteral("<BODY>\r\n\r\n<!--ここから-->");
        QTest::newRow("keypad enter")
            << int(Qt::Key_Enter) << 0 << QStringLiteral("<BODY>\r\n\r\n<!--ここから-->");
        QTest::newRow("over a selection")
            << int(Qt::Key_Return) << 3 << QStringLiteral("<BODY>\r\n\r\n-ここから-->");
    }
    void shiftEnterBreaksTheLineOnly()
    {
        QFETCH(int, key);
        QFETCH(int, length);
        QFETCH(QString, expectedHead);
        WindowFixture f;
        // "<BODY>" ends at 68; the selection takes "<!-" of the next line.
        f.text().setSelStart(length ? 70 : 68);
        f.text().setSelLength(length);
        f.doc().setKas(QString());
        // Keypad Enter arrives with KeypadModifier as well as Shift, the way a keypad key press
        // reports it.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::ShiftModifier | Qt::KeypadModifier : Qt::ShiftModifier;
        QTest::keyClick(&f.text(), Qt::Key(key), modifiers);
        const QString text = f.text().Text();
        QCOMPARE(text.mid(62, expectedHead.size()), expectedHead);
        QVERIFY(!text.contains(QStringLiteral("<BR>")));
        QVERIFY(!text.contains(QChar::LineSeparator));
        // The CR LF adds 2 and the selection removes its length. For the selection row that is 114
        // + 2 - 3 = 113.
        QCOMPARE(text.size(), defaultPage().size() + 2 - length);
        // The caret ends after the new break: 68 + 2 = 70, or 70 + 2 = 72 once "<!-" is removed.
        QCOMPARE(f.text().SelStart(), length ? 72 : 70);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // A single undo brings back the whole default page, so removing the selection and
        // inserting the break form one step.
        f.text().undo();
        QCOMPARE(f.text().Text(), defaultPage());
    }
};

QTEST_MAIN(FreeSpaceTest)
#include "tst_free_space.moc"
