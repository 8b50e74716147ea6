/*
 * Builds the window fixture and checks that a fresh page's Kas() reads "*".
 */
#include "support/window_fixture.h"

#include <QTest>

class SmokeTest : public QObject
{
    Q_OBJECT
private slots:
    void startsWithDefaultPage()
    {
        WindowFixture f;
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }
};

QTEST_MAIN(SmokeTest)
#include "tst_smoke_build.moc"
