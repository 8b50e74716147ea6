/*
 * Checks the two frame commands. The inline-frame tool button opens a modal dialog; its two
 * fields, with single quotes written as &#39;, become an IFRAME tag that replaces the selection.
 * The frameset command first asks for confirmation because it discards the page, and a queued
 * answer from Seams drives that question. The dialogs are worked inside a Seams::onModal callback
 * that checks their defaults, sets fields and clicks OK. Tests then compare the whole page, the
 * caret, Kas, the recorded messages and modal forms, and that the document's Tag and caption
 * survive the replacement.
 */
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Exact text every recorded confirmation must carry.
const QString kConfirmation =
    QStringLiteral("フレームを利用すると、現在の文章は削除されます。\r\n実行しますか？");

// Tail shared by every expected frameset page; it closes the FRAMESET and HTML tags that the head
// strings open.
const QString kNoFrames =
    QStringLiteral("<NOFRAMES><BODY>フレームに対応したブラウザでご覧ください。</BODY>"
                   "</NOFRAMES></FRAMESET></HTML>");

// Clicks a named push button of the dialog with the left mouse button, so the dialog reacts as it
// would to a user.
void clickButton(QDialog* d, const char* name)
{
    QTest::mouseClick(control<QPushButton>(d, name), Qt::LeftButton);
}

} // namespace

class FramesTest : public QObject
{
    Q_OBJECT
private slots:
    void inlineFrameReplacesSelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("defaults, nothing selected")
            << QString() << QString() << QString()
            << QStringLiteral("<IFRAME SRC='http://' NAME='IFRAME1'>");
        // The selection is replaced, not wrapped: "abc" disappears.
        QTest::newRow("selection is replaced")
            << QStringLiteral("abc") << QString() << QString()
            << QStringLiteral("<IFRAME SRC='http://' NAME='IFRAME1'>");
        QTest::newRow("several lines replaced, typed fields")
            << QStringLiteral("one\r\ntwo") << QStringLiteral("side.htm")
            << QStringLiteral("my frame")
            << QStringLiteral("<IFRAME SRC='side.htm' NAME='my frame'>");
        // Empty but non-null strings clear the fields and give empty attributes.
        QTest::newRow("empty fields") << QString() << QStringLiteral("") << QStringLiteral("")
                                      << QStringLiteral("<IFRAME SRC='' NAME=''>");
        // Only the single quote becomes &#39;; double quotes and angle brackets pass through
        // unchanged.
        QTest::newRow("single quotes escaped")
            << QString() << QStringLiteral("it's.htm?a=\"<b>\"") << QStringLiteral("'f'")
            << QStringLiteral("<IFRAME SRC='it&#39;s.htm?a=\"<b>\"' NAME='&#39;f&#39;'>");
    }

    void inlineFrameReplacesSelection()
    {
        QFETCH(QString, selection);
        QFETCH(QString, src);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);
        // Registered before the click, so it is in place when the dialog opens; its checks run
        // before OK is pressed.
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("挿入型フレームの追加"));
            QCOMPARE(control<QLineEdit>(d, "FSrc")->text(), QStringLiteral("http://"));
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QStringLiteral("IFRAME1"));
            // isNull tells "keep the default" apart from "set to empty".
            if (!src.isNull())
                control<QLineEdit>(d, "FSrc")->setText(src);
            if (!name.isNull())
                control<QLineEdit>(d, "Text1")->setText(name);
            clickButton(d, "Command1");
        });

        f.click("iframe");

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        // For the default tag of 37 characters the caret must be at 38, after the opening bracket
        // and the tag.
        QCOMPARE(f.text().SelStart(), 1 + expected.size());
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // No at the confirmation shows no dialog and keeps the page; it is asked
    // every time, also when the page is empty.
    void noKeepsThePage_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<QString>("page");
        // The menu item and the tool button must behave the same. A null page keeps the fixture's
        // page, while "" empties it to show the question is asked even then.
        QTest::newRow("menu, default page") << QByteArray("mnuFrame") << QString();
        QTest::newRow("button, default page") << QByteArray("fram") << QString();
        QTest::newRow("menu, empty page") << QByteArray("mnuFrame") << QStringLiteral("");
    }

    void noKeepsThePage()
    {
        QFETCH(QByteArray, opener);
        QFETCH(QString, page);
        Seams seams;
        WindowFixture f;
        if (!page.isNull())
            f.text().setText(page);
        // Kas is cleared first so the last check proves nothing marked the page as changed.
        f.doc().setKas(QString());
        const QString before = f.text().Text();
        // One queued answer for each opening, as the loop opens twice.
        seams.answer({7, 7});

        // Opening twice shows the answer is not remembered between openings.
        for (int time = 0; time < 2; ++time) {
            // Names starting with "mnu" are menu actions; the others are tool buttons.
            if (opener.startsWith("mnu"))
                f.trigger(opener.constData());
            else
                f.click(opener.constData());
        }

        // Exactly two messages, so each opening asked once and no other message appeared.
        QCOMPARE(seams.messages.size(), 2);
        for (const Seams::Message& m : seams.messages) {
            QCOMPARE(m.text, kConfirmation);
            QCOMPARE(m.style, 36);
            QCOMPARE(m.title, QStringLiteral("Markhollow"));
        }
        // After the refusal no dialog may be opened.
        QVERIFY(seams.modalForms.isEmpty());
        QCOMPARE(f.text().Text(), before);
        QCOMPARE(f.doc().Kas(), QString());
    }

    void framesetReplacesThePage_data()
    {
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        // The two heads differ only in the COLS or ROWS attribute, which carries the layout.
        const QString cols = QStringLiteral(
            "<HTML><HEAD><TITLE></TITLE></HEAD><FRAMESET SCROLLING=AUTO COLS='*,*'>\r\n");
        const QString rows = QStringLiteral(
            "<HTML><HEAD><TITLE></TITLE></HEAD><FRAMESET SCROLLING=AUTO ROWS='*,*'>\r\n");
        // Option1 gives COLS. In every layout the first frame gets SCROLLING=AUTO and the second
        // gets none.
        QTest::newRow("side by side")
            << QStringList{"Option1"} << QStringLiteral("a.htm") << QStringLiteral("b.htm")
            << cols + QStringLiteral("<FRAME SCROLLING=AUTO SRC='a.htm'>\r\n") +
                   QStringLiteral("<FRAME SRC='b.htm'>\r\n") + kNoFrames;
        QTest::newRow("one above the other")
            << QStringList{"Option2"} << QStringLiteral("top.htm") << QStringLiteral("main.htm")
            << rows + QStringLiteral("<FRAME SCROLLING=AUTO SRC='top.htm'>\r\n") +
                   QStringLiteral("<FRAME SRC='main.htm'>\r\n") + kNoFrames;
        // With neither button pressed COLS is written, so side by side is the default layout.
        QTest::newRow("neither pressed, defaults")
            << QStringList() << QString() << QString()
            << cols + QStringLiteral("<FRAME SCROLLING=AUTO SRC='http://'>\r\n") +
                   QStringLiteral("<FRAME SRC='http://'>\r\n") + kNoFrames;
        // Pressing both leaves the last one in force, so ROWS is written.
        QTest::newRow("side by side, then above")
            << QStringList{"Option1", "Option2"} << QStringLiteral("a.htm")
            << QStringLiteral("b.htm")
            << rows + QStringLiteral("<FRAME SCROLLING=AUTO SRC='a.htm'>\r\n") +
                   QStringLiteral("<FRAME SRC='b.htm'>\r\n") + kNoFrames;
        QTest::newRow("single quotes escaped")
            << QStringList{"Option1"} << QStringLiteral("it's a.htm") << QStringLiteral("\"b'\"")
            << cols + QStringLiteral("<FRAME SCROLLING=AUTO SRC='it&#39;s a.htm'>\r\n") +
                   QStringLiteral("<FRAME SRC='\"b&#39;\"'>\r\n") + kNoFrames;
        QTest::newRow("empty sources")
            << QStringList{"Option1"} << QStringLiteral("") << QStringLiteral("")
            << cols + QStringLiteral("<FRAME SCROLLING=AUTO SRC=''>\r\n") +
                   QStringLiteral("<FRAME SRC=''>\r\n") + kNoFrames;
    }

    void framesetReplacesThePage()
    {
        QFETCH(QStringList, pressed);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        // Tag and caption are set to a path so the test can show that replacing the page keeps
        // them.
        const QString path = QStringLiteral("/home/user/page.htm");
        f.doc().setTag(path);
        f.doc().setCaption(path);
        f.doc().setKas(QString());
        // One answer queued for the confirmation asked before the dialog opens.
        seams.answer({6});
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("分裂フレームの追加"));
            auto* sideBySide = control<QPushButton>(d, "Option1");
            auto* above = control<QPushButton>(d, "Option2");
            // Neither layout button starts checked.
            QVERIFY(!sideBySide->isChecked());
            QVERIFY(!above->isChecked());
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QStringLiteral("http://"));
            QCOMPARE(control<QLineEdit>(d, "Text2")->text(), QStringLiteral("http://"));
            for (const QString& option : pressed)
                clickButton(d, option.toLatin1().constData());
            // The pressed one stays down, the other comes up.
            if (!pressed.isEmpty()) {
                QVERIFY(
                    control<QPushButton>(d, pressed.last().toLatin1().constData())->isChecked());
                // Sum of two bools: exactly one button may be checked after any clicks.
                QCOMPARE(sideBySide->isChecked() + above->isChecked(), 1);
            }
            if (!first.isNull())
                control<QLineEdit>(d, "Text1")->setText(first);
            if (!second.isNull())
                control<QLineEdit>(d, "Text2")->setText(second);
            clickButton(d, "Command1");
        });

        f.trigger("mnuFrame");

        // The frameset dialog must have been shown modally exactly once.
        QCOMPARE(seams.modalForms, QList<QString>({QStringLiteral("NormFrame")}));
        // The whole page is replaced, with no brackets or old text left.
        QCOMPARE(f.text().Text(), expected);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.doc().caption(), path);
    }
};

QTEST_MAIN(FramesTest)
#include "tst_insert_frames.moc"
