// Long lines held as several blocks: nothing that reads or edits the page may
// see where a line was cut.
#include "app/status_figures.h"
#include "editor/continuations.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "recovery/journal.h"
#include "recovery/journal_file.h"
#include "recovery/replay.h"
#include "support/test_files.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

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

// Every block is short, no continuation is empty, and the index holds
// exactly the blocks marked as continuations.
void checkShape(FreeSpace& edit)
{
    const QTextDocument* doc = edit.document();
    const ContinuationIndex* index = ContinuationIndex::of(doc);
    QVERIFY(index);
    std::vector<int> marked;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QVERIFY2(block.length() - 1 <= continuation::kSplitLength,
                 qPrintable(QStringLiteral("block %1 holds %2 characters")
                                .arg(block.blockNumber())
                                .arg(block.length() - 1)));
        if (continuation::isContinuation(block)) {
            marked.push_back(block.blockNumber());
            QVERIFY(block.length() > 1);
            QVERIFY(!block.text().at(0).isLowSurrogate());
        }
    }
    QCOMPARE(index->blocks(), marked);
}

// Page positions (CR LF as two) of the boundaries: where each continuation
// block starts.
QList<int> boundaries(FreeSpace& edit)
{
    QList<int> found;
    const QTextDocument* doc = edit.document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (!continuation::isContinuation(block))
            continue;
        QTextCursor cursor(block);
        edit.setTextCursor(cursor);
        found.append(edit.SelStart());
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
    void cuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("cut");
        QTest::newRow("fits") << QStringLiteral("<P>abc</P>") << 10 << 10;
        QTest::newRow("after the last tag end") << QStringLiteral("<P>abc</P><P>xyz") << 12 << 10;
        QTest::newRow("after a space") << QStringLiteral("aaaa bbbbbbbb") << 8 << 5;
        QTest::newRow("only in the first half: at the limit")
            << QStringLiteral("a> bbbbbbbbbbbb") << 10 << 10;
        QTest::newRow("no surrogate pair parted")
            << QStringLiteral("abc") + QString::fromUtf8("😀😀😀") << 4 << 3;
        QTest::newRow("no combining mark parted")
            << QStringLiteral("abcdか") + QChar(0x3099) + QStringLiteral("xyz") << 5 << 4;
    }
    void cuts()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(int, cut);
        QCOMPARE(int(continuation::cutAt(text, limit)), cut);
    }

    void longLinesAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isLong");
        const int limit = continuation::kSplitLength;
        QTest::newRow("short lines") << repeated(QStringLiteral("<P>abc</P>\r\n"), 2000) << false;
        QTest::newRow("exactly the limit, CR LF")
            << QString(limit, u'x') + QStringLiteral("\r\n") + QString(limit, u'y') << false;
        QTest::newRow("one over") << QString(limit + 1, u'x') << true;
        QTest::newRow("CR breaks only") << repeated(QString(100, u'x') + u'\r', 100) << false;
        QTest::newRow("U+2029 breaks only")
            << repeated(QString(100, u'x') + QChar(QChar::ParagraphSeparator), 100) << false;
        QTest::newRow("long after CR lines")
            << repeated(QStringLiteral("ab\r"), 10) + QString(limit + 1, u'z') << true;
    }
    void longLinesAreFound()
    {
        QFETCH(QString, text);
        QFETCH(bool, isLong);
        QCOMPARE(continuation::hasLongLine(text), isLong);
    }

    void pagesComeBackWhole_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("one line of tags") << tagLine(60000);
        QTest::newRow("one line without a space or a tag") << QString(30000, u'x');
        QTest::newRow("long line between short ones, CR LF")
            << QStringLiteral("<HTML>\r\n") + tagLine(20000) + QStringLiteral("\r\n</HTML>\r\n");
        QTest::newRow("a line just over the limit before CR LF")
            << QString(continuation::kSplitLength + 1, u'x') + QStringLiteral("\r\nend");
        QTest::newRow("characters outside the BMP")
            << QStringLiteral("a") + repeated(QString::fromUtf8("😀"), 9000);
        QTest::newRow("combining marks") << repeated(QStringLiteral("か") + QChar(0x3099), 9000);
        QTest::newRow("held characters") << tagLine(9000) + QChar(0xFDD0) + tagLine(9000);
    }
    void pagesComeBackWhole()
    {
        QFETCH(QString, page);
        FreeSpace edit;
        edit.setText(page);
        QVERIFY(ContinuationIndex::of(edit.document())->count() > 0);
        checkShape(edit);
        QCOMPARE(edit.Text(), page);
        QCOMPARE(edit.textLength(), int(page.size()));
        edit.selectAll();
        QCOMPARE(edit.SelText(), page);
        QCOMPARE(edit.SelLength(), int(page.size()));
    }

    // Every selection of up to four characters that starts within two of a
    // boundary reads and maps as the same stretch of the page.
    void positionsAroundBoundaries()
    {
        const QString page = QStringLiteral("<P>\r\n") +
                             QString(continuation::kSplitLength + 1, u'x') +
                             QStringLiteral("\r\n") + QStringLiteral("a") +
                             repeated(QString::fromUtf8("😀"), continuation::kSplitLength * 3 / 4) +
                             QStringLiteral("\r\n");
        FreeSpace edit;
        edit.setText(page);
        const QList<int> cuts = boundaries(edit);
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
                    }
                }
            }
        }
    }

    void keysStepOverBoundaries()
    {
        const QString page = tagLine(20000);
        FreeSpace edit;
        edit.setText(page);
        edit.show();
        const int cut = boundaries(edit).first();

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
        edit.undo();
        QCOMPARE(edit.Text(), page);

        edit.setSelStart(cut);
        edit.moveCursor(QTextCursor::PreviousCharacter); // the end of the block before
        QCOMPARE(edit.SelStart(), cut);
        press(edit, Qt::Key_Delete);
        QCOMPARE(edit.Text(), QString(page).remove(cut, 1));
        edit.undo();
        QCOMPARE(edit.Text(), page);

        edit.setSelStart(cut);
        press(edit, Qt::Key_Return);
        QCOMPARE(edit.Text(), QString(page).insert(cut, QStringLiteral("\r\n")));
        checkShape(edit);
        QCOMPARE(ContinuationIndex::of(edit.document())->lineCount(), 2);
        edit.undo();
        QCOMPARE(edit.Text(), page);
        checkShape(edit);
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
        FreeSpace edit;
        edit.setText(page);
        edit.show();
        const int cut = boundaries(edit).first();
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
        checkShape(edit);
        QCOMPARE(ContinuationIndex::of(edit.document())->lineCount(),
                 int(expected.count(QStringLiteral("\r\n"))) + 1);
        edit.undo();
        QApplication::processEvents();
        QCOMPARE(edit.Text(), page);
        checkShape(edit);
        edit.redo();
        QApplication::processEvents();
        QCOMPARE(edit.Text(), expected);
        checkShape(edit);
    }

    void typingGrowsAndShrinksLines()
    {
        const QString start = QString(continuation::kSplitLength - 3, u'x');
        FreeSpace edit;
        edit.setText(start);
        edit.show();
        edit.moveCursor(QTextCursor::End);
        QTest::keyClicks(&edit, QStringLiteral("abcdefgh"));
        QCOMPARE(edit.Text(), start + QStringLiteral("abcdefgh"));
        QVERIFY(edit.document()->blockCount() > 1);
        checkShape(edit);
        const int taken = continuation::kSplitLength * 3 / 4;
        for (int i = 0; i < taken; ++i)
            press(edit, Qt::Key_Backspace);
        QApplication::processEvents();
        QCOMPARE(edit.Text(), start.left(start.size() + 8 - taken));
        // Small pieces go back together.
        QCOMPARE(edit.document()->blockCount(), 1);
        checkShape(edit);
    }

    void pastedLongLineIsCut()
    {
        FreeSpace edit;
        edit.setText(QStringLiteral("<P>\r\n"));
        edit.moveCursor(QTextCursor::End);
        const QString line = tagLine(50000);
        edit.setSelText(line);
        QCOMPARE(edit.Text(), QStringLiteral("<P>\r\n") + line);
        checkShape(edit);
        edit.undo();
        QCOMPARE(edit.Text(), QStringLiteral("<P>\r\n"));
        QCOMPARE(ContinuationIndex::of(edit.document())->count(), 0);
    }

    void linesAndPositionsOfTheIndex()
    {
        const QString page = QStringLiteral("a\r\n") + tagLine(10000) +
                             QStringLiteral("\r\nb\r\n") + tagLine(10000) + QStringLiteral("\r\nc");
        FreeSpace edit;
        edit.setText(page);
        const ContinuationIndex* index = ContinuationIndex::of(edit.document());
        QCOMPARE(index->lineCount(), 5);
        const QStringList lines = page.split(QStringLiteral("\r\n"));
        for (int line = 0; line < 5; ++line) {
            const QTextBlock first =
                edit.document()->findBlockByNumber(index->firstBlockOfLine(line));
            QVERIFY(!continuation::isContinuation(first));
            QVERIFY(lines[line].startsWith(first.text()));
            QCOMPARE(index->lineOfBlock(first.blockNumber()), line);
        }
        // Page positions count a break as one and a boundary as none.
        QString pageText = page;
        pageText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (int position : {0, 5, 9000, 10004, int(pageText.size()) - 1}) {
            const int qt = index->toQtPosition(position);
            QCOMPARE(index->toPagePosition(qt), position);
            QCOMPARE(edit.document()->characterAt(qt), pageText.at(position) == u'\n'
                                                           ? QChar(QChar::ParagraphSeparator)
                                                           : pageText.at(position));
        }
        QCOMPARE(pageRawText(*edit.document()),
                 QString(pageText).replace(u'\n', QChar(QChar::ParagraphSeparator)));
    }

    void gutterNumbersLinesNotBlocks()
    {
        FreeSpace edit;
        edit.setText(QStringLiteral("a\r\n") + tagLine(5000) + QStringLiteral("\r\nb"));
        edit.setWordWrap(false);
        edit.setLineNumbersShown(true);
        edit.resize(600, 1200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QVERIFY(edit.document()->blockCount() > 4);
        QList<int> numbers;
        for (const FreeSpace::LineLabel& label : edit.visibleLineLabels())
            numbers.append(label.number);
        QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    }

    // The caret panel counts lines and columns of the page, and a selection
    // across a cut counts no character for it.
    void caretFiguresAcrossBlocks()
    {
        const QString longLine = tagLine(5000);
        QWidget window;
        auto* edit = new FreeSpace(&window);
        Document document(&window, edit);
        edit->setText(QStringLiteral("a\r\n") + longLine + QStringLiteral("\r\nb"));
        const QTextDocument& doc = *edit->document();
        QVERIFY(doc.blockCount() > 4);
        ColumnCount column;
        for (const int offset : {0, 1500, int(longLine.size())}) {
            const int qt = qtPositionInLine(doc, 1, offset);
            QCOMPARE(lineAndOffset(doc, qt), (std::pair<int, int>{1, offset}));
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
        QCOMPARE(doc.characterAt(qtPositionInLine(doc, 2, 0)), QChar(u'b'));
        QCOMPARE(qtPositionInLine(doc, 1, 1 << 20), qtPositionInLine(doc, 1, int(longLine.size())));
    }

    // The journal records the page, not its blocks: edits that cut, join
    // or step over continuation boundaries replay to the page as it is.
    void journalReplaysThePage()
    {
        QTemporaryDir folder;
        QWidget window;
        FreeSpace edit;
        Document document(&window, &edit);
        edit.setText(QStringLiteral("<P>\r\n") + tagLine(20000) + QStringLiteral("\r\nend"));
        edit.show();
        recovery::Journal journal(document, folder.path());
        journal.startUntitled(recovery::JournalHeader{});
        const int cut = boundaries(edit).at(1);

        edit.setSelStart(cut - 2);
        edit.setSelLength(4);
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        edit.setSelStart(cut + 10);
        press(edit, Qt::Key_Return);
        edit.setSelStart(boundaries(edit).first());
        press(edit, Qt::Key_Backspace);
        press(edit, Qt::Key_Delete);
        edit.moveCursor(QTextCursor::End);
        edit.setSelText(tagLine(9000) + QStringLiteral("\r\n") + tagLine(5000));
        edit.undo();
        edit.setSelStart(5);
        edit.setSelLength(30000);
        press(edit, Qt::Key_Delete);
        QApplication::processEvents();
        journal.writeNow();

        const recovery::ParsedJournal read = recovery::parseJournal(contentsOf(journal.path()));
        QVERIFY(read.readable);
        QCOMPARE(recovery::replay(read).text, pageRawText(*edit.document()));
    }
};

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"
