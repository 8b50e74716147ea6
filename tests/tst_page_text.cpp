// The page's text in the store follows the editing area's document edit by
// edit: typing, long lines held in pieces, undo and redo, a whole new text.
#include "editor/continuations.h"
#include "editor/page_text.h"

#include <QPlainTextDocumentLayout>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using mh::PageText;

namespace
{

struct Page {
    QTextDocument document;
    mh::ContinuationIndex* index;
    PageText* text;

    Page()
    {
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        index = new mh::ContinuationIndex(&document);
        text = new PageText(&document);
    }

    void check() const { QCOMPARE(text->snapshot().text(), mh::pageRawText(document)); }
};

QString randomPiece(QRandomGenerator& random)
{
    static const QString alphabet = QStringLiteral("<a> \n日本語x");
    const int length = random.bounded(6) == 0 ? 1500 + random.bounded(3000) : random.bounded(5);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(alphabet.size())];
    return text;
}

} // namespace

class PageTextTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAsTheRawText_data();
    void startsAsTheRawText();
    void followsEdits_data();
    void followsEdits();
    void followsUndoAndRedo();
    void snapshotStaysWhileTyping();
    void colouringIsNoEdit();
};

void PageTextTest::startsAsTheRawText_data()
{
    QTest::addColumn<QString>("text");
    const QString astral = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("empty") << QString();
    QTest::newRow("lines and empty lines") << QStringLiteral("<P>a\nb\n").repeated(9000) + "\n\n";
    // The store's chunks of 64 Ki units end in the middle of a pair here.
    QTest::newRow("pairs across chunks") << QStringLiteral("x") + astral.repeated(70000);
    QTest::newRow("separators held in a line") << QStringLiteral("a") + QChar(0x2028) +
                                                      QStringLiteral("b") + QChar(0xFDD0) +
                                                      QChar(0xFDD1) + QStringLiteral("\nc");
}

void PageTextTest::startsAsTheRawText()
{
    QFETCH(QString, text);
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    new mh::ContinuationIndex(&document);
    document.setPlainText(text);
    // Made over a document that already holds a page, and following it after.
    auto* page = new PageText(&document);
    QCOMPARE(page->snapshot().text(), document.toRawText());
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("!"));
    QCOMPARE(page->snapshot().text(), document.toRawText());
}

void PageTextTest::followsEdits_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void PageTextTest::followsEdits()
{
    QFETCH(int, seed);
    QRandomGenerator random(seed);
    Page page;
    page.index->expectContinuations();
    QTextCursor cursor(&page.document);
    mh::insertPageText(cursor, QStringLiteral("<P>first line\nsecond\n") + QString(5000, u'x'));
    mh::settleContinuations(&page.document);
    page.check();
    QVERIFY(page.index->count() > 0); // the long line is held in pieces
    for (int edit = 0; edit < 150; ++edit) {
        const int length = page.document.characterCount() - 1;
        const int from = random.bounded(length + 1);
        const int to = qMin(length, from + (random.bounded(3) == 0 ? random.bounded(2000) : 0));
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        if (random.bounded(4) == 0)
            cursor.removeSelectedText();
        else
            mh::insertPageText(cursor, randomPiece(random));
        if (random.bounded(2) == 0)
            mh::settleContinuations(&page.document);
        page.check();
    }
}

void PageTextTest::followsUndoAndRedo()
{
    Page page;
    page.document.setPlainText(QStringLiteral("<P>one\ntwo"));
    page.check();
    QTextCursor cursor(&page.document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\nthree"));
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    page.check();
    page.document.undo();
    page.check();
    page.document.undo();
    page.check();
    QCOMPARE(page.text->snapshot().text(), QStringLiteral("<P>one\u2029two"));
    page.document.redo();
    page.document.redo();
    page.check();
    page.document.setPlainText(QString());
    page.check();
    QCOMPARE(page.text->length(), 0);
}

void PageTextTest::snapshotStaysWhileTyping()
{
    Page page;
    page.document.setPlainText(QStringLiteral("<P>before"));
    const mh::store::Snapshot before = page.text->snapshot();
    const quint64 revision = page.text->revision();
    QTextCursor cursor(&page.document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" after"));
    QCOMPARE(before.text(), QStringLiteral("<P>before"));
    QCOMPARE(page.text->snapshot().text(), QStringLiteral("<P>before after"));
    QVERIFY(page.text->revision() > revision);
}

void PageTextTest::colouringIsNoEdit()
{
    Page page;
    page.document.setPlainText(QStringLiteral("<P>coloured"));
    const quint64 revision = page.text->revision();
    QSignalSpy changes(page.text, &PageText::changed);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    QTextLayout* layout = page.document.firstBlock().layout();
    layout->setFormats({{0, 3, red}});
    page.document.markContentsDirty(0, 3);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(page.text->revision(), revision);
    page.check();
}

QTEST_MAIN(PageTextTest)
#include "tst_page_text.moc"
