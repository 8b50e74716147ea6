// Long lines held in pieces: nothing that reads or edits the page may see
// where a line was cut. The page is read and driven through its interface
// (Document), the editing area's own text API and keys.
#include "app/status_figures.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "editor/held_characters.h"
#include "recovery/journal.h"
#include "recovery/journal_file.h"
#include "recovery/replay.h"
#include "support/editing_area.h"
#include "support/test_files.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{

QString repeated(const QString& piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A line of tags and Japanese text, about the given length.
QString tagLine(int length)
{
    QString line;
    for (int i = 0; line.size() < length; ++i)
        line += QStringLiteral("<TD class=\"c%1\">日本語のセル%1</TD>").arg(i);
    return line;
}

// The page reads as `text` (CR LF breaks) through the page interface: as
// many lines, each starting, ending and reading where the text says, and
// the whole snapshot as long as the text. Cuts in long lines must not show.
void checkPage(const Document& doc, const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(doc.lineCount(), lines.size());
    const store::Snapshot page = doc.page();
    QCOMPARE(page.length(), text.size() - (lines.size() - 1));
    store::Position start = 0;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const qsizetype length = lines[line].size();
        QCOMPARE(doc.lineStart(line), start);
        QCOMPARE(doc.lineLength(line), length);
        QCOMPARE(doc.lineOf(start), line);
        QCOMPARE(doc.lineOf(start + length), line);
        QString read = page.text(start, length);
        releaseHeldCharacters(read);
        QVERIFY2(read == lines[line],
                 qPrintable(QStringLiteral("line %1 reads otherwise").arg(line)));
        start += length + 1;
    }
}

// A line's length past which the editing area once held it in pieces.
constexpr int kPiece = 1024;

// Places inside a long line where the editing area once cut it, one a piece
// from the line's start, never between the halves of a pair: the edits and
// selections below aim there, since a long line must read and edit there as
// anywhere else.
QList<int> cutsOf(QStringView line)
{
    QList<int> cuts;
    qsizetype start = 0;
    while (line.size() - start > kPiece) {
        start += kPiece;
        if (line[start].isLowSurrogate())
            ++start;
        cuts.append(int(start));
    }
    return cuts;
}

// The cuts of every line of a page (CR LF breaks), in the editing area's
// positions (CR LF as two).
QList<int> boundaries(const QString& page)
{
    QList<int> found;
    int lineStart = 0;
    for (const QString& line : page.split(QStringLiteral("\r\n"))) {
        for (const int cut : cutsOf(line))
            found.append(lineStart + cut);
        lineStart += int(line.size()) + 2;
    }
    return found;
}

void press(FreeSpace& edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&edit, key, modifiers);
}

} // namespace

class LongLinesTest : public QObject
{
    Q_OBJECT
private slots:
    void pagesComeBackWhole_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("one line of tags") << tagLine(60000);
        QTest::newRow("one line without a space or a tag") << QString(30000, u'x');
        QTest::newRow("long line between short ones, CR LF")
            << QStringLiteral("<HTML>\r\n") + tagLine(20000) + QStringLiteral("\r\n</HTML>\r\n");
        QTest::newRow("a line just over the limit before CR LF")
            << QString(kPiece + 1, u'x') + QStringLiteral("\r\nend");
        QTest::newRow("characters outside the BMP")
            << QStringLiteral("a") + repeated(QString::fromUtf8("😀"), 9000);
        QTest::newRow("combining marks") << repeated(QStringLiteral("か") + QChar(0x3099), 9000);
        QTest::newRow("held characters") << tagLine(9000) + QChar(0xFDD0) + tagLine(9000);
    }
    void pagesComeBackWhole()
    {
        QFETCH(QString, page);
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& doc = standalone.doc;
        edit.setText(page);
        QVERIFY(!boundaries(page).isEmpty());
        checkPage(doc, page);
        QCOMPARE(edit.Text(), page);
        QCOMPARE(edit.textLength(), int(page.size()));
        doc.select(0, doc.page().length());
        QCOMPARE(edit.SelText(), page);
        QCOMPARE(edit.SelLength(), int(page.size()));

        // A key at the end of the longest line goes in there, and Backspace
        // takes it back out.
        const QStringList lines = page.split(QStringLiteral("\r\n"));
        qsizetype longest = 0;
        for (qsizetype line = 1; line < lines.size(); ++line) {
            if (lines[line].size() > lines[longest].size())
                longest = line;
        }
        int end = 0;
        for (qsizetype line = 0; line <= longest; ++line)
            end += int(lines[line].size()) + (line < longest ? 2 : 0);
        edit.show();
        doc.setCaret(doc.lineStart(longest) + doc.lineLength(longest));
        QCOMPARE(edit.SelStart(), end);
        QTest::keyClicks(&edit, QStringLiteral("Z"));
        const QString typed = QString(page).insert(end, u'Z');
        QCOMPARE(edit.Text(), typed);
        checkPage(doc, typed);
        press(edit, Qt::Key_Backspace);
        QCOMPARE(edit.Text(), page);
        checkPage(doc, page);
    }

    // Every selection of up to four characters that starts within two of a
    // boundary reads and maps as the same stretch of the page.
    void positionsAroundBoundaries()
    {
        const QString page = QStringLiteral("<P>\r\n") + QString(kPiece + 1, u'x') +
                             QStringLiteral("\r\n") + QStringLiteral("a") +
                             repeated(QString::fromUtf8("😀"), kPiece * 3 / 4) +
                             QStringLiteral("\r\n");
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        const Document& doc = standalone.doc;
        edit.setText(page);
        const QList<int> cuts = boundaries(page);
        QCOMPARE(cuts.size(), 2);
        for (const int cut : cuts) {
            for (int start = cut - 2; start <= cut + 2; ++start) {
                for (int length = 0; length <= 4; ++length) {
                    edit.setSelStart(start);
                    edit.setSelLength(length);
                    const QString expected = page.mid(start, length);
                    // A position inside a surrogate pair or a CR LF moves.
                    if (expected.size() == length && !expected.startsWith(QChar(u'\n')) &&
                        !page.at(start).isLowSurrogate() &&
                        !(start + length < page.size() &&
                          page.at(start + length).isLowSurrogate()) &&
                        !(start + length > 0 && page.at(start + length - 1) == u'\r')) {
                        QCOMPARE(edit.SelStart(), start);
                        QCOMPARE(edit.SelLength(), length);
                        QCOMPARE(edit.SelText(), expected);
                        // The page interface reads the same stretch.
                        const store::Position from = doc.selectionStart();
                        QCOMPARE(doc.page().text(from, doc.selectionEnd() - from),
                                 QString(expected).replace(QStringLiteral("\r\n"),
                                                           QChar(QChar::ParagraphSeparator)));
                    }
                }
            }
        }
    }

    void keysStepOverBoundaries()
    {
        const QString page = tagLine(20000);
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& doc = standalone.doc;
        edit.setText(page);
        edit.show();
        const int cut = boundaries(page).first();

        edit.setSelStart(cut - 1);
        press(edit, Qt::Key_Right);
        press(edit, Qt::Key_Right);
        QCOMPARE(edit.SelStart(), cut + 1);
        press(edit, Qt::Key_Left);
        press(edit, Qt::Key_Left);
        QCOMPARE(edit.SelStart(), cut - 1);
        press(edit, Qt::Key_Right, Qt::ShiftModifier);
        press(edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(edit.SelText(), page.mid(cut - 1, 2));

        edit.setSelStart(cut);
        press(edit, Qt::Key_Backspace);
        QCOMPARE(edit.Text(), QString(page).remove(cut - 1, 1));
        doc.undo();
        QCOMPARE(edit.Text(), page);

        // Arrived at the cut from the left (the end of the piece before it),
        // Delete takes the character after the cut.
        edit.setSelStart(cut - 1);
        press(edit, Qt::Key_Right);
        QCOMPARE(edit.SelStart(), cut);
        press(edit, Qt::Key_Delete);
        QCOMPARE(edit.Text(), QString(page).remove(cut, 1));
        doc.undo();
        QCOMPARE(edit.Text(), page);

        // Enter (with the "<BR>" the page puts before the break) at the cut.
        edit.setSelStart(cut);
        press(edit, Qt::Key_Return);
        const QString broken = QString(page).insert(cut, QStringLiteral("<BR>\r\n"));
        QCOMPARE(edit.Text(), broken);
        checkPage(doc, broken);
        doc.undo(); // the break, then the "<BR>"
        QCOMPARE(edit.Text(), QString(page).insert(cut, QStringLiteral("<BR>")));
        doc.undo();
        QCOMPARE(edit.Text(), page);
        checkPage(doc, page);
    }

    // Typed text over a selection across a boundary, Delete over one, and
    // text put in with line breaks inside a continuation: the page reads as
    // the same edit of one long line, and one undo brings it back.
    void editsAcrossBoundaries_data()
    {
        QTest::addColumn<int>("from");   // relative to the first boundary
        QTest::addColumn<int>("length"); // selected before the edit
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inserted"); // through SelText instead of keys
        QTest::newRow("type over a boundary") << -3 << 6 << QStringLiteral("Z") << QString();
        QTest::newRow("delete over a boundary") << -3 << 6 << QString() << QString();
        QTest::newRow("lines into a continuation")
            << 5 << 0 << QString() << QStringLiteral("x\r\n<P>y\r\nz");
        QTest::newRow("a long line into a continuation")
            << 5 << 0 << QString()
            << QStringLiteral("\r\n") + tagLine(9000) + QStringLiteral("\r\n");
        QTest::newRow("from the line start into a continuation")
            << -100000 << 100003 << QString() << QString();
        QTest::newRow("from a boundary into the next line")
            << 0 << 100000 << QStringLiteral("Q") << QString();
    }
    void editsAcrossBoundaries()
    {
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, inserted);
        const QString page =
            tagLine(12000) + QStringLiteral("\r\n<P>next</P>\r\n") + tagLine(12000);
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& doc = standalone.doc;
        edit.setText(page);
        edit.show();
        const int cut = boundaries(page).first();
        const int start = qMax(0, cut + from);
        const int end = qMin(int(page.size()), cut + from + length);
        edit.setSelStart(start);
        edit.setSelLength(end - start);
        QString expected = page;
        if (!inserted.isEmpty()) {
            edit.setSelText(inserted);
            expected.replace(start, end - start, inserted);
        } else if (!typed.isEmpty()) {
            QTest::keyClicks(&edit, typed);
            expected.replace(start, end - start, typed);
        } else {
            press(edit, Qt::Key_Delete);
            expected.remove(start, end - start);
        }
        QApplication::processEvents();
        QCOMPARE(edit.Text(), expected);
        QCOMPARE(edit.textLength(), int(expected.size()));
        checkPage(doc, expected);
        doc.undo();
        QApplication::processEvents();
        QCOMPARE(edit.Text(), page);
        checkPage(doc, page);
        doc.redo();
        QApplication::processEvents();
        QCOMPARE(edit.Text(), expected);
        checkPage(doc, expected);
    }

    void typingGrowsAndShrinksLines()
    {
        const QString start = QString(kPiece - 3, u'x');
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& doc = standalone.doc;
        edit.setText(start);
        edit.show();
        doc.setCaret(doc.page().length());
        QTest::keyClicks(&edit, QStringLiteral("abcdefgh"));
        const QString grown = start + QStringLiteral("abcdefgh");
        QCOMPARE(edit.Text(), grown);
        // Past the length the line is cut at, it is still one line.
        QVERIFY(grown.size() > kPiece);
        checkPage(doc, grown);
        const int taken = kPiece * 3 / 4;
        for (int i = 0; i < taken; ++i)
            press(edit, Qt::Key_Backspace);
        QApplication::processEvents();
        const QString shrunk = start.left(start.size() + 8 - taken);
        QCOMPARE(edit.Text(), shrunk);
        checkPage(doc, shrunk);
        // Where the pieces went back together, a key still goes in at the
        // caret, and one in the middle where it is put.
        QTest::keyClicks(&edit, QStringLiteral("Z"));
        QCOMPARE(edit.Text(), shrunk + u'Z');
        doc.setCaret(100);
        QTest::keyClicks(&edit, QStringLiteral("Y"));
        QCOMPARE(edit.Text(), QString(shrunk + u'Z').insert(100, u'Y'));
        checkPage(doc, QString(shrunk + u'Z').insert(100, u'Y'));
    }

    void pastedLongLineIsCut()
    {
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& doc = standalone.doc;
        edit.setText(QStringLiteral("<P>\r\n"));
        doc.setCaret(doc.page().length());
        const QString line = tagLine(50000);
        edit.setSelText(line);
        QCOMPARE(edit.Text(), QStringLiteral("<P>\r\n") + line);
        checkPage(doc, QStringLiteral("<P>\r\n") + line);
        doc.undo();
        QCOMPARE(edit.Text(), QStringLiteral("<P>\r\n"));
        // Nothing of the pieces is left: the page is its two short lines,
        // and what is put at its end goes there.
        checkPage(doc, QStringLiteral("<P>\r\n"));
        doc.setCaret(doc.page().length());
        edit.setSelText(QStringLiteral("x"));
        QCOMPARE(edit.Text(), QStringLiteral("<P>\r\nx"));
        checkPage(doc, QStringLiteral("<P>\r\nx"));
    }

    void linesAndPositionsAcrossCuts()
    {
        const QString page = QStringLiteral("a\r\n") + tagLine(10000) +
                             QStringLiteral("\r\nb\r\n") + tagLine(10000) + QStringLiteral("\r\nc");
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& doc = standalone.doc;
        edit.setText(page);
        QCOMPARE(doc.lineCount(), 5);
        checkPage(doc, page);
        // Page positions count a break as one and a cut as none: the caret
        // put there stays there, and the editing area (CR LF as two) finds
        // the same character at it.
        QString pageText = page;
        pageText.replace(QStringLiteral("\r\n"), QChar(QChar::ParagraphSeparator));
        for (int position : {0, 5, 9000, 10004, int(pageText.size()) - 1}) {
            doc.setCaret(position);
            QCOMPARE(doc.caret(), store::Position(position));
            QCOMPARE(doc.page().at(position), pageText.at(position));
            const int inArea = position + int(doc.lineOf(position));
            QCOMPARE(edit.SelStart(), inArea);
            doc.select(position, position + 1);
            QCOMPARE(edit.SelText(), page.mid(inArea, page.at(inArea) == u'\r' ? 2 : 1));
        }
        QCOMPARE(doc.page().text(), pageText);
    }

    void gutterNumbersLinesNotBlocks()
    {
        FreeSpace edit;
        const QString longLine = tagLine(5000);
        QVERIFY(cutsOf(longLine).size() >= 4);
        edit.setText(QStringLiteral("a\r\n") + longLine + QStringLiteral("\r\nb"));
        edit.setWordWrap(false);
        edit.setLineNumbersShown(true);
        edit.resize(600, 1200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QList<int> numbers;
        for (const FreeSpace::LineLabel& label : edit.visibleLineLabels())
            numbers.append(label.number);
        QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    }

    // The caret panel counts lines and columns of the page, and a selection
    // across a cut counts no character for it.
    void caretFiguresAcrossCuts()
    {
        const QString longLine = tagLine(5000);
        QVERIFY(cutsOf(longLine).size() >= 4);
        StandalonePage standalone;
        Document& document = standalone.doc;
        standalone.area.setText(QStringLiteral("a\r\n") + longLine + QStringLiteral("\r\nb"));
        ColumnCount column;
        for (const int offset : {0, 1500, int(longLine.size())}) {
            const store::Position at = document.lineStart(1) + offset;
            QCOMPARE(at, store::Position(2 + offset));
            QCOMPARE(document.lineOf(at), 1);
            const CaretFigures figures = caretFigures(document, 2 + offset, 2, 1 << 20, column);
            QCOMPARE(figures.line, 2);
            QCOMPARE(figures.lineCount, 3);
            QCOMPARE(figures.column, offset + 1);
            QCOMPARE(figures.selected, offset);
        }
        // Far into a long line the column is counted later, as a long
        // selection is.
        const store::Position end = 2 + longLine.size();
        const CaretFigures pending = caretFigures(document, end, end, 1000, column);
        QVERIFY(pending.columnPending);
        QVERIFY(caretLabel(pending).contains(QStringLiteral("列 …")));
        QCOMPARE(document.page().at(document.lineStart(2)), QChar(u'b'));
        QCOMPARE(document.lineLength(1), longLine.size());
        QCOMPARE(document.lineStart(2), document.lineStart(1) + longLine.size() + 1);
    }

    // The journal records the page, not its blocks: edits that cut, join
    // or step over continuation boundaries replay to the page as it is.
    void journalReplaysThePage()
    {
        QTemporaryDir folder;
        StandalonePage standalone;
        FreeSpace& edit = standalone.area;
        Document& document = standalone.doc;
        edit.setText(QStringLiteral("<P>\r\n") + tagLine(20000) + QStringLiteral("\r\nend"));
        edit.show();
        recovery::Journal journal(document, folder.path());
        journal.startUntitled(recovery::JournalHeader{});
        const int cut = boundaries(edit.Text()).at(1);

        edit.setSelStart(cut - 2);
        edit.setSelLength(4);
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        edit.setSelStart(cut + 10);
        press(edit, Qt::Key_Return);
        edit.setSelStart(boundaries(edit.Text()).first());
        press(edit, Qt::Key_Backspace);
        press(edit, Qt::Key_Delete);
        document.setCaret(document.page().length());
        edit.setSelText(tagLine(9000) + QStringLiteral("\r\n") + tagLine(5000));
        document.undo();
        edit.setSelStart(5);
        edit.setSelLength(30000);
        press(edit, Qt::Key_Delete);
        QApplication::processEvents();
        journal.writeNow();

        const recovery::ParsedJournal read = recovery::parseJournal(contentsOf(journal.path()));
        QVERIFY(read.readable);
        QCOMPARE(recovery::replay(read).text, document.page().text());
    }
};

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"
