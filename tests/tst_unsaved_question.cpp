// The unsaved-changes question when the main window closes.
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QTest>

using namespace mh;

class UnsavedQuestionTest : public QObject
{
    Q_OBJECT
private slots:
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
        f.doc().setSaveCommand([&] {
            ++saves;
            if (saveWrites)
                f.doc().setKas(QString());
            return saveWrites;
        });
        f.text().setText(QStringLiteral("typed"));
        seams.answer({answer});
        f.trigger("mnuFileExit");

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].text, QStringLiteral("変更されています。保存しますか？"));
        QCOMPARE(seams.messages[0].style, 67);
        QCOMPARE(seams.messages[0].title, QStringLiteral("Markhollow5"));
        QCOMPARE(saves, saveRuns ? 1 : 0);
        QCOMPARE(f.window().isVisible(), !closes);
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
        QVERIFY(f.window().close());
        QVERIFY(seams.messages.isEmpty());
    }

    void aFreshStartCountsAsModified()
    {
        WindowFixture f;
        Seams seams;
        seams.answer({toolkit::IDCANCEL});
        QVERIFY(!f.window().close());
        QCOMPARE(seams.messages.size(), 1);
        // A key code in the marker also counts as modified.
        f.doc().setKas(QStringLiteral("3"));
        seams.answer({toolkit::IDNO});
        QVERIFY(f.window().close());
        QCOMPARE(seams.messages.size(), 2);
    }

    void withoutASaveCommandYesKeepsThePage()
    {
        WindowFixture f;
        Seams seams;
        f.doc().setSaveCommand(nullptr);
        seams.answer({toolkit::IDYES});
        QVERIFY(!f.window().close());
    }
};

QTEST_MAIN(UnsavedQuestionTest)
#include "tst_unsaved_question.moc"
