// The unsaved-changes question when the main window closes.
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

class UnsavedQuestionTest : public QObject
{
    Q_OBJECT
private slots:
    // saveWrites is what the stubbed save command does, saveRuns is how often it must be called,
    // and closes is whether the window must be gone.
    void closingAsksAndActsOnTheAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveWrites");
        QTest::addColumn<bool>("saveRuns");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes, page written") << int(toolkit::IDYES) << true << true << true;
        // A save that wrote nothing (dialog cancelled, write failed) must not
        // lose the page: the window stays.
        QTest::newRow("yes, nothing written") << int(toolkit::IDYES) << false << true << false;
        QTest::newRow("no") << int(toolkit::IDNO) << true << false << true;
        QTest::newRow("cancel") << int(toolkit::IDCANCEL) << true << false << false;
    }
    void closingAsksAndActsOnTheAnswer()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveWrites);
        QFETCH(bool, saveRuns);
        QFETCH(bool, closes);
        WindowFixture f;
        Seams seams;
        int saves = 0;
        // The stub counts each call. When it writes, it clears the modified marker as a real save
        // would, and it returns whether it wrote.
        f.doc().setSaveCommand([&] {
            ++saves;
            if (saveWrites)
                f.doc().setKas(QString());
            return saveWrites;
        });
        // Typing marks the page modified, which makes closing ask.
        f.text().setText(QStringLiteral("typed"));
        // The queued answer goes to the question the close raises.
        seams.answer({answer});
        f.trigger("mnuFileExit");

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].text, QStringLiteral("変更されています。保存しますか？"));
        // Style 67 asks Yes, No or Cancel with the information icon, under the window's own title
        // rather than the default one.
        QCOMPARE(seams.messages[0].style, 67);
        QCOMPARE(seams.messages[0].title, QStringLiteral("Markhollow5"));
        // Only Yes runs the save; No closes without saving, and Cancel neither saves nor closes.
        QCOMPARE(saves, saveRuns ? 1 : 0);
        QCOMPARE(f.window().isVisible(), !closes);
        // A window left open keeps the typed text and the "*" marker.
        if (!closes) {
            QCOMPARE(f.text().Text(), QStringLiteral("typed"));
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        }
    }

    void nothingIsAskedForACleanPage()
    {
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        // An empty marker means clean, so closing succeeds with no question.
        QVERIFY(f.window().close());
        QVERIFY(seams.messages.isEmpty());
    }

    void aFreshStartCountsAsModified()
    {
        WindowFixture f;
        Seams seams;
        seams.answer({toolkit::IDCANCEL});
        // The marker a new window starts with counts as modified, so with Cancel the close is
        // refused.
        QVERIFY(!f.window().close());
        QCOMPARE(seams.messages.size(), 1);
        // A key code in the marker also counts as modified.
        f.doc().setKas(QStringLiteral("3"));
        seams.answer({toolkit::IDNO});
        // Answering No to the second question closes the window.
        QVERIFY(f.window().close());
        QCOMPARE(seams.messages.size(), 2);
    }

    void withoutASaveCommandYesKeepsThePage()
    {
        WindowFixture f;
        Seams seams;
        f.doc().setSaveCommand(nullptr);
        seams.answer({toolkit::IDYES});
        // Yes with no save command refuses the close rather than lose the page.
        QVERIFY(!f.window().close());
    }

    // A composition still open when the page is saved or left is what the
    // user sees: it goes into the file. The page is clean, as after a save
    // or an open, and the composition alone shows "漢字" after "ab".
    void anOpenCompositionIsSaved_data()
    {
        // questions is how many messages are expected and dialogs how many file dialogs; only a
        // page with no file, or Save As, needs a dialog.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("save") << "save" << true << 0 << 0;
        QTest::newRow("save, page of no file") << "save" << false << 0 << 1;
        QTest::newRow("save as") << "saveAs" << true << 0 << 1;
        QTest::newRow("closing, yes") << "close" << true << 1 << 0;
    }
    void anOpenCompositionIsSaved()
    {
        QFETCH(QString, how);
        QFETCH(bool, hasPath);
        QFETCH(int, questions);
        QFETCH(int, dialogs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.htm"));
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("<P>ab</P>"));
        // Puts the caret after "<P>ab", at position 5.
        f.text().setSelStart(5);
        if (hasPath)
            f.doc().setTag(path);
        // Cleared so that the composition is the only thing that could count as a change.
        f.doc().setKas(QString());
        // The cursor attribute puts the preedit caret at 2, after both characters.
        QInputMethodEvent preedit(QStringLiteral("漢字"),
                                  {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
        QApplication::sendEvent(&f.text(), &preedit);
        QVERIFY(f.text().isComposing());
        // An open composition alone leaves the page marked clean.
        QCOMPARE(f.doc().Kas(), QString());

        // A chosen path is queued only for rows that expect a dialog, and it is the same file the
        // check reads.
        if (dialogs)
            seams.choose({path});
        if (how == QLatin1String("close")) {
            seams.answer({toolkit::IDYES});
            // Yes saves and then lets the close go ahead.
            QVERIFY(f.window().close());
        } else {
            f.trigger(how == QLatin1String("save") ? "mnuFileSave" : "mnuFileSaveAs");
        }

        // Code page 932: 漢 is 8A BF, 字 8E 9A.
        QCOMPARE(contentsOf(path), QByteArray("<P>ab\x8a\xbf\x8e\x9a</P>\r\n"));
        // Closing with Yes is the only row that raises a question; the others save straight away.
        QCOMPARE(seams.messages.size(), questions);
        QCOMPARE(seams.fileDialogs.size(), dialogs);
        // After the save the composition has been committed into the page text, and the page stays
        // clean.
        QVERIFY(!f.text().isComposing());
        QCOMPARE(f.text().Text(), QStringLiteral("<P>ab漢字</P>"));
        QCOMPARE(f.doc().Kas(), QString());
    }
};

QTEST_MAIN(UnsavedQuestionTest)
#include "tst_unsaved_question.moc"
