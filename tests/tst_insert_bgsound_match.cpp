#include "insert/fragments.h"

#include <QTest>

using mh::fragments::hasBackgroundSound;

// The duplicate check of the background sound command must find "<BGSOUND"
// exactly where upper-casing the page would make it appear.
class BackgroundSoundMatchTest : public QObject
{
    Q_OBJECT
private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("upper case") << QStringLiteral("<BGSOUND SRC='a.mid'>") << true;
        QTest::newRow("lower case") << QStringLiteral("<bgsound src=x.mid>") << true;
        QTest::newRow("mixed case") << QStringLiteral("<BgSound>") << true;
        QTest::newRow("inside a comment") << QStringLiteral("<!-- <BGSOUND> -->") << true;
        QTest::newRow("at the very end") << QStringLiteral("abc<bgsound") << true;
        QTest::newRow("after line breaks") << QStringLiteral("a\r\nb\r\n<bgSOUND") << true;
        QTest::newRow("long s upper-cases to S") << QStringLiteral("<bgſound") << true;
        QTest::newRow("space after <") << QStringLiteral("< BGSOUND") << false;
        QTest::newRow("word without <") << QStringLiteral("BGSOUND") << false;
        QTest::newRow("cut short") << QStringLiteral("<BGSOUN") << false;
        QTest::newRow("line break inside") << QStringLiteral("<BG\r\nSOUND") << false;
        QTest::newRow("full-width <") << QStringLiteral("＜BGSOUND") << false;
        QTest::newRow("full-width letter") << QStringLiteral("<ＢGSOUND") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void matches()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QCOMPARE(hasBackgroundSound(text), found);
        QCOMPARE(text.toUpper().contains(QLatin1String("<BGSOUND")), found);
    }

    // Every character of the basic plane, put in place of one or two
    // characters of the tag, gives the same answer as upper-casing: no
    // character folds onto a letter of the tag unless it also upper-cases to
    // it, and none upper-cases to two letters of it.
    void agreesWithUpperCasingForEveryCharacter()
    {
        const QString tag = QStringLiteral("<bgsound");
        int disagreements = 0;
        QString first;
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF)
                continue;
            const QString c{QChar(char16_t(code))};
            for (int span = 1; span <= 2; ++span) {
                for (int at = 0; at + span <= tag.size(); ++at) {
                    const QString text = QStringLiteral("x") + tag.left(at) + c +
                                         tag.mid(at + span) + QStringLiteral("x");
                    const bool expected = text.toUpper().contains(QLatin1String("<BGSOUND"));
                    if (hasBackgroundSound(text) != expected) {
                        if (disagreements++ == 0)
                            first = QStringLiteral("U+%1 at %2").arg(uint(code), 4, 16).arg(at);
                    }
                }
            }
        }
        QVERIFY2(disagreements == 0, qPrintable(first));
    }
};

QTEST_APPLESS_MAIN(BackgroundSoundMatchTest)
#include "tst_insert_bgsound_match.moc"
