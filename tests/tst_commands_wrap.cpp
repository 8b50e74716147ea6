#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace mh;

namespace
{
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
    void wrapsTheSelection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("wrapped"); // "" when the page stays as it was
        QTest::addColumn<bool>("focusToEditingArea");

        QTest::newRow("bold, empty") << "bldCmd"
                                     << "" << kNoQuestion << "<B></B>" << true;
        QTest::newRow("bold, plain") << "bldCmd"
                                     << "word" << kNoQuestion << "<B>word</B>" << true;
        QTest::newRow("bold, only > , OK") << "bldCmd"
                                           << "a > b" << 1 << "<B>a > b</B>" << true;
        QTest::newRow("bold, tagged, Cancel") << "bldCmd"
                                              << "<P>x</P>" << 2 << "" << false;
        QTest::newRow("italic, plain") << "itlCmd"
                                       << "word" << kNoQuestion << "<I>word</I>" << true;
        QTest::newRow("italic, tagged, OK") << "itlCmd"
                                            << "<P>" << 1 << "<I><P></I>" << true;
        QTest::newRow("italic, tagged, Cancel") << "itlCmd"
                                                << "<P>x</P>" << 2 << "" << true;
        QTest::newRow("italic, lines")
            << "itlCmd"
            << "one\r\ntwo" << kNoQuestion << "<I>one\r\ntwo</I>" << true;
        QTest::newRow("underline, tagged, OK") << "undCmd"
                                               << "<P>x</P>" << 1 << "<U><P>x</P></U>" << true;
        QTest::newRow("underline, tagged, Cancel") << "undCmd"
                                                   << "<P>x</P>" << 2 << "" << false;
        QTest::newRow("underline, lines with a tag, OK")
            << "undCmd"
            << "a\r\n<BR>\r\nb" << 1 << "<U>a\r\n<BR>\r\nb</U>" << true;
        QTest::newRow("strike, empty") << "strCmd"
                                       << "" << kNoQuestion << "<S></S>" << true;
        QTest::newRow("strike, only <, OK") << "strCmd"
                                            << "a<b" << 1 << "<S>a<b</S>" << true;
        QTest::newRow("strike, only <, Cancel") << "strCmd"
                                                << "a<b" << 2 << "" << false;
        QTest::newRow("left, empty") << "LeftDiv"
                                     << "" << kNoQuestion << "<DIV ALIGN=LEFT></DIV>" << true;
        QTest::newRow("left, tagged")
            << "LeftDiv"
            << "<P>x</P>" << kNoQuestion << "<DIV ALIGN=LEFT><P>x</P></DIV>" << true;
        QTest::newRow("centre, tagged")
            << "CenterDiv"
            << "<B>t</B>" << kNoQuestion << "<CENTER><B>t</B></CENTER>" << true;
        QTest::newRow("centre, empty") << "CenterDiv"
                                       << "" << kNoQuestion << "<CENTER></CENTER>" << true;
        QTest::newRow("right, plain")
            << "RightDiv"
            << "word" << kNoQuestion << "<DIV ALIGN=Right>word</DIV>" << true;
        QTest::newRow("right, lines")
            << "RightDiv"
            << "a\r\nb" << kNoQuestion << "<DIV ALIGN=Right>a\r\nb</DIV>" << true;
    }

    void wrapsTheSelection()
    {
        QFETCH(QString, button);
        QFETCH(QString, selection);
        QFETCH(int, answer);
        QFETCH(QString, wrapped);
        QFETCH(bool, focusToEditingArea);

        WindowFixture f;
        Seams seams;
        const QString before = QStringLiteral("x\r\n");
        const QString after = QStringLiteral("\r\ny");
        const QString page = before + selection + after;
        setPageAndSelect(f.text(), page, before.size(), selection.size());
        QCOMPARE(f.text().SelText(), selection);
        f.doc().setKas(QString());
        if (answer != kNoQuestion)
            seams.answer({answer});

        f.click(button.toLatin1().constData());

        if (answer == kNoQuestion) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].text, kWarning);
            QCOMPARE(seams.messages[0].style, 33);
            QCOMPARE(seams.messages[0].title, QStringLiteral("Markhollow"));
        }
        if (wrapped.isEmpty()) {
            QCOMPARE(f.text().Text(), page);
            QCOMPARE(f.text().SelStart(), int(before.size()));
            QCOMPARE(f.text().SelText(), selection);
            QCOMPARE(f.doc().Kas(), QString());
        } else {
            QCOMPARE(f.text().Text(), before + wrapped + after);
            QCOMPARE(f.text().SelStart(), int(before.size() + wrapped.size()));
            QCOMPARE(f.text().SelLength(), 0);
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        }
        QWidget* expected =
            focusToEditingArea ? static_cast<QWidget*>(&f.text()) : f.window().toolButton(button);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    void boldGivesTheFocusBackOnlyAfterTheWarning()
    {
        WindowFixture f;
        Seams seams;
        setPageAndSelect(f.text(), QStringLiteral("<P>"), 0, 3);
        QWidget* focusWhileAsked = nullptr;
        mh::toolkit::setMessageBoxResponder(
            [&focusWhileAsked](const QString&, int, const QString&) {
                focusWhileAsked = QApplication::focusWidget();
                return 1;
            });
        f.click("bldCmd");
        QCOMPARE(focusWhileAsked, f.window().toolButton(QStringLiteral("bldCmd")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&f.text()));
        QCOMPARE(f.text().Text(), QStringLiteral("<B><P></B>"));
    }
};

QTEST_MAIN(WrapCommandsTest)
#include "tst_commands_wrap.moc"
