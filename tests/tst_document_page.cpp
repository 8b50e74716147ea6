// Document's page interface: page positions in and out, whatever the
// editing area does with long lines inside.
#include "editor/document.h"
#include "editor/free_space.h"

#include <QSignalSpy>
#include <QtTest>

using mh::Document;

namespace
{

// The page's lines as the interface must see them: U+2029 between lines.
QStringList linesOf(const mh::store::Snapshot& page)
{
    // n separators give n + 1 lines; an empty page gives one empty line.
    return page.text().split(QChar::ParagraphSeparator);
}

// Members are built in declaration order: the window, then the FreeSpace parented to it, then the
// Document over both. `text` therefore exists when `document` is given it.
struct Page {
    QWidget window;
    mh::FreeSpace* text = new mh::FreeSpace(&window);
    Document document{&window, text};

    // Gives the window and the editing area one fixed size of 500 by 300, then sets the content
    // and shows the window.
    explicit Page(const QString& content)
    {
        window.resize(500, 300);
        text->resize(500, 300);
        text->setText(content);
        window.show();
    }
    // The page as Document presents it, with U+2029 as the only line separator.
    QString whole() const { return document.page().text(); }
};

// Each piece "<td>セル</td> " is 12 units long. The loop stops once the line reaches 5000, which
// takes 417 pieces, or 5004 units with no break.
QString longLine()
{
    QString line;
    while (line.size() < 5000)
        line += QStringLiteral("<td>セル</td> ");
    return line;
}

} // namespace

class TestDocumentPage : public QObject
{
    Q_OBJECT

private slots:
    void positionsAreThePagesAcrossCuts();
    void linesAndEditsInPagePositions();
    void marksAndUndo();
};

void TestDocumentPage::positionsAreThePagesAcrossCuts()
{
    const QString line = longLine();
    // The CR LF pairs must come out as one U+2029 each, whatever the editing area does inside the
    // long line.
    Page page(QStringLiteral("<table>\r\n") + line + QStringLiteral("\r\n</table>"));
    const QString whole = page.whole();
    QCOMPARE(whole, QStringLiteral("<table>") + QChar::ParagraphSeparator + line +
                        QChar::ParagraphSeparator + QStringLiteral("</table>"));
    // Ranges across the cuts the editing area made inside the long line.
    for (const auto& [from, to] :
         {std::pair{8, 8 + 3000}, std::pair{2000, 4100}, std::pair{5000, 5010}}) {
        // The long line starts at 8, after the seven units of "<table>" and one separator, and
        // ends at 5012. Each range below lies inside it.
        page.document.select(from, to);
        QCOMPARE(page.document.anchor(), mh::store::Position(from));
        QCOMPARE(page.document.caret(), mh::store::Position(to));
        // The area's own selected text must be exactly those page units: a cut inside the line
        // must add or lose none.
        QCOMPARE(page.text->SelText(), whole.mid(from, to - from));
    }
    // A reversed selection, anchor after caret. The start and end must still come back ordered.
    page.document.select(4100, 2000);
    QCOMPARE(page.document.selectionStart(), mh::store::Position(2000));
    QCOMPARE(page.document.selectionEnd(), mh::store::Position(4100));
}

void TestDocumentPage::linesAndEditsInPagePositions()
{
    const QString line = longLine();
    Page page(QStringLiteral("one\n") + line + QStringLiteral("\nthree"));
    const QStringList lines = linesOf(page.document.page());
    QCOMPARE(page.document.lineCount(), std::int64_t(lines.size()));
    mh::store::Position start = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // Each line starts one unit after the previous line's end, the unit of its separator.
        QCOMPARE(page.document.lineStart(i), start);
        QCOMPARE(page.document.lineLength(i), mh::store::Position(lines[i].size()));
        // The position just past a line's last unit, where its separator sits, still belongs to
        // that line.
        QCOMPARE(page.document.lineOf(start + lines[i].size()), std::int64_t(i));
        start += lines[i].size() + 1;
    }
    // A line number past the last line clamps to the page's length.
    QCOMPARE(page.document.lineStart(99), mh::store::Position(page.whole().size()));

    QSignalSpy changed(&page.document, &Document::pageChanged);
    QString expected = page.whole();
    // Across a cut and with a break of each kind in the text.
    page.document.replaceRange(1020, 10, QStringLiteral("A\r\nB\nC"));
    expected.replace(1020, 10,
                     QStringLiteral("A") + QChar::ParagraphSeparator + QStringLiteral("B") +
                         QChar::ParagraphSeparator + QStringLiteral("C"));
    QCOMPARE(page.whole(), expected);
    // The caret ends after the inserted text as the page counts it: 1020 + 5, not 1020 + 7.
    QCOMPARE(page.document.caret(), mh::store::Position(1020 + 5));
    QVERIFY(!changed.isEmpty());
    // pageChanged's first argument is where the change began.
    QCOMPARE(changed.first().at(0).value<mh::store::Position>(), mh::store::Position(1020));
}

void TestDocumentPage::marksAndUndo()
{
    const QString line = longLine();
    Page page(line);
    const QString whole = page.whole();
    // Each mark is a page position, a length and a background. Reading back the span the area
    // reports for each must give the same page text, across the line's cuts.
    page.document.setMarks({{1000, 50, Qt::yellow}, {3000, 4, Qt::cyan}});
    const QList<mh::PageView::Mark> drawn = page.text->marks();
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(page.document.page().text(drawn[0].start, drawn[0].length), whole.mid(1000, 50));
    QCOMPARE(page.document.page().text(drawn[1].start, drawn[1].length), whole.mid(3000, 4));
    QCOMPARE(drawn[1].background, QColor(Qt::cyan));

    QSignalSpy undoable(&page.document, &Document::undoAvailable);
    // The constructor's setText leaves nothing to undo.
    QVERIFY(!page.document.isUndoAvailable());
    page.document.replaceRange(0, 4, QStringLiteral("<TD>"));
    QVERIFY(page.document.isUndoAvailable());
    // The last undoAvailable emission must carry true, as the state now is.
    QVERIFY(!undoable.isEmpty() && undoable.last().at(0).toBool());
    page.document.undo();
    // Undo restores the whole page, including the four units replaced.
    QCOMPARE(page.whole(), whole);
    QVERIFY(page.document.isRedoAvailable());
    page.document.redo();
    QCOMPARE(page.whole().left(4), QStringLiteral("<TD>"));
}

QTEST_MAIN(TestDocumentPage)
#include "tst_document_page.moc"
