// A page read from a file is saved back byte for byte where nobody touched
// it: mixed line breaks, both byte forms of one character, a mark and a
// missing closing break stay; only what is typed is encoded.
#include "editor/document.h"
#include "editor/free_space.h"
#include "files/file_source.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{

// Opens the bytes as a page through the open dialog.
QString openBytes(WindowFixture& f, Seams& seams, const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("kept.htm"));
    writeFile(path, bytes);
    f.doc().setKas(QString());
    seams.choose({path});
    f.click("opeCmd");
    return path;
}

bool heldOverItsFile(WindowFixture& f)
{
    return std::dynamic_pointer_cast<const FileSource>(f.doc().pageSource()) != nullptr;
}

// Puts the caret at a page position and types there (a character outside
// the keyboard's reach goes in as a command puts text in).
void typeAt(WindowFixture& f, int position, const QString& text)
{
    f.doc().setCaret(position);
    FreeSpace* page = f.doc().freeSpace();
    page->setFocus();
    if (text.size() == 1)
        QTest::keyClicks(page, text);
    else
        page->setSelText(text);
}

QByteArray utf16le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

class FilesKeptBytesTest : public QObject
{
    Q_OBJECT
private slots:
    // `file` is saved unedited as itself; with "X" typed at `at` (a page
    // position), as itself with `typed` put at byte `byteAt`.
    void untouchedRunsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("byteAt");
        QTest::addColumn<QByteArray>("typed");
        const QByteArray sjisHead = "<meta charset=shift_jis>\r\n";
        QTest::newRow("Shift_JIS, breaks of three kinds") << sjisHead + "<P>a\nb\rc\r\n\x93\xFA\n"
                                                          << 28 << 29 << QByteArray("X");
        QTest::newRow("Shift_JIS, both forms of one character")
            << sjisHead + "\x87\x90\x81\xE0\r\n\x87\x90\r\n"
            << 27 << 30 << QByteArray("X");
        QTest::newRow("UTF-8 with a mark, no closing break")
            << QByteArray("\xEF\xBB\xBF<P>\xE6\x97\xA5\n\xE6\x9C\xAC\r\nend") << 4 << 9
            << QByteArray("X");
        QTest::newRow("EUC-JP, breaks of two kinds")
            << QByteArray("<meta charset=euc-jp>\n\xC6\xFC\r\n\xCB\xDC\n") << 23 << 24
            << QByteArray("X");
        QTest::newRow("UTF-16LE with a mark, breaks of two kinds")
            << QByteArray("\xFF\xFE") + utf16le(QStringLiteral("<P>a\r\nb\nc\r\n")) << 6 << 16
            << utf16le(QStringLiteral("X"));
    }
    void untouchedRunsKeepTheirBytes()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, at);
        QFETCH(int, byteAt);
        QFETCH(QByteArray, typed);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openBytes(f, seams, dir, file);
        QCOMPARE(f.doc().Tag(), path);
        QVERIFY(heldOverItsFile(f));

        QVERIFY(QFile::remove(path));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), file);

        typeAt(f, at, QStringLiteral("X"));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), file.left(byteAt) + typed + file.mid(byteAt));
        // The save holds the page over the bytes it wrote: a second edit
        // keeps the first one's bytes too.
        QVERIFY(heldOverItsFile(f));
        typeAt(f, 0, QStringLiteral("Y"));
        f.click("savCmd");
        const QByteArray first = file.left(byteAt) + typed + file.mid(byteAt);
        const qsizetype mark = file.startsWith("\xEF\xBB\xBF") ? 3
                               : file.startsWith("\xFF\xFE")   ? 2
                                                               : 0;
        const QByteArray y = QByteArray("Y").append(typed.size() - 1, '\0');
        QCOMPARE(contentsOf(path), first.left(mark) + y + first.mid(mark));
    }

    // ISO-2022-JP keeps its own escapes (the 1978 set, the Roman set,
    // redundant ones, none at the end) in every line nobody touched; a line
    // typed into is written with the usual escapes, and a page whose end is
    // left outside ASCII is written whole once typed at.
    void isoEscapesStayWhereUntouched_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("at"); // where "X" is typed; -1 for nowhere
        QTest::addColumn<QByteArray>("expected");
        const QByteArray head = "<meta charset=iso-2022-jp>\r\n";
        const QByteArray oldSets = "\x1b$@\x46\x7c\x1b(Jabc\x1b(B\r\n";
        const QByteArray redundant = "\x1b$B\x4b\x5c\x1b(B\x1b(Bx\r\n";
        const QByteArray noFinalEscape = head + "\x1b$B\x46\x7c\x4b\x5c";
        QTest::newRow("unedited") << head + oldSets + redundant << -1 << head + oldSets + redundant;
        QTest::newRow("unedited, no final escape") << noFinalEscape << -1 << noFinalEscape;
        QTest::newRow("typed before a line that starts a set")
            << head + oldSets + redundant << 32 << head + oldSets + "X" + redundant;
        QTest::newRow("typed inside a run of kanji")
            << head + "\x1b$B\x46\x7c\x4b\x5c\x1b(B\r\n" + oldSets << 28
            << head + "\x1b$B\x46\x7c\x1b(BX\x1b$B\x4b\x5c\x1b(B\r\n" + oldSets;
        QTest::newRow("typed after an end outside ASCII")
            << noFinalEscape << 29 << head + "\x1b$B\x46\x7c\x4b\x5c\x1b(BX";
    }
    void isoEscapesStayWhereUntouched()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, at);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openBytes(f, seams, dir, file);
        QCOMPARE(f.doc().pageFormat().encoding, TextEncoding::Iso2022Jp);
        QVERIFY(heldOverItsFile(f));
        if (at >= 0)
            typeAt(f, at, QStringLiteral("X"));
        QVERIFY(QFile::remove(path));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), expected);
    }

    // A typed line break takes the page's usual form; the breaks around it
    // keep theirs.
    void typedBreakTakesThePagesForm()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QByteArray file = "<P>a\nb\r\nc\r\n";
        const QString path = openBytes(f, seams, dir, file);
        typeAt(f, 1, QString());
        QTest::keyClick(f.doc().freeSpace(), Qt::Key_Return, Qt::ShiftModifier);
        f.click("savCmd");
        QCOMPARE(contentsOf(path), QByteArray("<\r\nP>a\nb\r\nc\r\n"));
    }

    // Once the page is to be written in another form (another line break,
    // another encoding), every run is written in it.
    void anotherFormRewritesTheWholePage()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openBytes(f, seams, dir, "<P>a\nb\rc\r\n");
        f.trigger("mnuLineEndingLf");
        f.click("savCmd");
        QCOMPARE(contentsOf(path), QByteArray("<P>a\nb\nc\n"));
    }

    // A character the file's encoding lacks stops the save, naming its place
    // in the page, and writes nothing.
    void unwritableTypedTextIsNamed()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QByteArray file = "<meta charset=shift_jis>\r\n<P>a\nb\r\n";
        const QString path = openBytes(f, seams, dir, file);
        typeAt(f, 29, QString::fromUcs4(U"\U0001F600"));
        seams.answer({1});
        f.click("savCmd");
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(seams.messages[0].text.contains(QStringLiteral("2 行目")));
        QCOMPARE(contentsOf(path), file);
    }

    // A large page's bytes are read again aside once it is built, and held
    // only while the file is what was read.
    void largePageIsHeldOverItsFileOnceBuilt()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        QByteArray file;
        for (int i = 0; file.size() < 6 * 1024 * 1024; ++i)
            file += QByteArray("<P>line ") + QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
        const QString path = openBytes(f, seams, dir, file);
        QTRY_VERIFY_WITH_TIMEOUT(!f.doc().isBusy(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(heldOverItsFile(f), 30000);
        typeAt(f, 3, QStringLiteral("X"));
        f.click("savCmd");
        QCOMPARE(contentsOf(path), file.left(3) + "X" + file.mid(3));
    }
};

QTEST_MAIN(FilesKeptBytesTest)
#include "tst_files_kept_bytes.moc"
