// Tag pairs and closing tags in the real editing area: what is marked,
// where Ctrl+M goes, what a typed "</" becomes, and the item that turns the
// completion off.
#include "support/window_fixture.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace mh;

namespace
{
using Marks = QList<std::pair<int, int>>;

// The page with the caret at its '|', taken out.
void putPage(WindowFixture& f, QString page)
{
    // The '|' index equals the caret position in the page once '|' is gone, since only text after
    // it shifts.
    const int caret = int(page.indexOf(u'|'));
    page.remove(u'|');
    f.text().setText(page);
    f.text().setSelStart(caret);
}
} // namespace

class TagAssistTest : public QObject
{
    Q_OBJECT
private slots:
    void pairsMarkedAndJoined_data()
    {
        QTest::addColumn<QString>("page");
        // Marks are (start, length) pairs, the caret's own tag first; positions here count each CR
        // LF as one.
        QTest::addColumn<Marks>("marks");
        QTest::addColumn<int>("jumpTo"); // -1: no partner, the status bar says so
        // '<DIV>' is 0-4, '<div>' 5-9, 'a' 10, '</div>' 11-16, so the outer end tag starts at 17.
        QTest::newRow("start tag") << "<D|IV><div>a</div></DIV>" << Marks{{0, 5}, {17, 6}} << 17;
        QTest::newRow("end tag") << "<B>x</|B>" << Marks{{4, 4}, {0, 3}} << 0;
        // The caret at 3, just past the '>', still marks the <I> tag, though findTagPartner alone
        // reports no tag there.
        QTest::newRow("just after the tag") << "<I>|x</I>" << Marks{{0, 3}, {4, 4}} << 4;
        // '<UL', the break and ' CLASS=a>' make 13; the break, '<LI>', 'x' and the break bring the
        // end tag to 20, each break counted once.
        QTest::newRow("over lines")
            << "<UL\r\n CLASS=a|>\r\n<LI>x\r\n</UL>" << Marks{{0, 13}, {20, 5}} << 20;
        QTest::newRow("void") << "<P>a<B|R>b</P>" << Marks{} << -1;
        QTest::newRow("unclosed P") << "<P|>a<DIV>b</DIV>" << Marks{} << -1;
        QTest::newRow("in a comment") << "<!-- <B|> --></B>" << Marks{} << -1;
    }
    void pairsMarkedAndJoined()
    {
        QFETCH(QString, page);
        QFETCH(Marks, marks);
        QFETCH(int, jumpTo);
        WindowFixture f;
        putPage(f, page);
        // The marks are polled with QTRY_COMPARE, so they may come after setSelStart returns.
        QTRY_COMPARE(f.text().tagPairMarks(), marks);
        f.trigger("mnuPartnerTag");
        if (jumpTo < 0) {
            QCOMPARE(f.doc().statusText(), QStringLiteral("対応するタグが見つかりません"));
            return;
        }
        // A found partner moves the caret to its start and clears the status text; with no partner
        // only the message is checked.
        QCOMPARE(f.doc().caret(), Document::Position(jumpTo));
        QCOMPARE(f.doc().statusText(), QString());
        // And back: the caret is now in the partner.
        f.trigger("mnuPartnerTag");
        // Jumping from the partner must land on the start of the caret's first tag, marks[0].
        QCOMPARE(f.doc().caret(), Document::Position(marks[0].first));
    }

    // Far partners are found up to the window around the caret, and said
    // not to be found beyond it, whatever the size of the page.
    void partnersFarAway()
    {
        WindowFixture f;
        const QString filler = QStringLiteral("<P>text of a paragraph</P>\r\n");
        // filler is 28 units, so near repeats it 3657 times, about 100 KiB between the tags, and
        // the caret must still reach the </DIV>.
        const QString near = filler.repeated(100 * 1024 / filler.size());
        f.text().setText(QStringLiteral("<DIV>\r\n") + near + QStringLiteral("</DIV>"));
        f.text().setSelStart(1);
        f.trigger("mnuPartnerTag");
        QCOMPARE(f.restOfCaretLine(), QStringLiteral("</DIV>"));

        // far is one and a half times kTagWindow long, so the </DIV> lies beyond the window: the
        // caret stays at 1 and the status bar reports no partner.
        const QString far = filler.repeated(3 * FreeSpace::kTagWindow / filler.size() / 2);
        f.text().setText(QStringLiteral("<DIV>\r\n") + far + QStringLiteral("</DIV>"));
        f.text().setSelStart(1);
        f.trigger("mnuPartnerTag");
        QCOMPARE(f.doc().caret(), Document::Position(1));
        QCOMPARE(f.doc().statusText(), QStringLiteral("対応するタグが見つかりません"));
    }

    // Typed after the page, "</" and what follows; the page's own text is
    // put in whole.
    void closingTagsTyped_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("open P") << "<P>text"
                                << "</"
                                << "<P>text</P>";
        // The first "</" closes the innermost open <span>; after the 'x', the next closes <Div>
        // with the name as written.
        QTest::newRow("innermost, as written") << "<Div>\r\n<b>x</b><span>"
                                               << "</x</"
                                               << "<Div>\r\n<b>x</b><span></span>x</Div>";
        QTest::newRow("void elements are never open") << "<P>a<BR><IMG SRC=x>"
                                                      << "</"
                                                      << "<P>a<BR><IMG SRC=x></P>";
        // Inside a comment, a script or a quoted value the "</" stays as typed.
        QTest::newRow("in a comment") << "<P><!-- a"
                                      << "</"
                                      << "<P><!-- a</";
        QTest::newRow("in a script") << "<P><SCRIPT>x"
                                     << "</"
                                     << "<P><SCRIPT>x</";
        QTest::newRow("in an attribute value") << "<P><A TITLE=\""
                                               << "</"
                                               << "<P><A TITLE=\"</";
        QTest::newRow("nothing open") << "<P>a</P>"
                                      << "</"
                                      << "<P>a</P></";
        // Only a '/' right after a '<' starts the completion.
        QTest::newRow("a slash alone") << "<P>a"
                                       << "/"
                                       << "<P>a/";
    }
    void closingTagsTyped()
    {
        QFETCH(QString, page);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        WindowFixture f;
        f.text().setText(page);
        f.text().setSelStart(f.text().textLength());
        QTest::keyClicks(&f.text(), typed);
        QCOMPARE(f.text().Text(), result);
    }

    // The name and the typed '/' are one undo step, the key code is still
    // the one typed, and text put in by a command is left as it is.
    void completionIsOneTypedStep()
    {
        WindowFixture f;
        f.text().setText(QStringLiteral("<P>text<"));
        f.text().setSelStart(8);
        // KeyPress must fire once, with the '/' typed, though the completion put in "P>" as well.
        QSignalSpy keys(&f.text(), &FreeSpace::KeyPress);
        QTest::keyClick(&f.text(), '/');
        QCOMPARE(f.text().Text(), QStringLiteral("<P>text</P>"));
        // The caret lands after the completed '>', at 11.
        QCOMPARE(f.text().SelStart(), 11);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), int('/'));
        // One undo removes both the '/' and the added name.
        f.doc().undo();
        QCOMPARE(f.text().Text(), QStringLiteral("<P>text<"));
        f.doc().redo();
        QCOMPARE(f.text().Text(), QStringLiteral("<P>text</P>"));

        f.text().setText(QStringLiteral("<P>text"));
        f.text().setSelStart(7);
        // Text put in through setSelText is not typed, so no completion follows.
        f.text().setSelText(QStringLiteral("</"));
        QCOMPARE(f.text().Text(), QStringLiteral("<P>text</"));
    }

    // Typing the completion's own characters again, by habit, steps over
    // them. Keys: '{' Left, '}' Right, '~' Backspace, '^' Ctrl+Z; the rest
    // are typed. The result shows the caret as '|'.
    void completionIsTypedThrough_data()
    {
        // Each row starts from "<FOO>x<" with the caret at 7; the '/' makes "<FOO>x</FOO>" with
        // the caret at its end, 12.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("the whole tag") << "/FOO>"
                                       << "<FOO>x</FOO>|";
        // Typed characters that match the next character of the completion, in either case, are
        // taken in without a change.
        QTest::newRow("lower case over upper") << "/foo>"
                                               << "<FOO>x</FOO>|";
        QTest::newRow("the name, then text") << "/FOOab"
                                             << "<FOO>x</FOO>ab|";
        QTest::newRow("once through, '>' is typed again") << "/FOO>>"
                                                          << "<FOO>x</FOO>>|";
        // The 'X' does not match the next 'O', so it is inserted and ends the stepping; the 'OO>'
        // after it are inserted too.
        QTest::newRow("another character half-way") << "/FXOO>"
                                                    << "<FOO>x</FOO>XOO>|";
        QTest::newRow("caret away and back") << "/F{}OO>"
                                             << "<FOO>x</FOO>OO>|";
        // Left leaves the caret before the '>' at 11 and ends the stepping, so the 'O' goes in
        // there.
        QTest::newRow("caret away") << "/F{O"
                                    << "<FOO>x</FOOO|>";
        // Backspace at 12 deletes the '>' and ends the stepping; the 'O' is then inserted at 11.
        QTest::newRow("backspace") << "/F~O"
                                   << "<FOO>x</FOOO|";
        // Ctrl+Z takes the whole completion back to "<FOO>x<", caret 7, and the last 'O' follows
        // the '<'.
        QTest::newRow("undo takes the completion, typing then inserts") << "/FO^O"
                                                                        << "<FOO>x<O|";
    }
    void completionIsTypedThrough()
    {
        QFETCH(QString, keys);
        QFETCH(QString, result);
        WindowFixture f;
        f.text().setText(QStringLiteral("<FOO>x<"));
        f.text().setSelStart(7);
        for (const QChar key : keys) {
            switch (key.unicode()) {
            case u'{':
                QTest::keyClick(&f.text(), Qt::Key_Left);
                break;
            case u'}':
                QTest::keyClick(&f.text(), Qt::Key_Right);
                break;
            case u'~':
                QTest::keyClick(&f.text(), Qt::Key_Backspace);
                break;
            case u'^':
                QTest::keyClick(&f.text(), Qt::Key_Z, Qt::ControlModifier);
                break;
            default:
                QTest::keyClick(&f.text(), key.toLatin1());
            }
        }
        // The expected text is the row's result without '|', whose index is the expected caret.
        QCOMPARE(f.text().Text(), QString(result).remove(u'|'));
        QCOMPARE(f.text().SelStart(), int(result.indexOf(u'|')));
    }

    // A stepped-over key changes nothing: the marker keeps its code, and one
    // undo takes the typed tag back to the '<'.
    void typingThroughChangesNothing()
    {
        WindowFixture f;
        f.text().setText(QStringLiteral("<B>x<"));
        f.text().setSelStart(5);
        QTest::keyClick(&f.text(), '/');
        // The completion leaves Kas() at "*"; after the two stepped-over keys below it reads "62".
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QSignalSpy changes(&f.text(), &FreeSpace::Change);
        // Stepping over 'b' and '>' must emit no Change signal.
        QTest::keyClick(&f.text(), 'b');
        QTest::keyClick(&f.text(), '>');
        QCOMPARE(changes.size(), 0);
        QCOMPARE(f.doc().Kas(), QStringLiteral("62"));
        QCOMPARE(f.text().Text(), QStringLiteral("<B>x</B>"));
        f.doc().undo();
        QCOMPARE(f.text().Text(), QStringLiteral("<B>x<"));
        f.doc().redo();
        QCOMPARE(f.text().Text(), QStringLiteral("<B>x</B>"));
    }

    // The check item turns the completion off, and the next window
    // remembers it.
    void completionItemIsRemembered()
    {
        {
            WindowFixture f;
            // A new window starts with the item checked; triggering it turns completion off at
            // once, as the typing below shows.
            QAction* item = f.window().menuItem(QStringLiteral("mnuCloseTags"));
            QVERIFY(item->isCheckable());
            QVERIFY(item->isChecked());
            item->trigger();
            f.text().setText(QStringLiteral("<P>text"));
            f.text().setSelStart(7);
            QTest::keyClicks(&f.text(), QStringLiteral("</"));
            QCOMPARE(f.text().Text(), QStringLiteral("<P>text</"));
        }
        // Once the first window is gone, the setting assist/closeTags holds false.
        QCOMPARE(toolkit::openSettings()->value(QStringLiteral("assist/closeTags")).toBool(),
                 false);
        {
            WindowFixture f;
            QVERIFY(!f.window().menuItem(QStringLiteral("mnuCloseTags"))->isChecked());
            QVERIFY(!f.text().closeTagCompletion());
            // Turning the item back on here makes a third window start with completion on again.
            f.trigger("mnuCloseTags");
        }
        WindowFixture f;
        QVERIFY(f.text().closeTagCompletion());
    }
};

QTEST_MAIN(TagAssistTest)
#include "tst_tag_assist.moc"
