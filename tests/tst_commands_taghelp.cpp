/*
 * Tests the tag help on the editing area. A mouse move sets the tooltip from the selected text
 * when it is exactly one of three known opening tags, ignoring letter case but not spaces, slashes
 * or line breaks. A Click does the same only while something is selected. The mnuTag action shows
 * a details message and rewrites an unmarked <HTML> into the marked form. seams.answer queues
 * replies for the message boxes the command raises, and seams.messages records their text, style
 * and title.
 */
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QTest>

using namespace mh;

namespace
{
// Expected tooltips for HTML, TITLE and HEAD selections, in that order.
const QString kHtmlTip = QStringLiteral("普通のHTMLドキュメントの先頭にくるタグです");
const QString kTitleTip =
    QStringLiteral("ブラウザで観覧したとき、</TITLE>までがタイトルバーに表示される文です");
const QString kHeadTip = QStringLiteral("</HEAD>の間に記入しても、表示されません。");
} // namespace

class TagHelpTest : public QObject
{
    Q_OBJECT
private slots:
    void mouseMoveExplainsTheSelectedTag_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("<HTML>") << "<HTML>" << kHtmlTip;
        QTest::newRow("<html>") << "<html>" << kHtmlTip;
        QTest::newRow("<Title>") << "<Title>" << kTitleTip;
        QTest::newRow("<head>") << "<head>" << kHeadTip;
        // Any selection other than exactly a known opening tag must leave the tooltip empty.
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("leading space") << " <HEAD>"
                                       << "";
        QTest::newRow("trailing space") << "<HEAD> "
                                        << "";
        QTest::newRow("no bracket") << "<HEAD"
                                    << "";
        QTest::newRow("</HEAD>") << "</HEAD>"
                                 << "";
        QTest::newRow("</TITLE>") << "</TITLE>"
                                  << "";
        QTest::newRow("<BODY>") << "<BODY>"
                                << "";
        QTest::newRow("across a line break") << "<HTML>\r\n"
                                             << "";
    }

    void mouseMoveExplainsTheSelectedTag()
    {
        QFETCH(QString, selection);
        QFETCH(QString, tooltip);
        WindowFixture f;
        // A tip left from before must not survive a selection without one.
        f.text().setToolTip(QStringLiteral("stale"));
        // Framing with x and y keeps the selection away from both page edges.
        setPageAndSelect(f.text(), QStringLiteral("x") + selection + QStringLiteral("y"), 1,
                         selection.size());
        // The pointer position passed here is unrelated to the selection; the tip comes from the
        // selected text alone.
        moveMouseTo(f.text(), 0);
        QCOMPARE(f.text().toolTip(), tooltip);
        QCOMPARE(f.text().SelText(), selection);
    }

    void movingAfterTheSelectionIsGoneClearsTheTip()
    {
        // The default page starts with the six characters <HTML>, as the tip check that follows
        // confirms.
        WindowFixture f;
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        moveMouseTo(f.text(), 20);
        QCOMPARE(f.text().toolTip(), kHtmlTip);
        // Once the start moves, the selection is no longer <HTML>, so the next move must clear the
        // tip.
        f.text().setSelStart(3);
        moveMouseTo(f.text(), 21);
        QCOMPARE(f.text().toolTip(), QString());
    }

    void longSelectionGetsNoTip()
    {
        WindowFixture f;
        // A long selection that begins with a known tag is still no tag.
        const QString page =
            QStringLiteral("<HTML>") + QStringLiteral("<P>line</P>\r\n").repeated(100000);
        f.text().setText(page);
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        moveMouseTo(f.text(), 2);
        QCOMPARE(f.text().toolTip(), kHtmlTip);
        f.text().setSelLength(int(page.size()));
        moveMouseTo(f.text(), 3);
        QCOMPARE(f.text().toolTip(), QString());
    }

    void clickExplainsOnlyWithASelection()
    {
        WindowFixture f;
        // Shift+click from the caret selects "<html>" and then fires Click.
        setPageAndSelect(f.text(), QStringLiteral("<html>\r\n<p>"), 0, 0);
        shiftClickAt(f.text(), 6);
        QCOMPARE(f.text().SelText(), QStringLiteral("<html>"));
        QCOMPARE(f.text().toolTip(), kHtmlTip);

        // A click that leaves no selection keeps the tip the mouse set.
        f.text().setToolTip(QStringLiteral("from the last move"));
        // Click with the selection still in place recomputes the tip and overwrites the text set
        // just before.
        emit f.text().Click();
        QVERIFY(f.text().SelLength() > 0);
        QCOMPARE(f.text().toolTip(), kHtmlTip);
        // Moving the start to 2 is expected to leave no selection, so the next Click must leave
        // the tip untouched.
        f.text().setSelStart(2);
        f.text().setToolTip(QStringLiteral("from the last move"));
        emit f.text().Click();
        QCOMPARE(f.text().toolTip(), QStringLiteral("from the last move"));
    }

    void tagDetailsExplainsTheSelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("message"); // "" when nothing is shown
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("replacement"); // "" when the page stays

        // Message for anything not recognised, two lines joined by CRLF.
        const QString unknown = QStringLiteral("認識されていないタグです。\r\n"
                                               "または、タグが選択されていません");
        const QString details = QStringLiteral("タグの詳細");
        // An unmarked <HTML>, in either case, gets a message titled Markhollow and is replaced by
        // the uppercase marked tag.
        QTest::newRow("<html>") << "<html>"
                                << QStringLiteral("このタグは、文章のはじめにくるタグです。")
                                << "Markhollow"
                                << "<HTML EDIT=MARKHOLLOW5>";
        QTest::newRow("<HTML>") << "<HTML>"
                                << QStringLiteral("このタグは、文章のはじめにくるタグです。")
                                << "Markhollow"
                                << "<HTML EDIT=MARKHOLLOW5>";
        // A tag already marked is recognised whatever its case, and the page is not rewritten.
        QTest::newRow("marked, any case")
            << "<html edit=Markhollow5>"
            << QStringLiteral("Markhollow5を使用して作成された文章のはじめにくるタグです。")
            << "Markhollow"
            << "";
        // HEAD, title and closing TITLE selections raise no message and change nothing.
        QTest::newRow("<HEAD>") << "<HEAD>"
                                << ""
                                << ""
                                << "";
        QTest::newRow("<title>") << "<title>"
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("</TITLE>") << "</TITLE>"
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("nothing selected")
            << "" << QStringLiteral("タグが指定されていません。") << details << "";
        QTest::newRow("</HEAD>") << "</HEAD>" << unknown << details << "";
        QTest::newRow("<BODY>") << "<BODY>" << unknown << details << "";
        QTest::newRow("plain word") << "word" << unknown << details << "";
        QTest::newRow("<HTML> with a space") << "<HTML> " << unknown << details << "";
        // 100 copies make a 600-character selection, longer than any known tag.
        QTest::newRow("longer than any tag")
            << QStringLiteral("<HTML>").repeated(100) << unknown << details << "";
    }

    void tagDetailsExplainsTheSelection()
    {
        QFETCH(QString, selection);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, replacement);
        WindowFixture f;
        Seams seams;
        const QString page = QStringLiteral("a") + selection + QStringLiteral("b");
        setPageAndSelect(f.text(), page, 1, selection.size());
        f.doc().setKas(QString());
        // Only rows that expect a message queue a reply, so the number of replies matches the
        // single message box each such row expects.
        if (!message.isEmpty())
            seams.answer({1});

        f.trigger("mnuTag");

        if (message.isEmpty()) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].text, message);
            QCOMPARE(seams.messages[0].style, 0);
            QCOMPARE(seams.messages[0].title, title);
        }
        if (replacement.isEmpty()) {
            QCOMPARE(f.text().Text(), page);
            QCOMPARE(f.text().SelText(), selection);
            // When the page stays, Kas stays empty too, so nothing is marked as changed.
            QCOMPARE(f.doc().Kas(), QString());
        } else {
            QCOMPARE(f.text().Text(), QStringLiteral("a") + replacement + QStringLiteral("b"));
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        }
    }

    void markedTagIsRecognisedOnTheNextRun()
    {
        WindowFixture f;
        Seams seams;
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        // One reply for each of the two runs below.
        seams.answer({1, 1});
        f.trigger("mnuTag");
        // 25 characters: the 23-character marked tag followed by CRLF.
        QCOMPARE(f.text().Text().left(25), QStringLiteral("<HTML EDIT=MARKHOLLOW5>\r\n"));
        f.text().setSelStart(0);
        // Selects exactly the 23-character marked tag written by the first run.
        f.text().setSelLength(23);
        f.trigger("mnuTag");
        QCOMPARE(seams.messages.size(), 2);
        QCOMPARE(seams.messages[1].text,
                 QStringLiteral("Markhollow5を使用して作成された文章のはじめにくるタグです。"));
        // The second run recognises the marked tag and leaves the page as it was.
        QCOMPARE(f.text().Text().left(25), QStringLiteral("<HTML EDIT=MARKHOLLOW5>\r\n"));
    }
};

QTEST_MAIN(TagHelpTest)
#include "tst_commands_taghelp.moc"
