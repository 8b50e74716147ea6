/*
 * Checks the menu items and tool buttons that write a fixed HTML fragment around the current
 * selection in the editing area, with no dialog. A table gives, for each menu item, the text
 * placed before and after the selection. The data function crosses that table with four kinds of
 * selection and adds a few cases written out in full. Each test builds a fresh Seams and
 * WindowFixture, selects text between brackets, fires a command and compares the whole text, the
 * caret and Kas. Other tests check that insertion ignores where the focus is and that successive
 * insertions chain at the caret.
 */
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace
{

// Each direct insertion: its menu item, the text that goes before the
// selection and the text that goes after it.
struct Row {
    // Object name of the menu action, handed to WindowFixture::trigger.
    const char* menuItem;
    // A null before, as for mnuHR, concatenates as empty, so "abc" gives "abc<HR>".
    QString before;
    // A null after, as for mnuScript, puts the whole fragment before the selection: "abc" gives
    // "<SCRIPT>\r\n</SCRIPT>abc".
    QString after;
};

const QList<Row>& rows()
{
    // Function-local static, built once on first call and shared by every data row after that.
    static const QList<Row> table = {
        {"mnuHR", QString(), QStringLiteral("<HR>")},
        {"mnuComments", QStringLiteral("<!-- "), QStringLiteral("-->")},
        {"mnuScript", QStringLiteral("<SCRIPT>\r\n</SCRIPT>"), QString()},
        {"mnuMarquee", QStringLiteral("<MARQUEE>"), QStringLiteral("</MARQUEE>")},
        {"mnuTextBox", QStringLiteral("<INPUT TYPE='TEXT' VALUE='"), QStringLiteral("'>")},
        {"mnuRadio", QStringLiteral("<INPUT NAME='RADIOn' TYPE='radio' VALUE='"),
         QStringLiteral("'>")},
        {"mnuCheckBox", QStringLiteral("<INPUT NAME='CHECKn' TYPE='checkbox' VALUE='"),
         QStringLiteral("'>")},
        {"mnuTextArea", QStringLiteral("<INPUT TYPE='TEXTAREA' VALUE='"), QStringLiteral("'>")},
        {"mnuFileSelect", QStringLiteral("<INPUT TYPE='file' VALUE='"), QStringLiteral("'>")},
        {"mnuSubmit", QStringLiteral("<INPUT TYPE='Submit' VALUE='"), QStringLiteral("'>")},
        {"mnuReset", QStringLiteral("<INPUT TYPE='Reset' VALUE='"), QStringLiteral("'>")},
        {"mnuNormButton", QStringLiteral("<INPUT TYPE='Button' VALUE='"), QStringLiteral("'>")},
        {"mnuImgButton", QStringLiteral("<INPUT TYPE='Image' VALUE='"), QStringLiteral("'>")},
    };
    return table;
}

} // namespace

class DirectInsertionTest : public QObject
{
    Q_OBJECT
private slots:
    void menuItemWritesAroundSelection_data()
    {
        QTest::addColumn<QByteArray>("menuItem");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        // The null QString covers inserting with nothing selected; the multi-line case checks that
        // CR LF and markup inside the selection pass through unchanged.
        const QList<QPair<const char*, QString>> selections = {
            {"nothing selected", QString()},
            {"word", QStringLiteral("abc")},
            {"single quote", QStringLiteral("it's")},
            {"several lines", QStringLiteral("one\r\n<b>two</b>\r\nthree")},
        };
        for (const Row& row : rows()) {
            for (const auto& [kind, selection] : selections) {
                // Row names join menu item and kind, e.g. "mnuHR, word", so the 13 rows times 4
                // selections give 52 distinct rows. The expected text is plain concatenation, so a
                // quote in the selection is never escaped here.
                QTest::addRow("%s, %s", row.menuItem, kind)
                    << QByteArray(row.menuItem) << selection << row.before + selection + row.after;
            }
        }
        // The examples as written out in full.
        QTest::newRow("comment, empty")
            << QByteArray("mnuComments") << QString() << QStringLiteral("<!-- -->");
        QTest::newRow("comment, abc")
            << QByteArray("mnuComments") << QStringLiteral("abc") << QStringLiteral("<!-- abc-->");
        QTest::newRow("rule, abc")
            << QByteArray("mnuHR") << QStringLiteral("abc") << QStringLiteral("abc<HR>");
        QTest::newRow("script, abc") << QByteArray("mnuScript") << QStringLiteral("abc")
                                     << QStringLiteral("<SCRIPT>\r\n</SCRIPT>abc");
        QTest::newRow("submit, OK") << QByteArray("mnuSubmit") << QStringLiteral("OK")
                                    << QStringLiteral("<INPUT TYPE='Submit' VALUE='OK'>");
        QTest::newRow("check box, OK")
            << QByteArray("mnuCheckBox") << QStringLiteral("OK")
            << QStringLiteral("<INPUT NAME='CHECKn' TYPE='checkbox' VALUE='OK'>");
        QTest::newRow("text field, quote") << QByteArray("mnuTextBox") << QStringLiteral("it's")
                                           << QStringLiteral("<INPUT TYPE='TEXT' VALUE='it's'>");
    }

    void menuItemWritesAroundSelection()
    {
        QFETCH(QByteArray, menuItem);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        // The assertions below rely on the page being "[" plus the selection plus "]", with the
        // selection highlighted, so the whole text can be compared exactly.
        f.selectBetweenBrackets(selection);

        f.trigger(menuItem.constData());

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        // The caret must land just after the fragment: 1 for the opening bracket plus the fragment
        // length, e.g. "abc<HR>" gives 8.
        QCOMPARE(f.text().SelStart(), 1 + expected.size());
        QCOMPARE(f.text().SelLength(), 0);
        // "*" in Kas is expected after every insertion, including one around an empty selection.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // A direct insertion must neither show a message nor open a modal form.
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(seams.modalForms.isEmpty());
    }

    // A tool button gives the text of its menu item.
    void toolButtonGivesTheSameText_data()
    {
        // Tool button names differ from the menu item names. Each is paired with the menu row of
        // the same fragment, e.g. "TexBox" with mnuTextBox.
        QTest::addColumn<QByteArray>("toolButton");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TexBox") << QByteArray("TexBox")
                                << QStringLiteral("<INPUT TYPE='TEXT' VALUE='OK'>");
        QTest::newRow("radio") << QByteArray("radio")
                               << QStringLiteral("<INPUT NAME='RADIOn' TYPE='radio' VALUE='OK'>");
        QTest::newRow("check") << QByteArray("check")
                               << QStringLiteral(
                                      "<INPUT NAME='CHECKn' TYPE='checkbox' VALUE='OK'>");
        QTest::newRow("submit") << QByteArray("submit")
                                << QStringLiteral("<INPUT TYPE='Submit' VALUE='OK'>");
        QTest::newRow("reset") << QByteArray("reset")
                               << QStringLiteral("<INPUT TYPE='Reset' VALUE='OK'>");
        QTest::newRow("Button") << QByteArray("Button")
                                << QStringLiteral("<INPUT TYPE='Button' VALUE='OK'>");
    }

    void toolButtonGivesTheSameText()
    {
        QFETCH(QByteArray, toolButton);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(QStringLiteral("OK"));

        f.click(toolButton.constData());

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
    }

    // A menu item writes into the page though the focus is elsewhere.
    void menuItemWritesWhileTheFocusIsElsewhere()
    {
        Seams seams;
        WindowFixture f;
        // Any widget other than the editing area would do; newCmd is a tool button of the main
        // window.
        QToolButton* elsewhere = f.window().toolButton(QStringLiteral("newCmd"));
        elsewhere->setFocus();
        // Guards the premise: if the focus were not really elsewhere, the test would prove
        // nothing.
        QCOMPARE(QApplication::focusWidget(), elsewhere);

        f.trigger("mnuTextBox");

        // Nothing was selected, so the fragment with an empty VALUE goes at the caret, ahead of
        // the default page that begins with "<HTML>".
        QVERIFY(f.text().Text().startsWith(QStringLiteral("<INPUT TYPE='TEXT' VALUE=''><HTML>")));
    }

    // Each insertion leaves the caret after its fragment, so the next one
    // follows it; the names are fixed, not counted.
    void insertionsFollowEachOther()
    {
        Seams seams;
        WindowFixture f;
        // Menu, tool button and menu in turn, so both routes are shown to leave the caret where
        // the next insertion expects it.
        f.trigger("mnuRadio");
        f.click("radio");
        f.trigger("mnuHR");

        const QString radio = QStringLiteral("<INPUT NAME='RADIOn' TYPE='radio' VALUE=''>");
        // Both radio fragments carry the same RADIOn name.
        QVERIFY(f.text().Text().startsWith(radio + radio + QStringLiteral("<HR><HTML>\r\n")));
        // Caret after both radio tags plus the 4 characters of "<HR>".
        QCOMPARE(f.text().SelStart(), 2 * radio.size() + 4);
    }
};

QTEST_MAIN(DirectInsertionTest)
#include "tst_insert_direct.moc"
