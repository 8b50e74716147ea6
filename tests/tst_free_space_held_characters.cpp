// U+2028, U+2029, U+FDD0 and U+FDD1 in the editing area: kept as marked
// placeholders, read and copied as the characters themselves, pasted as
// characters rather than breaks, and saved back byte for byte.
#include "editor/free_space.h"
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{

// The four characters between letters, one line, as a UTF-8 file holds them.
const QByteArray kFileLine = "<P>a\xE2\x80\xA8"
                             "b\xE2\x80\xA9"
                             "c\xEF\xB7\x90"
                             "d\xEF\xB7\x91"
                             "e</P>";
const QString kLine = QStringLiteral("<P>a\u2028b\u2029c\uFDD0d\uFDD1e</P>");

// Opens a UTF-8 file of the line, declared, through the Open command.
QString openHeldPage(WindowFixture& f, Seams& seams, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("held.htm"));
    writeFile(path, "<meta charset=utf-8>\r\n" + kFileLine + "\r\n");
    f.doc().setKas(QString());
    seams.choose({path});
    f.click("opeCmd");
    return path;
}

// How many pixels of the mark colour the viewport shows inside the area.
int markPixels(FreeSpace& freeSpace, const QRect& area)
{
    const QImage image = freeSpace.viewport()->grab().toImage();
    const QRgb mark = FreeSpace::heldCharacterMarkColour().rgb();
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) == mark;
    }
    return count;
}

} // namespace

class FreeSpaceHeldCharactersTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        QGuiApplication::clipboard()->clear();
        toolkit::setMouseSelectionStandIn(std::nullopt);
    }

    // The page reads as the characters, each one unit long; the save with no
    // edit writes the file as it was.
    void openedPageReadsAndSavesTheCharacters()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openHeldPage(f, seams, dir);
        FreeSpace& fs = f.text();
        const QString head = QStringLiteral("<meta charset=utf-8>\r\n");
        QCOMPARE(fs.Text(), head + kLine);
        QCOMPARE(fs.textLength(), head.size() + kLine.size());
        QCOMPARE(f.doc().lineCount(), 2);
        fs.setSelStart(head.size() + 4);
        fs.setSelLength(7);
        QCOMPARE(fs.SelText(), QStringLiteral("\u2028b\u2029c\uFDD0d\uFDD1"));
        QCOMPARE(fs.SelStart(), head.size() + 4);
        QCOMPARE(fs.SelLength(), 7);

        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), "<meta charset=utf-8>\r\n" + kFileLine + "\r\n");
    }

    // Copy, cut and the text edit's own copy (which a drag uses too) give
    // the characters themselves to the clipboard.
    void copiedTextHoldsTheCharacters_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+C") << "Ctrl+C";
        QTest::newRow("Ctrl+X") << "Ctrl+X";
        QTest::newRow("text edit's own copy") << "copy";
    }
    void copiedTextHoldsTheCharacters()
    {
        QFETCH(QString, way);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        openHeldPage(f, seams, dir);
        FreeSpace& fs = f.text();
        const int start = int(QStringLiteral("<meta charset=utf-8>\r\n").size());
        fs.setSelStart(start);
        fs.setSelLength(int(kLine.size()));
        if (way == QLatin1String("copy"))
            fs.copy();
        else
            QTest::keyClick(&fs, way == QLatin1String("Ctrl+C") ? Qt::Key_C : Qt::Key_X,
                            Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), kLine);
        if (way == QLatin1String("Ctrl+X"))
            QCOMPARE(fs.Text(), QStringLiteral("<meta charset=utf-8>\r\n"));
    }

    // Pasted text keeps the characters as characters, not line breaks, and
    // the page writes them back as themselves.
    void pastedCharactersStayCharacters_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+V") << "Ctrl+V";
        QTest::newRow("text edit's own paste") << "paste";
        QTest::newRow("middle click") << "middle";
        QTest::newRow("paste command") << "PasCmd";
    }
    void pastedCharactersStayCharacters()
    {
        QFETCH(QString, way);
        WindowFixture f;
        FreeSpace& fs = f.text();
        fs.setText(QStringLiteral("[]"));
        if (way == QLatin1String("middle")) {
            toolkit::setMouseSelectionStandIn(kLine);
            QTest::mouseClick(fs.viewport(), Qt::MiddleButton, {}, pointAt(fs, 1));
        } else {
            QGuiApplication::clipboard()->setText(kLine);
            fs.setSelStart(1);
            if (way == QLatin1String("paste"))
                fs.paste();
            else if (way == QLatin1String("PasCmd"))
                f.click("PasCmd");
            else
                QTest::keyClick(&fs, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(fs.Text(), QStringLiteral("[") + kLine + QStringLiteral("]"));
        QCOMPARE(f.doc().lineCount(), 1);
        QCOMPARE(fs.SelStart(), 1 + kLine.size());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pasted.htm"));
        Seams seams;
        seams.choose({path});
        f.trigger("mnuEncodingUtf8");
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), "[" + kFileLine + "]\r\n");
    }

    // Commands that rewrite the selection keep its held characters held: no
    // line break appears, and the save writes the characters.
    void commandsOnTheSelectionKeepThemHeld_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("bold") << "bldCmd"
                              << "<B>"
                              << "</B>";
        QTest::newRow("comment") << "mnuComments"
                                 << "<!-- "
                                 << "-->";
    }
    void commandsOnTheSelectionKeepThemHeld()
    {
        QFETCH(QString, way);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openHeldPage(f, seams, dir);
        FreeSpace& fs = f.text();
        const QString head = QStringLiteral("<meta charset=utf-8>\r\n");
        fs.setSelStart(int(head.size()) + 4);
        fs.setSelLength(7);
        if (way.startsWith(QLatin1String("mnu")))
            f.trigger(qPrintable(way));
        else
            f.click(qPrintable(way));
        QVERIFY(fs.Text().contains(before + QStringLiteral("\u2028b\u2029c\uFDD0d\uFDD1") + after));
        QCOMPARE(f.doc().lineCount(), 2);
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(
            contentsOf(path).contains(before.toLatin1() + kFileLine.mid(4, 15) + after.toLatin1()));
    }

    // Each held character is shown as a marked box where it stands; a page
    // without one shows no such mark.
    void heldCharactersAreMarked()
    {
        WindowFixture f;
        FreeSpace& fs = f.text();
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        fs.setText(QStringLiteral("abc def"));
        QCOMPARE(markPixels(fs, fs.viewport()->rect()), 0);

        QTemporaryDir dir;
        Seams seams;
        openHeldPage(f, seams, dir);
        const int start = int(QStringLiteral("<meta charset=utf-8>\r\n").size());
        for (const int offset : {4, 6, 8, 10}) {
            const QPoint at = pointAt(fs, start + offset);
            // The box begins at the caret before the character.
            const QRect box(at.x() + 1, at.y() - 5, 3, 2);
            QVERIFY2(markPixels(fs, box) > 0, qPrintable(QString::number(offset)));
        }
        // The letters between them are not marked.
        const QPoint letter = pointAt(fs, start + 3);
        QCOMPARE(markPixels(fs, QRect(letter.x() - 4, letter.y() - 1, 3, 2)), 0);
    }
};

QTEST_MAIN(FreeSpaceHeldCharactersTest)
#include "tst_free_space_held_characters.moc"
