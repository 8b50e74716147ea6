/*
 * Data-driven checks of the wrap buttons. Each row clicks one button while a known selection sits
 * in the middle of a page. Where a warning is expected, the row scripts the answer through Seams.
 * Afterwards the test compares the page text, the caret, the selection and the document's Kas
 * value. Selections holding a < or > expect exactly one warning box. An answer of 2 must leave the
 * page, the selection and Kas as they were. Every other case replaces the selection with the
 * wrapped text, leaves the caret just past it and sets Kas to "*". The rows expect the alignment
 * buttons to wrap tagged text without asking.
 */
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QTest>

using namespace mh;

namespace
{
// Expected text of the one warning box. It is compared whole, so its CRLF line breaks must match
// the text the command shows exactly.
const QString kWarning =
    QStringLiteral("指定された文字列には、別のタグが含まれている可能性があります。\r\n"
                   "これを無視すると、ブラウザで正常に動作しないかもしれません\r\n"
                   "作業を続行しますか？");

// No warning is asked for this row.
constexpr int kNoQuestion = 0;
} // namespace

class WrapCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the button's object name, the text to select, the scripted answer and the
    // expected replacement. The row names call answer 1 OK and answer 2 Cancel. Cancel rows expect
    // an empty string.
    void wrapsTheSelection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("wrapped"); // "" when the page stays as it was

        QTest::newRow("bold, empty") << "bldCmd"
                                     << "" << kNoQuestion << "<B></B>";
        QTest::newRow("bold, plain") << "bldCmd"
                                     << "word" << kNoQuestion << "<B>word</B>";
        // A lone > with no matching < still brings up the warning.
        QTest::newRow("bold, only > , OK") << "bldCmd"
                                           << "a > b" << 1 << "<B>a > b</B>";
        QTest::newRow("bold, tagged, OK") << "bldCmd"
                                          << "<P>" << 1 << "<B><P></B>";
        QTest::newRow("bold, tagged, Cancel") << "bldCmd"
                                              << "<P>x</P>" << 2 << "";
        QTest::newRow("italic, plain") << "itlCmd"
                                       << "word" << kNoQuestion << "<I>word</I>";
        QTest::newRow("italic, tagged, OK") << "itlCmd"
                                            << "<P>" << 1 << "<I><P></I>";
        QTest::newRow("italic, tagged, Cancel") << "itlCmd"
                                                << "<P>x</P>" << 2 << "";
        // CRLF inside a plain selection is kept between the tags and brings up no warning.
        QTest::newRow("italic, lines") << "itlCmd"
                                       << "one\r\ntwo" << kNoQuestion << "<I>one\r\ntwo</I>";
        QTest::newRow("underline, tagged, OK") << "undCmd"
                                               << "<P>x</P>" << 1 << "<U><P>x</P></U>";
        QTest::newRow("underline, tagged, Cancel") << "undCmd"
                                                   << "<P>x</P>" << 2 << "";
        QTest::newRow("underline, lines with a tag, OK")
            << "undCmd"
            << "a\r\n<BR>\r\nb" << 1 << "<U>a\r\n<BR>\r\nb</U>";
        QTest::newRow("strike, empty") << "strCmd"
                                       << "" << kNoQuestion << "<S></S>";
        // A lone < also counts, and its Cancel row below must leave the page untouched.
        QTest::newRow("strike, only <, OK") << "strCmd"
                                            << "a<b" << 1 << "<S>a<b</S>";
        QTest::newRow("strike, only <, Cancel") << "strCmd"
                                                << "a<b" << 2 << "";
        // With an empty selection, the alignment tags are still inserted as an empty pair.
        QTest::newRow("left, empty") << "LeftDiv"
                                     << "" << kNoQuestion << "<DIV ALIGN=LEFT></DIV>";
        QTest::newRow("left, tagged")
            << "LeftDiv"
            << "<P>x</P>" << kNoQuestion << "<DIV ALIGN=LEFT><P>x</P></DIV>";
        QTest::newRow("centre, tagged") << "CenterDiv"
                                        << "<B>t</B>" << kNoQuestion << "<CENTER><B>t</B></CENTER>";
        QTest::newRow("centre, empty") << "CenterDiv"
                                       << "" << kNoQuestion << "<CENTER></CENTER>";
        // The right-alignment tag is written as "Right", unlike the LEFT form of the left one, and
        // the comparison is exact.
        QTest::newRow("right, plain") << "RightDiv"
                                      << "word" << kNoQuestion << "<DIV ALIGN=Right>word</DIV>";
        QTest::newRow("right, lines") << "RightDiv"
                                      << "a\r\nb" << kNoQuestion << "<DIV ALIGN=Right>a\r\nb</DIV>";
    }

    // The page is before + selection + after, so the selection never touches either end of the
    // page. For "word" the page is x CRLF word CRLF y, and the selection starts at 3.
    void wrapsTheSelection()
    {
        QFETCH(QString, button);
        QFETCH(QString, selection);
        QFETCH(int, answer);
        QFETCH(QString, wrapped);

        WindowFixture f;
        Seams seams;
        const QString before = QStringLiteral("x\r\n");
        const QString after = QStringLiteral("\r\ny");
        const QString page = before + selection + after;
        // This selects exactly the row's text after the 3-character prefix. The comparison that
        // follows checks the fixture itself before the command runs.
        setPageAndSelect(f.text(), page, before.size(), selection.size());
        QCOMPARE(f.text().SelText(), selection);
        // Kas is cleared first, so a later "*" can only have come from the command.
        f.doc().setKas(QString());
        // Only rows that expect a question script an answer. For the other rows any box would fail
        // the check that messages stay empty.
        if (answer != kNoQuestion)
            seams.answer({answer});

        // The button is found by its object name as a C string. Every name in the rows is plain
        // ASCII.
        f.click(button.toLatin1().constData());

        if (answer == kNoQuestion) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].text, kWarning);
            QCOMPARE(seams.messages[0].style, 33);
            QCOMPARE(seams.messages[0].title, QStringLiteral("Markhollow"));
        }
        // A cancelled wrap must restore the selection as well as the text: the same start and the
        // same selected text.
        if (wrapped.isEmpty()) {
            QCOMPARE(f.text().Text(), page);
            QCOMPARE(f.text().SelStart(), int(before.size()));
            QCOMPARE(f.text().SelText(), selection);
            QCOMPARE(f.doc().Kas(), QString());
        } else {
            QCOMPARE(f.text().Text(), before + wrapped + after);
            // The caret lands just past the inserted text with nothing selected. For "bold, plain"
            // that is 3 + 11 = 14.
            QCOMPARE(f.text().SelStart(), int(before.size() + wrapped.size()));
            QCOMPARE(f.text().SelLength(), 0);
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        }
    }
};

QTEST_MAIN(WrapCommandsTest)
#include "tst_commands_wrap.moc"
