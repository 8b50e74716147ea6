// Colours in the editing area: what gets which format, and what must not
// change because of them.
#include "editor/html_highlighter.h"
#include "support/window_fixture.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

using namespace mh;

namespace
{
// The foreground colour the layout gives the character at column of line.
QColor colourAt(FreeSpace& text, int line, int column)
{
    const QTextBlock block = text.document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    }
    return QColor();
}
} // namespace

class HtmlHighlightTest : public QObject
{
    Q_OBJECT
private slots:
    void samplePageGetsDistinctColours()
    {
        WindowFixture f;
        f.text().setText(QStringLiteral("<A HREF='x.htm'>&amp; text</A>\r\n"
                                        "<!-- note\r\n"
                                        "more -->"));
        QVERIFY(f.text().isHighlighting());
        QTRY_VERIFY(colourAt(f.text(), 0, 1).isValid());
        const QColor tag = colourAt(f.text(), 0, 1);
        const QColor attribute = colourAt(f.text(), 0, 3);
        const QColor value = colourAt(f.text(), 0, 9);
        const QColor reference = colourAt(f.text(), 0, 16);
        const QColor comment = colourAt(f.text(), 1, 0);
        const QList<QColor> all{tag, attribute, value, reference, comment};
        for (int i = 0; i < all.size(); ++i) {
            QVERIFY(all[i].isValid());
            for (int j = i + 1; j < all.size(); ++j)
                QVERIFY2(all[i] != all[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
        QCOMPARE(colourAt(f.text(), 0, 22), QColor()); // plain text stays plain
        QCOMPARE(colourAt(f.text(), 2, 2), comment);   // the comment goes on
    }

    void colouringChangesNeitherTextNorMarker()
    {
        WindowFixture f;
        const QString page = QStringLiteral("<B CLASS=\"x\">a</B>\r\n");
        f.text().setText(page);
        f.doc().setKas(QString());
        f.text().highlighter()->rehighlight();
        QPalette dark = f.text().palette();
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        f.text().setPalette(dark);
        QTest::qWait(20);
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.text().Text(), page);
    }

    void darkThemesGetLightColours()
    {
        HtmlHighlighter highlighter;
        highlighter.useColoursFor(Qt::white);
        const QColor onLight = highlighter.format(HtmlToken::TagName).foreground().color();
        highlighter.useColoursFor(QColor(20, 20, 20));
        const QColor onDark = highlighter.format(HtmlToken::TagName).foreground().color();
        QVERIFY(onLight.lightnessF() < 0.5);
        QVERIFY(onDark.lightnessF() > 0.5);
    }

    // A line far longer than a block may hold is coloured through all the
    // blocks it is held in, and a comment opened at its end goes on into
    // the next line; taken away again, it no longer does.
    void longLinesAreColouredThroughout()
    {
        WindowFixture f;
        const QString longLine = QStringLiteral("<B>") + QString(20000, QLatin1Char('x')) +
                                 QStringLiteral("<I>") + QStringLiteral("<!-- a");
        f.text().setText(longLine + QStringLiteral("\r\nstill -->\r\n<!-- b -->"));
        QVERIFY(f.text().document()->blockCount() > 3);
        QVERIFY(f.text().isHighlighting());
        QTRY_VERIFY(colourAt(f.text(), 0, 1).isValid());
        const QColor tag = colourAt(f.text(), 0, 1);
        const QTextBlock next = f.text().document()->lastBlock().previous();
        QCOMPARE(next.text(), QStringLiteral("still -->"));
        const QTextBlock end = next.previous();
        QVERIFY(end.text().endsWith(QStringLiteral("<I><!-- a")));
        // Scrolled to the end, so that the last blocks are shown.
        f.text().moveCursor(QTextCursor::End);
        f.text().ensureCursorVisible();
        const int tagAt = int(end.text().size()) - 8;
        QTRY_COMPARE(colourAt(f.text(), end.blockNumber(), tagAt), tag);
        const QColor comment = colourAt(f.text(), end.blockNumber(), tagAt + 3);
        QVERIFY(comment.isValid());
        QVERIFY(comment != tag);
        QCOMPARE(colourAt(f.text(), next.blockNumber(), 0), comment);

        QTextCursor cursor(end);
        cursor.setPosition(end.position() + tagAt + 3);
        cursor.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTRY_VERIFY(colourAt(f.text(), next.blockNumber(), 0) != comment);
    }

    // The cut-off by size is gone: a page of more than 5 Mi characters is
    // coloured where it is shown, and only there, until it is scrolled to.
    void largePagesAreColouredWhereShown()
    {
        WindowFixture f;
        const QString line = QStringLiteral("<P>x</P>\n");
        const QString big = line.repeated(5 * 1024 * 1024 / line.size() + 1);
        f.text().setText(big);
        QVERIFY(f.text().isHighlighting());
        const int last = f.text().document()->blockCount() - 2;
        QTRY_VERIFY(colourAt(f.text(), 0, 1).isValid());
        QVERIFY(f.text().document()->findBlockByNumber(last).layout()->formats().isEmpty());
        QScrollBar* bar = f.text().verticalScrollBar();
        bar->setValue(bar->maximum());
        QCOMPARE(colourAt(f.text(), last, 1), colourAt(f.text(), 0, 1));
        f.text().setSyntaxHighlighting(false);
        QVERIFY(!f.text().isHighlighting());
        QCOMPARE(colourAt(f.text(), last, 1), QColor());
        bar->setValue(0);
        QCOMPARE(colourAt(f.text(), 0, 1), QColor());
    }

    // States carried from line to line, checked on a line far below the
    // opening one, read when it is scrolled to.
    void statesCarryDownThePage_data()
    {
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("token"); // -1: plain
        const int tag = int(HtmlToken::TagName);
        const int comment = int(HtmlToken::Comment);
        const int value = int(HtmlToken::AttributeValue);
        const int attribute = int(HtmlToken::AttributeName);
        QTest::newRow("comment open above") << "x <!-- open"
                                            << "<B>t</B>" << 1 << comment;
        QTest::newRow("comment closed above") << "<!-- a -->"
                                              << "<B>t</B>" << 1 << tag;
        QTest::newRow("comment closed on a later line") << "<!-- a\r\n-->"
                                                        << "<B>t</B>" << 1 << tag;
        QTest::newRow("script body stays plain") << "<SCRIPT type=\"x\">"
                                                 << "if (a<b) f();" << 7 << -1;
        QTest::newRow("after the script") << "<script>\r\nvar s = '<i>';\r\n</SCRIPT>"
                                          << "<B>t</B>" << 1 << tag;
        QTest::newRow("style body stays plain") << "<STYLE>"
                                                << "a<b {}" << 2 << -1;
        QTest::newRow("script end tag in a comment of its body")
            << "<SCRIPT>\r\nx = 1; // </SCRIPTS>"
            << "<B>t</B>" << 1 << -1;
        QTest::newRow("value with > open above") << "<A TITLE=\"a>b"
                                                 << "c\" HREF=x>t" << 0 << value;
        QTest::newRow("attribute after that value") << "<A TITLE=\"a>b"
                                                    << "c\" HREF=x>t" << 3 << attribute;
        QTest::newRow("text after the tag") << "<A TITLE='a>b"
                                            << "c' HREF=x>t" << 10 << -1;
    }
    void statesCarryDownThePage()
    {
        QFETCH(QString, above);
        QFETCH(QString, below);
        QFETCH(int, column);
        QFETCH(int, token);
        WindowFixture f;
        const QString filler = QStringLiteral("filler line\r\n").repeated(3000);
        f.text().setText(above + QStringLiteral("\r\n") + filler + below);
        const int line = f.text().document()->blockCount() - 1;
        QVERIFY(f.text().document()->lastBlock().layout()->formats().isEmpty());
        QScrollBar* bar = f.text().verticalScrollBar();
        bar->setValue(bar->maximum());
        const QColor expected =
            token < 0 ? QColor()
                      : f.text().highlighter()->format(HtmlToken(token)).foreground().color();
        QCOMPARE(colourAt(f.text(), line, column), expected);
    }

    // Opening a comment at the top recolours what is shown at once and the
    // rest only when it comes into view; colouring is never an edit.
    void editAtTheTopRecoloursLazily()
    {
        WindowFixture f;
        FreeSpace& text = f.text();
        text.setText(QStringLiteral("<B>x</B>\r\n").repeated(5000));
        QTRY_VERIFY(colourAt(text, 0, 1).isValid());
        const QColor tag = colourAt(text, 0, 1);
        const QColor comment = text.highlighter()->format(HtmlToken::Comment).foreground().color();
        const int far = 4990;
        QVERIFY(text.document()->findBlockByNumber(far).layout()->formats().isEmpty());

        QTextCursor top(text.document());
        top.insertText(QStringLiteral("<!--"));
        QCOMPARE(colourAt(text, 0, 0), comment);
        QCOMPARE(colourAt(text, 3, 1), comment);
        QVERIFY(text.highlighter()->knownBlocks() < 200);
        QVERIFY(text.document()->findBlockByNumber(far).layout()->formats().isEmpty());

        const int revision = text.document()->revision();
        const int undoSteps = text.document()->availableUndoSteps();
        text.document()->setModified(false);
        f.doc().setKas(QString());
        QScrollBar* bar = text.verticalScrollBar();
        bar->setValue(bar->maximum());
        QCOMPARE(colourAt(text, far, 1), comment);
        QCOMPARE(text.document()->revision(), revision);
        QCOMPARE(text.document()->availableUndoSteps(), undoSteps);
        QVERIFY(!text.document()->isModified());
        QCOMPARE(f.doc().Kas(), QString());

        bar->setValue(0);
        text.document()->undo();
        QCOMPARE(colourAt(text, 3, 1), tag);
        bar->setValue(bar->maximum());
        QCOMPARE(colourAt(text, far, 1), tag);
    }

    // Typing inside a line keeps the states below it: nothing is read again.
    void editKeepingTheStateReadsNothingMore()
    {
        WindowFixture f;
        FreeSpace& text = f.text();
        text.setText(QStringLiteral("<B>x</B>\r\n").repeated(5000));
        QScrollBar* bar = text.verticalScrollBar();
        bar->setValue(bar->maximum());
        bar->setValue(0);
        const int known = text.highlighter()->knownBlocks();
        QVERIFY(known > 4900);
        QTextCursor cursor(text.document()->findBlockByNumber(2));
        cursor.insertText(QStringLiteral("<I>"));
        QCOMPARE(text.highlighter()->knownBlocks(), known);
        cursor.insertBlock();
        QCOMPARE(text.highlighter()->knownBlocks(), known + 1);
    }
};

QTEST_MAIN(HtmlHighlightTest)
#include "tst_html_highlight.moc"
