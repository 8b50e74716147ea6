// Large pages: the commands that need only the caret, the selection or a line
// never build the whole text, a page is converted at most once on its way in
// and out, and moves of the mouse without a button stay out of the text
// edit's own handling. The costly paths are counted by the editing area.
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include "toolkit/message_box.h"

#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace mh;

namespace
{
// A page of many lines, some empty, some Japanese, each ending in CR LF.
QString manyLines(int count)
{
    QString page;
    for (int i = 0; i < count; ++i) {
        // Lines with i % 7 == 3 stay empty but still get their CR LF. For 3000 lines that is 429
        // empty ones: 3, 10, ... 2999.
        if (i % 7 != 3)
            page += QStringLiteral("<P>第%1段落の本文です。</P>").arg(i);
        page += QStringLiteral("\r\n");
    }
    return page;
}

// Each value names one command that the data-driven test runs against a selection in the middle of
// a large page.
enum class Action { TypeLetter, PressEnter, InsertRule, WrapBold, MoveMouse, Click, TagDetails };
} // namespace

// Lets QTest::addColumn<Action> and QFETCH carry the enum through a QVariant.
Q_DECLARE_METATYPE(Action)

class LargePagesTest : public QObject
{
    Q_OBJECT
private slots:
    // Six positions are tried: both ends, a third, the middle and just before the end. The build
    // counter must not move across any of them. The closing Text() call shows that the counter
    // does register a real build.
    void queriesNeverBuildTheWholeText()
    {
        WindowFixture f;
        FreeSpace& fs = f.text();
        fs.setText(manyLines(3000));
        const int builds = fs.costCounters().textBuilds;
        const int length = fs.textLength();
        // At length - 25 there is room for all 20 characters, but at length nothing is left to
        // select. A position between CR and LF also moves back to the CR, so SelStart and
        // SelLength are checked with <= rather than equality.
        for (const int position : {0, 1, length / 3, length / 2, length - 25, length}) {
            fs.setSelStart(position);
            fs.setSelLength(20);
            QVERIFY(fs.SelStart() <= position);
            QVERIFY(fs.SelLength() <= 20);
            // SelText has exactly SelLength characters even after clamping, so the two stay in
            // step without the whole text being built.
            QCOMPARE(fs.SelText().size(), fs.SelLength());
        }
        QCOMPARE(fs.costCounters().textBuilds, builds);
        // The counter does see a build.
        QCOMPARE(fs.Text().size(), length);
        QCOMPARE(fs.costCounters().textBuilds, builds + 1);
    }

    // The added column is the number of characters the command puts into the page: 1 for a letter,
    // 6 for Enter, 4 for the rule and 7 for the bold wrap. Mouse moves, clicks and tag details add
    // nothing.
    void commandsOnTheSelectionNeverBuildTheWholeText_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("added");
        QTest::newRow("typed letter") << Action::TypeLetter << 1;
        QTest::newRow("Enter") << Action::PressEnter << 6;
        QTest::newRow("direct insertion") << Action::InsertRule << 4;
        QTest::newRow("wrap") << Action::WrapBold << 7;
        QTest::newRow("mouse move") << Action::MoveMouse << 0;
        QTest::newRow("click") << Action::Click << 0;
        QTest::newRow("tag details") << Action::TagDetails << 0;
    }
    void commandsOnTheSelectionNeverBuildTheWholeText()
    {
        QFETCH(Action, action);
        QFETCH(int, added);
        WindowFixture f;
        Seams seams;
        FreeSpace& fs = f.text();
        fs.setText(manyLines(3000));
        const int length = fs.textLength();
        // Five plain characters of a paragraph in the middle of the page, or
        // half the page for the tag details.
        const int start = fs.Text().indexOf(QStringLiteral("段落"), length / 2);
        fs.setSelStart(start);
        fs.setSelLength(action == Action::TagDetails ? length / 2 : 5);
        const QString selected = fs.SelText();
        // For the tag details the selection covers half the page, so its text is not compared with
        // the five expected characters.
        QVERIFY(action == Action::TagDetails || selected == QStringLiteral("段落の本文"));
        // The counter is read only here, after the Text() call above built the page once to find
        // the paragraph, so that build is not charged to the command.
        const int builds = fs.costCounters().textBuilds;

        switch (action) {
        case Action::TypeLetter:
            QTest::keyClick(&fs, Qt::Key_A);
            break;
        case Action::PressEnter:
            QTest::keyClick(&fs, Qt::Key_Return);
            break;
        case Action::InsertRule:
            f.trigger("mnuHR");
            break;
        case Action::WrapBold:
            f.click("bldCmd");
            break;
        case Action::MoveMouse:
            moveMouseTo(fs, start);
            break;
        case Action::Click:
            clickAt(fs, start);
            break;
        case Action::TagDetails:
            // Seams answers the one message the tag details show with OK, and the case checks that
            // exactly one was shown.
            seams.answer({toolkit::IDOK});
            f.trigger("mnuTag");
            QCOMPARE(seams.messages.size(), 1);
            break;
        }

        QCOMPARE(fs.costCounters().textBuilds, builds);
        // Typing and Enter replace the five selected characters, while the other commands keep
        // them. For Enter the new length is length + 6 - 5 = length + 1; for the wrap it is length
        // + 7.
        const bool replaces = action == Action::TypeLetter || action == Action::PressEnter;
        QCOMPARE(fs.textLength(), length + added - (replaces ? selected.size() : 0));
    }

    void saveAndOpenNeverBuildOrConvertTheText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.htm"));
        // Plain ASCII reads the same in every encoding the editor may choose.
        QString page;
        for (int i = 0; i < 2000; ++i)
            page += QStringLiteral("<TR><TD>%1</TD></TR>\r\n").arg(i);
        page += QStringLiteral("</TABLE>");
        WindowFixture f;
        Seams seams;
        FreeSpace& fs = f.text();
        fs.setText(page);
        f.window().setTag(path);
        const int builds = fs.costCounters().textBuilds;
        // Saving to the tag's path is a costly path too: the build counter must stay where it was.
        f.click("savCmd");
        QCOMPARE(fs.costCounters().textBuilds, builds);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file holds the page plus one CR LF, because the page's last line, </TABLE>, has no
        // break of its own.
        QCOMPARE(saved.readAll(), page.toLatin1() + "\r\n");

        // The editor is emptied so that the page the open shows can only come from the file.
        fs.setText(QString());
        const int conversions = fs.costCounters().breakConversions;
        // IDNO answers the question the open asks, and choose hands the file picker the path just
        // saved.
        seams.answer({toolkit::IDNO});
        seams.choose({path});
        f.trigger("mnuFileOpen");
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(fs.costCounters().breakConversions, conversions);
        QCOMPARE(fs.costCounters().textBuilds, builds);
        // This comparison comes last because Text() itself counts as a build.
        QCOMPARE(fs.Text(), page);
    }

    // The copies column is how many times the break conversion runs. Only U+2028 needs one; CR,
    // LF, CR LF and U+2029 all end as CR LF without a copy.
    void onlyLineSeparatorsNeedACopy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("copies");
        const QChar line = QChar::LineSeparator;
        const QChar paragraph = QChar::ParagraphSeparator;
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\r\nb" << 0;
        QTest::newRow("lone CR") << "a\rb"
                                 << "a\r\nb" << 0;
        QTest::newRow("lone LF") << "a\nb"
                                 << "a\r\nb" << 0;
        // CR CR LF reads as a lone CR followed by a CR LF, so it gives two breaks.
        QTest::newRow("CR CR LF") << "a\r\r\nb"
                                  << "a\r\n\r\nb" << 0;
        QTest::newRow("paragraph separator")
            << QStringLiteral("a%1b").arg(paragraph) << "a\r\nb" << 0;
        QTest::newRow("line separator") << QStringLiteral("a%1b").arg(line) << "a\r\nb" << 1;
        // Several kinds of breaks in one text still cost a single copy, not one per U+2028.
        QTest::newRow("every kind")
            << QStringLiteral("1\r\n2\r3\n4") + line + QStringLiteral("5") + paragraph
            << "1\r\n2\r\n3\r\n4\r\n5\r\n"
            << 1;
        QTest::newRow("empty") << ""
                               << "" << 0;
    }
    void onlyLineSeparatorsNeedACopy()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, copies);
        WindowFixture f;
        FreeSpace& fs = f.text();

        int before = fs.costCounters().breakConversions;
        fs.setText(text);
        QCOMPARE(fs.Text(), expected);
        QCOMPARE(fs.costCounters().breakConversions, before + copies);

        // The same text is then inserted between brackets. It must be converted the same way, and
        // the caret must land after it. For "a\rb", the expected "a\r\nb" has 4 characters, so
        // SelStart is 1 + 4 = 5.
        fs.setText(QStringLiteral("[]"));
        fs.setSelStart(1);
        before = fs.costCounters().breakConversions;
        fs.setSelText(text);
        QCOMPARE(fs.Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        QCOMPARE(fs.SelStart(), expected.size() + 1);
        QCOMPARE(fs.costCounters().breakConversions, before + copies);
    }

    // Each row must come back unchanged from Text() and with an equal textLength. The rows cover
    // breaks at either end, a page of only breaks and a U+00A0 just before a break.
    void textReadsBackEveryLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one break") << QStringLiteral("\r\n");
        QTest::newRow("only breaks") << QStringLiteral("\r\n\r\n\r\n");
        QTest::newRow("no break") << QStringLiteral("<HTML>");
        QTest::newRow("leading break") << QStringLiteral("\r\n<HTML>");
        QTest::newRow("trailing break") << QStringLiteral("<HTML>\r\n");
        QTest::newRow("no-break space")
            << QStringLiteral("a") + QChar(0x00A0) + QStringLiteral("\r\nb");
        QTest::newRow("many lines") << manyLines(5000);
    }
    void textReadsBackEveryLine()
    {
        QFETCH(QString, text);
        WindowFixture f;
        f.text().setText(text);
        QCOMPARE(f.text().Text(), text);
        QCOMPARE(f.text().textLength(), text.size());
    }

    // Every start and length pair on a 14-character page is tried, about a hundred selections in
    // all.
    void everySelectionReadsAsTheTextBetweenItsEnds()
    {
        // Both ways of measuring a selection: within one line, and across
        // breaks, empty lines and the end of the page.
        WindowFixture f;
        FreeSpace& fs = f.text();
        const QString page = QStringLiteral("ab\r\n\r\n日本語\r\nc\r\n");
        fs.setText(page);
        for (int start = 0; start <= page.size(); ++start) {
            for (int length = 0; start + length <= page.size(); ++length) {
                fs.setSelStart(start);
                fs.setSelLength(length);
                const QString where = QStringLiteral("start %1 length %2").arg(start).arg(length);
                const int selStart = fs.SelStart();
                const int selLength = fs.SelLength();
                // Only a position between CR and LF moves, back to the CR.
                const bool insideBreak = start > 0 && page.at(start - 1) == u'\r';
                QVERIFY2(selStart == start - (insideBreak ? 1 : 0), qPrintable(where));
                // The text is taken from the adjusted start with the reported length, so a moved
                // start and a changed length must still agree with the page.
                QVERIFY2(fs.SelText() == page.mid(selStart, selLength), qPrintable(where));
                QVERIFY2(selStart + selLength <= page.size(), qPrintable(where));
            }
        }
    }

    void everyPositionMapsOnAPageOfUnevenLines()
    {
        // Long lines, short lines and runs of empty ones: the position
        // mapping narrows its search by the length of the lines around.
        QString page;
        // The lengths repeat every 12 lines, with runs of up to three empty lines. The 240 lines
        // make 20 rounds.
        const int lengths[] = {0, 0, 0, 1, 40, 0, 3, 120, 0, 0, 2, 9};
        for (int i = 0; i < 240; ++i)
            page += QString(lengths[i % 12], QChar(u'あ' + i % 40)) + QStringLiteral("\r\n");
        WindowFixture f;
        FreeSpace& fs = f.text();
        fs.setText(page);
        for (int start = 0; start <= page.size(); ++start) {
            fs.setSelStart(start);
            fs.setSelLength(3);
            const bool insideBreak = start > 0 && page.at(start - 1) == u'\r';
            const int expected = start - (insideBreak ? 1 : 0);
            QVERIFY2(fs.SelStart() == expected, qPrintable(QString::number(start)));
            QVERIFY2(fs.SelText() == page.mid(expected, fs.SelLength()),
                     qPrintable(QString::number(start)));
        }
        // A length beyond the page selects to its end.
        fs.setSelStart(10);
        // Even the largest int as a length gives exactly the text from 10 to the end.
        fs.setSelLength(std::numeric_limits<int>::max());
        QCOMPARE(fs.SelText(), page.mid(10));
    }

    // The tag tooltip on a mouse move and the tag details look at the
    // selection only when it is short enough to be a tag: a long one is never
    // copied, let alone upper-cased.
    void longSelectionsAreNeverCopiedForTagHelp()
    {
        WindowFixture f;
        Seams seams;
        FreeSpace& fs = f.text();
        fs.setText(QStringLiteral("<HTML>") + manyLines(2000));
        fs.setSelStart(0);
        // Half of a page of about 2000 lines is far longer than any tag.
        fs.setSelLength(fs.textLength() / 2);
        // The old tooltip is set first, so that clearing it on the move can be seen.
        fs.setToolTip(QStringLiteral("old"));
        int copies = fs.costCounters().selectionCopies;
        moveMouseTo(fs, 30);
        QCOMPARE(fs.toolTip(), QString());
        seams.answer({toolkit::IDOK});
        f.trigger("mnuTag");
        QCOMPARE(seams.messages.size(), 1);
        // Neither the mouse move nor the tag details copied the long selection.
        QCOMPARE(fs.costCounters().selectionCopies, copies);

        // A selection that may be a tag is read: the counter sees it.
        fs.setSelStart(0);
        // Six characters are exactly the <HTML> the page starts with, so a tooltip is expected.
        fs.setSelLength(6);
        copies = fs.costCounters().selectionCopies;
        moveMouseTo(fs, 30);
        QVERIFY(!fs.toolTip().isEmpty());
        QCOMPARE(fs.costCounters().selectionCopies, copies + 1);
    }

    // The MouseMove signal still fires for every move. A move with no button, however, must not
    // reach the text edit's own handler, so the half-page selection survives.
    void mouseMovesWithoutAButtonStayOutOfTheTextEdit()
    {
        WindowFixture f;
        FreeSpace& fs = f.text();
        fs.setText(manyLines(200));
        fs.setSelStart(0);
        fs.setSelLength(fs.textLength() / 2);
        QSignalSpy moves(&fs, &FreeSpace::MouseMove);
        const int before = fs.costCounters().baseMouseMoves;

        moveMouseTo(fs, 30);
        moveMouseTo(fs, 60);
        QCOMPARE(moves.size(), 2);
        // The signal's first argument carries the buttons held, which here is none.
        QCOMPARE(moves.at(1).at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::NoButton));
        QCOMPARE(fs.costCounters().baseMouseMoves, before);
        QCOMPARE(fs.SelLength(), fs.textLength() / 2);

        // Dragging with the left button still selects, through the text edit.
        fs.setSelStart(0);
        QWidget* viewport = fs.viewport();
        const QPoint from = pointAt(fs, 0);
        const QPoint to = pointAt(fs, 40);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // The event is built by hand because it must report the left button as held while the move
        // itself names no button.
        QMouseEvent drag(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drag);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        // Only the drag reaches the text edit's handler, which is one move more than before.
        QCOMPARE(fs.costCounters().baseMouseMoves, before + 1);
        QCOMPARE(moves.size(), 3);
        QCOMPARE(fs.SelStart(), 0);
        // Dragging from position 0 to position 40 selects 40 characters.
        QCOMPARE(fs.SelLength(), 40);
    }
};

QTEST_MAIN(LargePagesTest)
#include "tst_large_pages.moc"
