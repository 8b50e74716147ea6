// Colours and line numbers of the view drawn over the page's store: which
// token gets which colour across lines, the states kept right through edits,
// undo and redo, how little a long page reads to colour a screen, and the
// gutter's numbers and width.
#include "editor/html_colours.h"
#include "editor/line_colours.h"
#include "editor/page_view.h"
#include "editor/page_view_gutter.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

using namespace mh;
using store::Position;

namespace
{

// The foreground a line's formats give the character at a column; invalid
// when it is plain.
QColor colourAt(const QList<QTextLayout::FormatRange>& ranges, int column)
{
    for (const QTextLayout::FormatRange& range : ranges) {
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    }
    return QColor();
}

// The state each line starts in, reading the page's text cut at every
// break the store knows.
std::vector<HtmlLineState> startsOf(const store::Snapshot& page)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n|") + QChar(0x2029));
    const QStringList lines = page.text().split(breaks);
    std::vector<HtmlLineState> starts{HtmlLineState::Text};
    for (qsizetype line = 0; line + 1 < lines.size(); ++line)
        starts.push_back(htmlLineEndState(lines[line], starts.back()));
    // Cut as the store cuts it.
    if (std::int64_t(starts.size()) != page.lineCount())
        starts.clear();
    return starts;
}

// A view with colours at a fixed size, shown without taking the focus (so
// no caret is drawn).
struct Coloured {
    PageView view;
    LineColours* colours = nullptr;
    explicit Coloured(const QString& text, QSize size = QSize(400, 300))
    {
        view.setFocusPolicy(Qt::NoFocus);
        view.resize(size);
        view.setText(text);
        colours = new LineColours(&view);
        view.show();
    }
    QImage shot() { return view.viewport()->grab().toImage(); }
    // The rows from the top of a line down to the viewport's bottom.
    QRect below(std::int64_t line)
    {
        const QRect row = view.positionRect(view.snapshot().lineStart(line));
        return QRect(0, row.top(), view.viewport()->width(), view.viewport()->height() - row.top());
    }
};

QString linesOf(int count, const QString& line)
{
    QString text;
    text.reserve(count * (line.size() + 1));
    for (int i = 0; i < count; ++i)
        text += line + QLatin1Char('\n');
    return text;
}

} // namespace

class TestPageViewColours : public QObject
{
    Q_OBJECT
private slots:
    void tokensAreColouredFromTheLineBefore_data();
    void tokensAreColouredFromTheLineBefore();
    void darkBackgroundsGetTheEditingAreasLightColours();
    void anEditOpeningACommentRecoloursTheLinesBelow();
    void statesStayRightThroughEditsUndoAndRedo();
    void aLongPageReadsOnlyWhatIsShown();
    void gutterNumbersStandBesideFirstRows();
    void gutterWidthFollowsTheDigits_data();
    void gutterWidthFollowsTheDigits();
};

void TestPageViewColours::tokensAreColouredFromTheLineBefore_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("token"); // -1: plain

    const QString sample = QStringLiteral("<A HREF=\"x.htm\">&amp; text</A>\n"
                                          "<!-- note\n"
                                          "more -->\n"
                                          "after <B>");
    const int plain = -1;
    QTest::newRow("tag name") << sample << 0 << 1 << int(HtmlToken::TagName);
    QTest::newRow("attribute") << sample << 0 << 3 << int(HtmlToken::AttributeName);
    QTest::newRow("value") << sample << 0 << 9 << int(HtmlToken::AttributeValue);
    QTest::newRow("reference") << sample << 0 << 17 << int(HtmlToken::CharacterReference);
    QTest::newRow("text") << sample << 0 << 23 << plain;
    QTest::newRow("comment opened") << sample << 1 << 6 << int(HtmlToken::Comment);
    QTest::newRow("comment goes on") << sample << 2 << 1 << int(HtmlToken::Comment);
    QTest::newRow("after the comment") << sample << 3 << 1 << plain;
    QTest::newRow("tag after it") << sample << 3 << 7 << int(HtmlToken::TagName);

    const QString tag = QStringLiteral("<IMG\n  SRC=\"a\n b.gif\"\n  ALT='x'>done");
    QTest::newRow("tag goes on") << tag << 1 << 2 << int(HtmlToken::AttributeName);
    QTest::newRow("value goes on") << tag << 2 << 1 << int(HtmlToken::AttributeValue);
    QTest::newRow("after the value") << tag << 3 << 3 << int(HtmlToken::AttributeName);
    QTest::newRow("after the tag") << tag << 3 << 11 << plain;

    // Every kind of break the store knows ends a line.
    const QString breaks =
        QStringLiteral("<!-- a\r\nb\rc") + QChar(0x2029) + QStringLiteral("d -->\ne");
    QTest::newRow("after CR LF") << breaks << 1 << 0 << int(HtmlToken::Comment);
    QTest::newRow("after CR") << breaks << 2 << 0 << int(HtmlToken::Comment);
    QTest::newRow("after U+2029") << breaks << 3 << 0 << int(HtmlToken::Comment);
    QTest::newRow("closed") << breaks << 4 << 0 << plain;

    const QString script = QStringLiteral("<SCRIPT>\nif (a<b) x = \"<B>\";\n</SCRIPT><I>");
    QTest::newRow("script body plain") << script << 1 << 15 << plain;
    QTest::newRow("after the script") << script << 2 << 10 << int(HtmlToken::TagName);
}

void TestPageViewColours::tokensAreColouredFromTheLineBefore()
{
    QFETCH(QString, page);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, token);
    Coloured c(page);
    const QColor expected =
        token < 0 ? QColor() : c.colours->format(HtmlToken(token)).foreground().color();
    QCOMPARE(colourAt(c.colours->lineFormats(line), column), expected);
    QCOMPARE(c.colours->stateBefore(line), startsOf(c.view.snapshot())[std::size_t(line)]);
    // What the view shows is what it was given: not the plain page.
    Coloured plain(page);
    plain.colours->setEnabled(false);
    QVERIFY(plain.colours->lineFormats(line).isEmpty());
    QVERIFY(plain.shot() != c.shot());
}

void TestPageViewColours::darkBackgroundsGetTheEditingAreasLightColours()
{
    Coloured c(QStringLiteral("<B>x</B>"));
    for (const QColor background : {QColor(Qt::white), QColor(20, 20, 20)}) {
        c.colours->useColoursFor(background);
        const HtmlTokenFormats expected = htmlTokenFormats(background);
        for (int token = 0; token < int(expected.size()); ++token)
            QCOMPARE(c.colours->format(HtmlToken(token)), expected[std::size_t(token)]);
    }
    QVERIFY(c.colours->format(HtmlToken::TagName).foreground().color().lightnessF() > 0.5);
    // A dark palette on the view chooses them too.
    QPalette dark = c.view.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    c.view.setPalette(dark);
    QVERIFY(c.colours->format(HtmlToken::TagName).foreground().color().lightnessF() > 0.5);
    dark.setColor(QPalette::Base, Qt::white);
    c.view.setPalette(dark);
    QVERIFY(c.colours->format(HtmlToken::TagName).foreground().color().lightnessF() < 0.5);
}

void TestPageViewColours::anEditOpeningACommentRecoloursTheLinesBelow()
{
    const QString page = linesOf(30, QStringLiteral("<P CLASS=\"a\">line &amp; text</P>"));
    Coloured c(page);
    QVERIFY(QTest::qWaitForWindowExposed(&c.view));
    const QImage before = c.shot();
    // Typed at the start of the third line, key by key, as the view keeps
    // the layouts of lines whose text did not change.
    const Position third = c.view.snapshot().lineStart(2);
    c.view.setSelection(third, third);
    QTest::keyClicks(&c.view, QStringLiteral("<!--"));
    QCOMPARE(c.view.snapshot().lineText(2).left(4), QStringLiteral("<!--"));
    const QColor comment = c.colours->format(HtmlToken::Comment).foreground().color();
    QCOMPARE(colourAt(c.colours->lineFormats(5), 1), comment);
    const QRect lower = c.below(3);
    QVERIFY(!lower.isEmpty());
    Coloured fresh(c.view.snapshot().text());
    const QImage edited = c.shot();
    QCOMPARE(edited.copy(lower), fresh.shot().copy(lower));
    QVERIFY(edited.copy(lower) != before.copy(lower));

    // Undone (told as a new page state, not as an edit), the lines below
    // are as they were.
    c.view.undo();
    QCOMPARE(c.view.snapshot().text(), page);
    QCOMPARE(colourAt(c.colours->lineFormats(5), 1),
             c.colours->format(HtmlToken::TagName).foreground().color());
    QCOMPARE(c.shot().copy(lower), before.copy(lower));
    c.view.redo();
    QCOMPARE(c.shot().copy(lower), edited.copy(lower));

    // A key that leaves the line's end state as it was reads that line alone.
    const std::int64_t read = c.colours->linesRead();
    const std::int64_t known = c.colours->knownLines();
    c.view.setSelection(c.view.snapshot().lineStart(1), c.view.snapshot().lineStart(1));
    QTest::keyClicks(&c.view, QStringLiteral("x"));
    QCOMPARE(c.colours->knownLines(), known);
    QVERIFY2(c.colours->linesRead() - read <= 1,
             qPrintable(QString::number(c.colours->linesRead() - read)));
}

void TestPageViewColours::statesStayRightThroughEditsUndoAndRedo()
{
    // Random pages of markup split by every kind of break, some lines longer
    // than one read, edited anywhere: the states asked for always match
    // those read from the start.
    static const QString pieces[] = {
        QStringLiteral("<!--"),      QStringLiteral("-->"),       QStringLiteral("<a href=\""),
        QStringLiteral("\">"),       QStringLiteral("'"),         QStringLiteral("<script>"),
        QStringLiteral("</script>"), QStringLiteral("<style x>"), QStringLiteral("</style>"),
        QStringLiteral(" text "),    QStringLiteral("&amp;"),     QStringLiteral(">"),
        QStringLiteral("\n"),        QStringLiteral("\r\n"),      QStringLiteral("\r"),
        QString(QChar(0x2029))};
    auto randomText = [](QRandomGenerator& random, int length) {
        QString text;
        while (text.size() < length) {
            const int piece = int(random.bounded(int(std::size(pieces)) + 4));
            text += piece < int(std::size(pieces)) ? pieces[piece]
                                                   : QString(int(random.bounded(120)), u'w');
        }
        return text;
    };
    for (const quint32 seed : {1u, 2u, 3u, 4u}) {
        QRandomGenerator random(seed);
        QString page = randomText(random, 60000);
        // A few lines longer than any one read.
        for (int i = 0; i < 3; ++i)
            page.insert(int(random.bounded(int(page.size()))),
                        QString(9000, u'x') + QStringLiteral("<!-- long"));
        Coloured c(page);
        for (int step = 0; step < 400; ++step) {
            const store::Snapshot now = c.view.snapshot();
            const int kind = int(random.bounded(10));
            if (kind < 2 && c.view.canUndo()) {
                c.view.undo();
            } else if (kind < 4 && c.view.canRedo()) {
                c.view.redo();
            } else {
                const Position at = Position(random.bounded(quint32(now.length() + 1)));
                const Position count = std::min<Position>(
                    now.length() - at, random.bounded(3) == 0 ? random.bounded(2000) : 3);
                c.view.replace(at, count, randomText(random, int(random.bounded(40))));
            }
            if (step % 7 == 0)
                c.shot(); // the view asks for the lines it shows
            // Some edits follow others before anything is read again.
            if (random.bounded(3) == 0)
                continue;
            const store::Snapshot page = c.view.snapshot();
            const std::vector<HtmlLineState> starts = startsOf(page);
            QCOMPARE(std::int64_t(starts.size()), page.lineCount());
            // The lines around the change (where the caret went), and one
            // anywhere.
            const std::int64_t changed = page.lineOf(c.view.caret());
            for (std::int64_t l = std::max<std::int64_t>(0, changed - 3);
                 l <= std::min(changed + 3, page.lineCount() - 1); ++l)
                QCOMPARE(c.colours->stateBefore(l), starts[std::size_t(l)]);
            const std::int64_t line = std::int64_t(random.bounded(quint32(page.lineCount())));
            QCOMPARE(c.colours->stateBefore(line), starts[std::size_t(line)]);
            if (step % 50 == 49) {
                for (std::int64_t l = 0; l < page.lineCount(); ++l)
                    QCOMPARE(c.colours->stateBefore(l), starts[std::size_t(l)]);
            }
        }
    }
}

void TestPageViewColours::aLongPageReadsOnlyWhatIsShown()
{
    // 200 000 short lines, all in a comment opened on the first.
    const QString page =
        QStringLiteral("<!-- open\n") + linesOf(200000, QStringLiteral("<P>x</P>"));
    Coloured c(page);
    QVERIFY(QTest::qWaitForWindowExposed(&c.view));
    c.shot();
    const int rows = c.view.viewport()->height() / c.view.positionRect(0).height() + 1;
    QVERIFY2(c.colours->linesRead() <= 2 * rows + 2,
             qPrintable(QString::number(c.colours->linesRead())));
    QVERIFY(c.colours->knownLines() <= 2 * rows + 2);
    QVERIFY(!c.colours->isReadingAhead());
    const QColor comment = c.colours->format(HtmlToken::Comment).foreground().color();
    QCOMPARE(colourAt(c.colours->lineFormats(3), 0), comment);

    // At the end, the screen is drawn having read a bounded part of the
    // page, plain meanwhile; the rest is read in steps and then coloured.
    const std::int64_t last = c.view.snapshot().lineCount() - 2;
    c.view.setSelection(c.view.snapshot().length(), c.view.snapshot().length());
    const QImage waiting = c.shot();
    QVERIFY(c.colours->isReadingAhead());
    QVERIFY2(c.colours->linesRead() < 100000, qPrintable(QString::number(c.colours->linesRead())));
    QTRY_VERIFY(!c.colours->isReadingAhead());
    QVERIFY(c.colours->knownLines() >= last);
    const QRect lastRows = c.below(last - 5);
    // The same rows of a view that read the whole page before drawing.
    auto readFirst = [&c, last] {
        PageView fresh;
        fresh.setFocusPolicy(Qt::NoFocus);
        fresh.resize(c.view.size());
        fresh.setText(c.view.snapshot().text());
        auto* colours = new LineColours(&fresh);
        colours->stateBefore(last);
        fresh.show();
        fresh.setSelection(fresh.snapshot().length(), fresh.snapshot().length());
        if (fresh.firstVisibleLine() != c.view.firstVisibleLine())
            return QImage();
        return fresh.viewport()->grab().toImage();
    };
    const QImage coloured = c.shot();
    QVERIFY(coloured.copy(lastRows) != waiting.copy(lastRows));
    QCOMPARE(coloured.copy(lastRows), readFirst().copy(lastRows));

    // A key near the top that keeps its line's end state reads that line
    // alone: the lines after it are known as before.
    const std::int64_t read = c.colours->linesRead();
    c.view.replace(c.view.snapshot().lineStart(5), 0, QStringLiteral("y"));
    QCOMPARE(c.colours->linesRead() - read, std::int64_t(1));
    QVERIFY(c.colours->knownLines() >= last);
    // Closing the comment there changes every line after it: back at the
    // end, the lines shown are read again in steps and lose its colour.
    c.view.replace(c.view.snapshot().lineStart(5), 0, QStringLiteral("-->"));
    c.view.setSelection(c.view.snapshot().length(), c.view.snapshot().length());
    c.shot();
    QVERIFY(c.colours->isReadingAhead());
    QTRY_VERIFY(!c.colours->isReadingAhead());
    const QImage closed = c.shot();
    QVERIFY(closed.copy(lastRows) != coloured.copy(lastRows));
    QCOMPARE(closed.copy(lastRows), readFirst().copy(lastRows));
    QCOMPARE(colourAt(c.colours->lineFormats(last), 1),
             c.colours->format(HtmlToken::TagName).foreground().color());
}

void TestPageViewColours::gutterNumbersStandBesideFirstRows()
{
    PageView view;
    view.resize(320, 400);
    view.setWordWrap(true);
    view.setText(QStringLiteral("short\n") + linesOf(1, QStringLiteral("word ").repeated(60)) +
                 QStringLiteral("end"));
    auto* gutter = new PageViewGutter(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(gutter->font(), view.font());
    const int row = view.positionRect(0).height();
    const QList<PageView::LineLabel> labels = view.visibleLineLabels();
    QCOMPARE(labels.size(), 3);
    const int wrapped = labels[1].height / row;
    QVERIFY2(wrapped >= 3, qPrintable(QString::number(wrapped)));

    QList<PageViewGutter::Number> numbers = gutter->numbers();
    QCOMPARE(numbers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(numbers[i].number, std::int64_t(i + 1));
        QCOMPARE(numbers[i].row.height(), row);
    }
    QCOMPARE(numbers[0].row.top(), 0);
    QCOMPARE(numbers[1].row.top(), row);
    QCOMPARE(numbers[2].row.top(), (1 + wrapped) * row);

    // Drawn beside first rows only: the rows a wrapped line goes on in are
    // left empty.
    const QColor background = view.palette().color(QPalette::Window);
    auto inked = [&](int top) {
        const QImage image = gutter->grab().toImage();
        int count = 0;
        for (int y = top; y < top + row; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) != background ? 1 : 0;
        return count;
    };
    QVERIFY(inked(row) > 0);
    QCOMPARE(inked(2 * row), 0);
    QVERIFY(inked((1 + wrapped) * row) > 0);

    // Scrolled to the wrapped line's second row: its number is above the
    // screen, and the next line's number moves up.
    const Position second = view.positionAt(QPoint(10, 2 * row + row / 2));
    view.verticalScrollBar()->setValue(int(second));
    QCOMPARE(view.firstVisibleLine(), std::int64_t(1));
    numbers = gutter->numbers();
    QVERIFY(!numbers.isEmpty());
    QCOMPARE(numbers[0].number, std::int64_t(3));
    QCOMPARE(numbers[0].row.top(), (wrapped - 1) * row);
    QCOMPARE(inked(0), 0);
    QVERIFY(inked((wrapped - 1) * row) > 0);
}

void TestPageViewColours::gutterWidthFollowsTheDigits_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits"); // shown room, in digits
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("9") << 9 << 2;
    QTest::newRow("100") << 100 << 3;
    QTest::newRow("10 000") << 10000 << 5;
}

void TestPageViewColours::gutterWidthFollowsTheDigits()
{
    QFETCH(int, lines);
    QFETCH(int, digits);
    PageView view;
    view.resize(400, 300);
    view.setText(QStringLiteral("a\n").repeated(lines - 1) + QStringLiteral("a"));
    auto* gutter = new PageViewGutter(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto digit = [&] { return gutter->fontMetrics().horizontalAdvance(QLatin1Char('9')); };
    // Half a digit of room on either side.
    QCOMPARE(gutter->width(), (digits + 1) * digit());
    QCOMPARE(view.viewport()->geometry().left(), gutter->geometry().right() + 1);
    QCOMPARE(gutter->height(), view.viewport()->height());

    // Another page, with another count of digits.
    view.setText(QStringLiteral("a\n").repeated(12344) + QStringLiteral("a"));
    QCOMPARE(gutter->width(), 6 * digit());
    QCOMPARE(view.viewport()->geometry().left(), gutter->geometry().right() + 1);
    // The view's font, larger: wider numbers.
    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    view.setFont(larger);
    QCOMPARE(gutter->font(), view.font());
    QCOMPARE(gutter->width(), 6 * digit());
    QCOMPARE(view.viewport()->geometry().left(), gutter->geometry().right() + 1);
    // Hidden, it gives its room back.
    gutter->hide();
    QCOMPARE(view.viewport()->geometry().left(), view.contentsRect().left());
    gutter->show();
    QCOMPARE(view.viewport()->geometry().left(), gutter->geometry().right() + 1);
}

QTEST_MAIN(TestPageViewColours)
#include "tst_page_view_colours.moc"
