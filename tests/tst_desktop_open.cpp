// Pages opened from outside: the command line and files dropped on the window.
#include "app/command_line.h"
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
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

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

// Writes a file under a name given as bytes, which Qt may not be able to spell.
void writeNative(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// The names in a folder, as bytes.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    return names;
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
        QCOMPARE(f.window().windowTitle(), path);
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

    // A name that is not UTF-8 cannot be held by Qt: its bytes decode to
    // U+FFFD, which encodes back as other bytes, so the page would be read
    // from, and saved to, a file that is not the one named. Such a name is
    // refused, and nothing is created beside it.
    void commandLineNamesOutsideUtf8AreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown"); // "" when the file opens
        QTest::newRow("utf-8") << QByteArray("ページ.htm") << QString();
        QTest::newRow("latin-1 byte") << QByteArray("p\xe9ge.htm") << "p\\xE9ge.htm";
        QTest::newRow("shift_jis")
            << QByteArray("\x83\x79\x81\x5b\x83\x57.htm") << "\\x83y\\x81[\\x83W.htm";
        QTest::newRow("overlong") << QByteArray("\xc0\xae.htm") << "\\xC0\\xAE.htm";
        QTest::newRow("cut short") << QByteArray("a\xe3\x81.htm") << "a\\xE3\\x81.htm";
    }
    void commandLineNamesOutsideUtf8AreRefused()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const bool opens = shown.isEmpty();
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray path = folder + '/' + name;
        writeNative(path, kPageBytes);
        QCOMPARE(nameSurvivesDecoding(path), opens);
        if (!opens) {
            QVERIFY(QFile::decodeName(path).contains(QChar(0xFFFD)));
            QVERIFY(QFile::encodeName(QFile::decodeName(path)) != path);
        }

        // The bytes the program was started with are found again after Qt
        // decoded them.
        QByteArray program("markhollow");
        QByteArray option("--");
        QByteArray argument(path);
        char* argv[] = {program.data(), option.data(), argument.data(), nullptr};
        QCOMPARE(nativeArgument(3, argv, QString::fromLocal8Bit(path)), path);

        WindowFixture f;
        Seams seams;
        if (!opens)
            seams.answer({toolkit::IDOK});
        openCommandLineFile(f.window(), path);
        if (opens) {
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(f.text().Text(), kPageText);
            QCOMPARE(f.doc().Tag(), QFile::decodeName(path));
            return;
        }
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].style, int(toolkit::Exclamation));
        QCOMPARE(seams.messages[0].text,
                 QStringLiteral("ファイル名「%1/%2」は UTF-8 "
                                "ではないため、このファイルを開くことも保存することもできません。"
                                "\r\nファイル名を UTF-8 に変えてから開いてください。")
                     .arg(dir.path(), shown));
        QCOMPARE(f.text().Text(), defaultPage());
        QCOMPARE(f.doc().Tag(), QString());
        // Save asks for a path, as for any new page; nothing is written.
        seams.choose({std::nullopt});
        f.click("savCmd");
        QCOMPARE(seams.fileDialogs.size(), 1);
        QCOMPARE(namesIn(folder), QList<QByteArray>{name});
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
