// Colours in the editing area: what gets which format, and what must not
// change because of them.
#include "editor/line_colours.h"
#include "support/window_fixture.h"

#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

using namespace mh;

namespace
{
// The foreground colour the layout gives the character at column of line.
QColor colourAt(FreeSpace& text, int line, int column)
{
    // An invalid QColor stands for "no colour" both when highlighting is off and when no range
    // covers the column. Callers compare against QColor() for plain text.
    if (!text.isHighlighting())
        return QColor();
    // Ranges give start and length in columns of that line. The first range that covers the column
    // decides the colour.
    for (const QTextLayout::FormatRange& range : text.colours()->lineFormats(line)) {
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
        // QTRY is used because colouring may only arrive after the event loop has run. Once column
        // 1 has a colour, the other reads follow.
        QTRY_VERIFY(colourAt(f.text(), 0, 1).isValid());
        const QColor tag = colourAt(f.text(), 0, 1);
        const QColor attribute = colourAt(f.text(), 0, 3);
        const QColor value = colourAt(f.text(), 0, 9);
        const QColor reference = colourAt(f.text(), 0, 16);
        const QColor comment = colourAt(f.text(), 1, 0);
        const QList<QColor> all{tag, attribute, value, reference, comment};
        // Each pair of the five colours is compared once, and the row labels name the two indexes
        // that clash.
        for (int i = 0; i < all.size(); ++i) {
            QVERIFY(all[i].isValid());
            for (int j = i + 1; j < all.size(); ++j)
                QVERIFY2(all[i] != all[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
        // Column 22 is the "t" of "text" after "&amp; ", outside any tag.
        QCOMPARE(colourAt(f.text(), 0, 22), QColor()); // plain text stays plain
        QCOMPARE(colourAt(f.text(), 2, 2), comment);   // the comment goes on
    }

    void colouringChangesNeitherTextNorMarker()
    {
        WindowFixture f;
        const QString page = QStringLiteral("<B CLASS=\"x\">a</B>\r\n");
        f.text().setText(page);
        f.doc().setKas(QString());
        // Switching highlighting off and on again and changing the base colour may both recolour
        // the page. Neither may count as an edit.
        f.text().setSyntaxHighlighting(false);
        f.text().setSyntaxHighlighting(true);
        QPalette dark = f.text().palette();
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        f.text().setPalette(dark);
        // The short wait lets any deferred recolouring run before the marker and the text are
        // checked.
        QTest::qWait(20);
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.text().Text(), page);
    }

    void darkThemesGetLightColours()
    {
        FreeSpace text;
        // useColoursFor takes the background colour. A light background must give a dark tag-name
        // colour, and a near-black background a light one.
        text.colours()->useColoursFor(Qt::white);
        const QColor onLight = text.colours()->format(HtmlToken::TagName).foreground().color();
        text.colours()->useColoursFor(QColor(20, 20, 20));
        const QColor onDark = text.colours()->format(HtmlToken::TagName).foreground().color();
        QVERIFY(onLight.lightnessF() < 0.5);
        QVERIFY(onDark.lightnessF() > 0.5);
    }

    // A comment opened at the end of a line far longer than the colours
    // are given for (such a line is shown plain) still goes on into the
    // next line; taken away again, it no longer does.
    void longLinesCarryTheirStateOn()
    {
        WindowFixture f;
        const QString longLine = QStringLiteral("<B>") + QString(20000, QLatin1Char('x')) +
                                 QStringLiteral("<I>") + QStringLiteral("<!-- a");
        f.text().setText(longLine + QStringLiteral("\r\nstill -->\r\n<!-- b -->"));
        QVERIFY(f.text().isHighlighting());
        QCOMPARE(f.doc().lineCount(), 3);
        const QColor comment = f.text().colours()->format(HtmlToken::Comment).foreground().color();
        QTRY_COMPARE(colourAt(f.text(), 1, 0), comment);
        QCOMPARE(colourAt(f.text(), 2, 1), comment);
        // The comment's opening taken away.
        const store::Position open = f.doc().lineStart(0) + longLine.size() - 6;
        f.doc().replaceRange(open, 6, QString());
        QTRY_VERIFY(colourAt(f.text(), 1, 0) != comment);
    }

    // The cut-off by size is gone: a page of more than 5 Mi characters is
    // coloured where it is shown, and only there, until it is scrolled to.
    void largePagesAreColouredWhereShown()
    {
        WindowFixture f;
        const QString line = QStringLiteral("<P>x</P>\n");
        // Each line is 9 units. 5 * 1024 * 1024 / 9 + 1 = 582543 lines, which is 5242887 units,
        // just over 5 Mi.
        const QString big = line.repeated(5 * 1024 * 1024 / line.size() + 1);
        f.text().setText(big);
        QVERIFY(f.text().isHighlighting());
        // The text ends in "\n", so the last line is empty. lineCount() - 2 is the last
        // "<P>x</P>".
        const int last = int(f.doc().lineCount()) - 2;
        QTRY_VERIFY(colourAt(f.text(), 0, 1).isValid());
        // Only what was shown was read.
        QVERIFY(f.text().colours()->knownLines() < 1000);
        // Moving the caret to the last line brings it into view, which is what lets it be read and
        // coloured.
        f.doc().setCaret(f.doc().lineStart(last));
        QTRY_COMPARE(colourAt(f.text(), last, 1), colourAt(f.text(), 0, 1));
        f.text().setSyntaxHighlighting(false);
        QVERIFY(!f.text().isHighlighting());
        // With highlighting off, every line reads plain, including lines that were coloured
        // before.
        QCOMPARE(colourAt(f.text(), last, 1), QColor());
        f.doc().setCaret(0);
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
        // Column 7 is ")" after "a<b". Inside SCRIPT, "<b" is not a tag, so it gets no colour.
        QTest::newRow("script body stays plain") << "<SCRIPT type=\"x\">"
                                                 << "if (a<b) f();" << 7 << -1;
        QTest::newRow("after the script") << "<script>\r\nvar s = '<i>';\r\n</SCRIPT>"
                                          << "<B>t</B>" << 1 << tag;
        QTest::newRow("style body stays plain") << "<STYLE>"
                                                << "a<b {}" << 2 << -1;
        // "</SCRIPTS>" does not end the script, so the body goes on and the "<B>" below stays
        // plain.
        QTest::newRow("script end tag in a comment of its body")
            << "<SCRIPT>\r\nx = 1; // </SCRIPTS>"
            << "<B>t</B>" << 1 << -1;
        // The double-quoted value stays open across the break. Column 0 of the next line, "c", is
        // still value, and "HREF" at column 3 is an attribute.
        QTest::newRow("value with > open above") << "<A TITLE=\"a>b"
                                                 << "c\" HREF=x>t" << 0 << value;
        QTest::newRow("attribute after that value") << "<A TITLE=\"a>b"
                                                    << "c\" HREF=x>t" << 3 << attribute;
        // With single quotes, ">" at column 9 closes the tag, and "t" at column 10 is plain text.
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
        // 3000 filler lines put the checked line far outside the first view.
        const QString filler = QStringLiteral("filler line\r\n").repeated(3000);
        f.text().setText(above + QStringLiteral("\r\n") + filler + below);
        const int line = int(f.doc().lineCount()) - 1;
        // Before the caret moves, the checked line has not been read, so the state has to be
        // carried down to it on demand.
        QVERIFY(f.text().colours()->knownLines() < line);
        f.doc().setCaret(f.doc().lineStart(line));
        const QColor expected =
            token < 0 ? QColor()
                      : f.text().colours()->format(HtmlToken(token)).foreground().color();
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
        const QColor comment = text.colours()->format(HtmlToken::Comment).foreground().color();
        const int far = 4990;
        QVERIFY(text.colours()->knownLines() < far);

        // An unclosed "<!--" at the top turns every later line into comment.
        f.doc().replaceRange(0, 0, QStringLiteral("<!--"));
        QCOMPARE(colourAt(text, 0, 0), comment);
        QCOMPARE(colourAt(text, 3, 1), comment);
        // Only the shown lines are read again right away, not the 5000 below.
        QVERIFY(text.colours()->knownLines() < 200);

        // Scrolling down colours the far line, but the page revision, the undo steps and the
        // cleared marker must all stay as they were.
        const quint64 revision = f.doc().pageRevision();
        const int undoSteps = text.undoSteps();
        f.doc().setKas(QString());
        f.doc().setCaret(f.doc().lineStart(far));
        QTRY_COMPARE(colourAt(text, far, 1), comment);
        QCOMPARE(f.doc().pageRevision(), revision);
        QCOMPARE(text.undoSteps(), undoSteps);
        QCOMPARE(f.doc().Kas(), QString());

        f.doc().setCaret(0);
        f.doc().undo();
        QCOMPARE(colourAt(text, 3, 1), tag);
        f.doc().setCaret(f.doc().lineStart(far));
        QTRY_COMPARE(colourAt(text, far, 1), tag);
    }

    // Typing inside a line keeps the states below it: nothing is read again.
    void editKeepingTheStateReadsNothingMore()
    {
        WindowFixture f;
        FreeSpace& text = f.text();
        text.setText(QStringLiteral("<B>x</B>\r\n").repeated(5000));
        f.doc().setCaret(f.doc().lineStart(4999));
        // Visiting the last line makes nearly all 5000 line states known before the edits.
        QTRY_VERIFY(text.colours()->knownLines() > 4900);
        f.doc().setCaret(0);
        const std::int64_t read = text.colours()->linesRead();
        f.doc().replaceRange(f.doc().lineStart(2), 0, QStringLiteral("<I>"));
        text.colours()->stateBefore(4999);
        QCOMPARE(text.colours()->linesRead(), read + 1);
        f.doc().replaceRange(f.doc().lineStart(2), 0, QStringLiteral("\r\n"));
        text.colours()->stateBefore(4999);
        QVERIFY(text.colours()->linesRead() <= read + 4);
    }
};

QTEST_MAIN(HtmlHighlightTest)
#include "tst_html_highlight.moc"
