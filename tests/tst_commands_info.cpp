/*
 * Exercises the document-information command. It shows a non-modal htmlinfo child of the main
 * window whose three captions say True or False for an image, a link and a table tag in the page.
 * The rows expect case-sensitive checks for uppercase <IMG, for <A followed by a space, and for
 * any tag starting with <TAB. A second run refreshes the window already open instead of making
 * another; once that window is closed and deleted, the next run creates a new one.
 */
#include "commands/htmlinfo.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace mh;

namespace
{
// Finds info windows among the main window's children by object name. The tests expect at most one
// at a time.
QList<htmlinfo*> infoWindows(WindowFixture& f)
{
    return f.window().findChildren<htmlinfo*>(QStringLiteral("htmlinfo"));
}

// Reads the three answer labels in image, link, table order, matching the expected column's order.
QStringList captions(htmlinfo* window)
{
    QStringList result;
    for (const char* name : {"tags(0)", "tags(1)", "tags(2)"})
        result << control<QLabel>(window, name)->text();
    return result;
}

// Closes with the window's own button, then flushes deferred deletes so that a deletion scheduled
// with deleteLater has happened before the caller checks its QPointer.
void closeInfoWindow(htmlinfo* window)
{
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class DocumentInfoTest : public QObject
{
    Q_OBJECT
private slots:
    void answersForThePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected"); // image, link, table

        const QString f = QStringLiteral("False");
        const QString t = QStringLiteral("True");
        QTest::newRow("empty") << "" << QStringList{f, f, f};
        QTest::newRow("<IMG") << "x<IMG SRC=a.gif>y" << QStringList{t, f, f};
        // Lowercase tags are not recognised, as the <a href and <table rows also show.
        QTest::newRow("<img") << "x<img src=a.gif>y" << QStringList{f, f, f};
        QTest::newRow("<A HREF") << "<A HREF='x'>go</A>" << QStringList{f, t, f};
        QTest::newRow("<A NAME") << "<A NAME=top>" << QStringList{f, t, f};
        QTest::newRow("<a href") << "<a href='x'>" << QStringList{f, f, f};
        QTest::newRow("<ADDRESS>") << "<ADDRESS>me</ADDRESS>" << QStringList{f, f, f};
        QTest::newRow("<A>") << "<A>x</A>" << QStringList{f, f, f};
        // A line break right after <A does not count as the space a link needs.
        QTest::newRow("<A at a line end") << "<A\r\nHREF=x>" << QStringList{f, f, f};
        QTest::newRow("<TABLE") << "<TABLE>\r\n<TR>" << QStringList{f, f, t};
        QTest::newRow("<TAB prefix") << "<TABULAR>" << QStringList{f, f, t};
        QTest::newRow("<table") << "<table>" << QStringList{f, f, f};
        QTest::newRow("all three on different lines")
            << "<TABLE>\r\n<TR><TD><A HREF=x><IMG SRC=y></A>" << QStringList{t, t, t};
    }

    void answersForThePage()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        WindowFixture f;
        f.text().setText(page);
        // Focus is moved away first so that the focus check proves the command hands focus back to
        // the editing area.
        f.window().toolButton(QStringLiteral("newCmd"))->setFocus();
        f.click("infoCmd");
        const QList<htmlinfo*> windows = infoWindows(f);
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows[0]->isVisible());
        QCOMPARE(captions(windows[0]), expected);
        // The command only reads the page.
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.window().focusWidget(), static_cast<QWidget*>(&f.text()));
    }

    void windowShowsItsDesign()
    {
        WindowFixture f;
        f.click("infoCmd");
        // value(0) yields null when no window exists, so the QVERIFY reports it instead of the
        // test dereferencing a missing element.
        htmlinfo* window = infoWindows(f).value(0);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("HTML Information"));
        QCOMPARE(control<QLabel>(window, "Label1")->text(),
                 QStringLiteral("このHTML文章に含まれる一般タグ"));
        QCOMPARE(control<QLabel>(window, "Label2")->text(), QStringLiteral("IMAGE:"));
        QCOMPARE(control<QLabel>(window, "Label3")->text(), QStringLiteral("LINK:"));
        QCOMPARE(control<QLabel>(window, "Label4")->text(), QStringLiteral("TABLE:"));
        QCOMPARE(control<QPushButton>(window, "Command1")->text(), QStringLiteral("閉じる"));
        // The default page holds none of the three.
        QCOMPARE(captions(window), (QStringList{"False", "False", "False"}));
        // Only its own button closes it: no system menu, no close box.
        QVERIFY(!(window->windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        // Escape must not close the window either.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        // The main window stays usable beside it.
        QVERIFY(!window->isModal());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void secondRunRefreshesTheOpenWindow()
    {
        WindowFixture f;
        f.click("infoCmd");
        // QPointer turns null once the window is deleted, which the check after closing relies on.
        QPointer<htmlinfo> first = infoWindows(f).value(0);
        QVERIFY(first);

        // Editing alone does not update the window.
        f.text().setText(QStringLiteral("<IMG SRC=a.gif>"));
        QCOMPARE(captions(first), (QStringList{"False", "False", "False"}));

        f.click("infoCmd");
        QCOMPARE(infoWindows(f).size(), 1);
        QCOMPARE(infoWindows(f).value(0), first.data());
        QCOMPARE(captions(first), (QStringList{"True", "False", "False"}));

        // Once closed, the next run opens a new window.
        closeInfoWindow(first);
        QVERIFY(first.isNull());
        QVERIFY(infoWindows(f).isEmpty());
        f.text().setText(QStringLiteral("<TABLE>"));
        f.click("infoCmd");
        QCOMPARE(infoWindows(f).size(), 1);
        QCOMPARE(captions(infoWindows(f).value(0)), (QStringList{"False", "False", "True"}));
    }
};

QTEST_MAIN(DocumentInfoTest)
#include "tst_commands_info.moc"
