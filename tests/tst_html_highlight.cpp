// Colours in the editing area: what gets which format, and what must not
// change because of them.
#include "editor/html_highlighter.h"
#include "support/window_fixture.h"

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

    // A line over the limit stays plain but still tells the next line that
    // it starts in a comment; made short again, it is coloured.
    void longLinesStayPlain()
    {
        WindowFixture f;
        const int limit = HtmlHighlighter::kLongLineLimit;
        const QString atLimit = QStringLiteral("<B>") + QString(limit - 3, QLatin1Char('x'));
        const QString overLimit =
            QStringLiteral("<B>") + QString(limit, QLatin1Char('x')) + QStringLiteral("<!-- a");
        f.text().setText(atLimit + QStringLiteral("\r\n") + overLimit +
                         QStringLiteral("\r\nstill -->\r\n<!-- b -->"));
        QVERIFY(f.text().isHighlighting());
        QTRY_VERIFY(colourAt(f.text(), 0, 1).isValid());
        const QColor tag = colourAt(f.text(), 0, 1);
        const QColor comment = colourAt(f.text(), 3, 0);
        QVERIFY(comment.isValid());
        QCOMPARE(colourAt(f.text(), 1, 1), QColor());
        QCOMPARE(colourAt(f.text(), 1, limit + 4), QColor());
        QCOMPARE(colourAt(f.text(), 2, 0), comment);

        QTextCursor cursor(f.text().document()->findBlockByNumber(1));
        cursor.setPosition(cursor.position() + 3);
        cursor.setPosition(cursor.position() + limit, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTRY_COMPARE(colourAt(f.text(), 1, 1), tag);
        QCOMPARE(colourAt(f.text(), 1, 4), comment);
        QCOMPARE(colourAt(f.text(), 2, 0), comment);
    }

    void largePagesStayPlain()
    {
        WindowFixture f;
        const QString line = QStringLiteral("<P>x</P>\n");
        const QString big = line.repeated(FreeSpace::kHighlightLimit / line.size() + 1);
        f.text().setText(big);
        QVERIFY(!f.text().isHighlighting());
        f.text().setText(QStringLiteral("<P>small</P>"));
        QVERIFY(f.text().isHighlighting());
        f.text().setSyntaxHighlighting(false);
        QVERIFY(!f.text().isHighlighting());
    }
};

QTEST_MAIN(HtmlHighlightTest)
#include "tst_html_highlight.moc"
