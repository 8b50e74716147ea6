// Pages opened from outside: the command line and files dropped on the window.
#include "app/default_page.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace mh;

namespace
{
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    ::writeFile(path, bytes);
    return path;
}

// Sends a drag of the mime data and its drop to the widget, as a drag from
// a file manager arrives.
void drop(QWidget* target, QMimeData* data)
{
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

QMimeData* fileDrag(const QString& path)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setText(path); // file managers offer the path as text too
    return data;
}

// "日本語" in code page 932, then the one CR LF saving adds.
const QByteArray kPageBytes = QByteArray("<P>\x93\xfa\x96\x7b\x8c\xea</P>\r\n");
const QString kPageText = QStringLiteral("<P>日本語</P>");
} // namespace

class DesktopOpenTest : public QObject
{
    Q_OBJECT
private slots:
    void commandLineOpensAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "page.htm", kPageBytes);
        WindowFixture f;
        f.window().openFromCommandLine(path);
        QCOMPARE(f.text().Text(), kPageText);
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.window().windowTitle(), QStringLiteral("Markhollow 5"));
    }

    void commandLineNamesAFileToCreate()
    {
        QTemporaryDir dir;
        WindowFixture f;
        f.window().openFromCommandLine(dir.filePath("new.htm"));
        QCOMPARE(f.text().Text(), defaultPage());
        QCOMPARE(f.doc().Tag(), dir.filePath("new.htm"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // The first Save creates it, without a dialog.
        Seams seams;
        f.click("savCmd");
        QVERIFY(QFile::exists(dir.filePath("new.htm")));
        QVERIFY(seams.fileDialogs.isEmpty());
    }

    void commandLineReportsAnUndecodableFile()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "bad.htm", QByteArray("\x81\x20\r\n"));
        WindowFixture f;
        Seams seams;
        seams.answer({toolkit::IDOK});
        f.window().openFromCommandLine(path);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(seams.messages[0].text.contains(path));
        QCOMPARE(seams.messages[0].style, int(toolkit::Exclamation));
        QCOMPARE(f.text().Text(), defaultPage());
        QCOMPARE(f.doc().Tag(), QString());
    }

    void droppedFileAsksThenOpens_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("onTheText");
        QTest::newRow("no") << int(toolkit::IDNO) << true << true;
        QTest::newRow("no, dropped beside the text") << int(toolkit::IDNO) << true << false;
        QTest::newRow("cancel") << int(toolkit::IDCANCEL) << false << true;
        // The default page has no path, so Yes asks for one; cancelling that
        // dialog writes nothing and so keeps the page.
        QTest::newRow("yes, save cancelled") << int(toolkit::IDYES) << false << true;
    }
    void droppedFileAsksThenOpens()
    {
        QFETCH(int, answer);
        QFETCH(bool, opens);
        QFETCH(bool, onTheText);
        QTemporaryDir dir;
        const QString path = writeFile(dir, "page.htm", kPageBytes);
        WindowFixture f;
        Seams seams;
        seams.answer({answer});
        if (answer == toolkit::IDYES)
            seams.choose({std::nullopt});
        std::unique_ptr<QMimeData> data(fileDrag(path));
        drop(onTheText ? f.text().viewport() : static_cast<QWidget*>(&f.window()), data.get());
        // The drop ends before anything is asked, so the program the file
        // came from is not kept waiting.
        QVERIFY(seams.messages.isEmpty());
        QTRY_COMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].style, 67);
        QCOMPARE(f.text().Text(), opens ? kPageText : defaultPage());
        QCOMPARE(f.doc().Tag(), opens ? path : QString());
        QCOMPARE(f.doc().Kas(), opens ? QString() : QStringLiteral("*"));
    }

    void droppedTextIsInsertedNotOpened()
    {
        WindowFixture f;
        Seams seams;
        auto* data = new QMimeData;
        data->setText(QStringLiteral("dropped"));
        std::unique_ptr<QMimeData> owner(data);
        drop(f.text().viewport(), data);
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(f.text().Text().contains(QStringLiteral("dropped")));
        QCOMPARE(f.doc().Tag(), QString());
    }
};

QTEST_MAIN(DesktopOpenTest)
#include "tst_desktop_open.moc"
