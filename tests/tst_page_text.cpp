// The page's text (Document::page(), the snapshot every reader off the
// window's thread takes) follows the editing area edit by edit: typing, long
// lines held in pieces, undo and redo, a whole new text. Colouring is no edit.
#include "editor/document.h"
#include "editor/free_space.h"
#include "editor/held_characters.h"
#include "editor/line_colours.h"
#include "support/editing_area.h"

#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using mh::Document;

namespace
{

const QChar kBreak = QChar::ParagraphSeparator;

// Text with "\n" breaks as the page holds it: one U+2029 for each.
QString held(QString text)
{
    return text.replace(u'\n', kBreak);
}

// The page reads as `expected` (the page's own form) through its snapshot
// and through the editing area's text (CR LF breaks).
void checkPage(StandalonePage& page, const QString& expected)
{
    QCOMPARE(page.doc.page().text(), expected);
    QCOMPARE(page.doc.page().length(), expected.size());
    QString text = expected;
    text.replace(kBreak, QStringLiteral("\r\n"));
    mh::releaseHeldCharacters(text);
    QCOMPARE(page.area.Text(), text);
}

QString randomPiece(QRandomGenerator& random)
{
    static const QString alphabet = QStringLiteral("<a> \n日本語x");
    const int length = random.bounded(6) == 0 ? 1500 + random.bounded(3000) : random.bounded(5);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(alphabet.size())];
    return text;
}

bool typable(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Types the text, "\n" as Enter.
void type(mh::FreeSpace& area, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(&area, Qt::Key_Return);
        else
            QTest::keyClicks(&area, QString(c));
    }
}

// How many pixels of the colour the editing area shows.
int pixelsOf(mh::FreeSpace& area, const QColor& colour)
{
    const QImage image = area.viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return count;
}

} // namespace

class PageTextTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAsTheText_data();
    void startsAsTheText();
    void followsEdits_data();
    void followsEdits();
    void followsUndoAndRedo();
    void snapshotStaysWhileTyping();
    void colouringIsNoEdit();
};

void PageTextTest::startsAsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page");
    const QString astral = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("empty") << QString() << QString();
    const QString lines = QStringLiteral("<P>a\nb\n").repeated(9000) + "\n\n";
    QTest::newRow("lines and empty lines") << lines << held(lines);
    // The store's chunks of 64 Ki units end in the middle of a pair here.
    const QString pairs = QStringLiteral("x") + astral.repeated(70000);
    QTest::newRow("pairs across chunks") << pairs << pairs;
    // A line separator is a break; U+FDD0 and U+FDD1 are held.
    QTest::newRow("separators held in a line")
        << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0xFDD0) +
               QChar(0xFDD1) + QStringLiteral("\nc")
        << QStringLiteral("a") + kBreak + QStringLiteral("b") + QChar(mh::placeholderOf(0xFDD0)) +
               QChar(mh::placeholderOf(0xFDD1)) + kBreak + QStringLiteral("c");
}

void PageTextTest::startsAsTheText()
{
    QFETCH(QString, text);
    QFETCH(QString, page);
    // The page interface is made over an editing area that already holds
    // the page, and follows it after.
    QWidget owner;
    mh::FreeSpace area;
    area.setText(text);
    Document doc(&owner, &area);
    QCOMPARE(doc.page().text(), page);
    doc.setCaret(doc.page().length());
    QTest::keyClicks(&area, QStringLiteral("!"));
    QCOMPARE(doc.page().text(), page + u'!');
}

void PageTextTest::followsEdits_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

// Random edits, put in through the page interface or typed over a
// selection (where Enter puts "<BR>" before the break), against the same
// edits made on a copy of the text.
void PageTextTest::followsEdits()
{
    QFETCH(int, seed);
    QRandomGenerator random(seed);
    StandalonePage page;
    Document& doc = page.doc;
    page.area.setText(QStringLiteral("<P>first line\nsecond\n") + QString(5000, u'x'));
    QString expected = held(QStringLiteral("<P>first line\nsecond\n") + QString(5000, u'x'));
    checkPage(page, expected);
    // A long line, once held in pieces by the editing area.
    QVERIFY(doc.lineLength(2) > 1024);
    for (int edit = 0; edit < 150; ++edit) {
        const int length = int(doc.page().length());
        const int from = random.bounded(length + 1);
        const int to = qMin(length, from + (random.bounded(3) == 0 ? random.bounded(2000) : 0));
        const int how = random.bounded(4);
        if (how == 0) {
            doc.replaceRange(from, to - from, QString());
            expected.remove(from, to - from);
        } else {
            const QString piece = randomPiece(random);
            if (how == 1 && !piece.isEmpty() && typable(piece)) {
                doc.select(from, to);
                type(page.area, piece);
                expected.replace(from, to - from,
                                 held(QString(piece).replace(u'\n', QStringLiteral("<BR>\n"))));
            } else {
                doc.replaceRange(from, to - from, piece);
                expected.replace(from, to - from, held(piece));
            }
        }
        if (random.bounded(2) == 0)
            QCoreApplication::processEvents();
        checkPage(page, expected);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("edit %1").arg(edit)));
    }
}

void PageTextTest::followsUndoAndRedo()
{
    StandalonePage page;
    Document& doc = page.doc;
    page.area.setText(QStringLiteral("<P>one\ntwo"));
    checkPage(page, held(QStringLiteral("<P>one\ntwo")));
    doc.replaceRange(doc.page().length(), 0, QStringLiteral("\nthree"));
    doc.replaceRange(0, 3, QString());
    checkPage(page, held(QStringLiteral("one\ntwo\nthree")));
    doc.undo();
    checkPage(page, held(QStringLiteral("<P>one\ntwo\nthree")));
    doc.undo();
    checkPage(page, held(QStringLiteral("<P>one\ntwo")));
    QCOMPARE(doc.page().text(), QStringLiteral("<P>one\u2029two"));
    doc.redo();
    doc.redo();
    checkPage(page, held(QStringLiteral("one\ntwo\nthree")));
    page.area.setText(QString());
    checkPage(page, QString());
    QCOMPARE(doc.page().length(), 0);
}

void PageTextTest::snapshotStaysWhileTyping()
{
    StandalonePage page;
    Document& doc = page.doc;
    page.area.setText(QStringLiteral("<P>before"));
    const mh::store::Snapshot before = doc.page();
    const quint64 revision = doc.pageRevision();
    doc.setCaret(doc.page().length());
    QTest::keyClicks(&page.area, QStringLiteral(" after"));
    QCOMPARE(before.text(), QStringLiteral("<P>before"));
    QCOMPARE(doc.page().text(), QStringLiteral("<P>before after"));
    QVERIFY(doc.pageRevision() > revision);
}

// The lines shown take their colours without an edit: no change is told,
// the revision stays, the page is not marked changed.
void PageTextTest::colouringIsNoEdit()
{
    StandalonePage page;
    Document& doc = page.doc;
    // Without smoothing, the letters are drawn in their colours exactly.
    QFont font = mh::FreeSpace::defaultEditorFont();
    font.setStyleStrategy(QFont::NoAntialias);
    page.area.setEditorFont(font);
    page.area.setSyntaxHighlighting(false);
    page.area.resize(400, 200);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    page.area.setText(QStringLiteral("<P>coloured"));
    doc.setKas(QString());
    QCoreApplication::processEvents();
    const QColor tag = page.area.colours()->format(mh::HtmlToken::TagName).foreground().color();
    QCOMPARE(pixelsOf(page.area, tag), 0);

    const quint64 revision = doc.pageRevision();
    QSignalSpy changes(&doc, &Document::pageChanged);
    page.area.setSyntaxHighlighting(true);
    QCoreApplication::processEvents();
    QTRY_VERIFY(pixelsOf(page.area, tag) > 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(doc.pageRevision(), revision);
    QCOMPARE(doc.Kas(), QString());
    QVERIFY(!doc.isUndoAvailable());
    checkPage(page, QStringLiteral("<P>coloured"));
}

QTEST_MAIN(PageTextTest)
#include "tst_page_text.moc"
