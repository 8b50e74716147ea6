// The sliced copy of a document's raw text: equal to toRawText whatever the
// characters and wherever the slices fall, and still equal when the page is
// edited between slices.
#include "editor/document_copy.h"

#include <QPlainTextDocumentLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using mh::DocumentCopy;

namespace
{
// Plain-text layout, so the test document is a plain-text one whose blocks are its lines. The
// layout is parented to the document, which deletes it with itself.
struct PlainDocument : QTextDocument {
    PlainDocument() { setDocumentLayout(new QPlainTextDocumentLayout(this)); }
};

// Selects `removed` code units from `position` and types `inserted` over them, as a user would
// over a selection. A zero `removed` is a pure insert; an empty `inserted` is a pure delete.
void replace(QTextDocument& document, int position, int removed, const QString& inserted)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
}

// Every line ends in LF, so setPlainText makes one block per line plus an empty last block. Every
// line also holds its number and one non-ASCII character, so no two lines are alike.
QString manyLines(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("<p>line %1 行</p>\n").arg(i);
    return text;
}

// Slices of the least possible length, so every step of the copy is one.
void useTinySlices(DocumentCopy& copy)
{
    // Sixty seconds of patience keeps the copy working slice by slice for the whole test.
    // impatientCopyFinishesAtOnce sets it to 0 instead.
    copy.setSliceNanoseconds(1);
    copy.setPatienceMilliseconds(60 * 1000);
}
} // namespace

class tst_document_copy : public QObject
{
    Q_OBJECT
private slots:
    void equalsTheRawText_data();
    void equalsTheRawText();
    void editsBetweenSlices_data();
    void editsBetweenSlices();
    void impatientCopyFinishesAtOnce();
};

void tst_document_copy::equalsTheRawText_data()
{
    QTest::addColumn<QString>("text");
    // U+1F600 lies outside the BMP, so each copy takes two UTF-16 units. After the one "x", every
    // high surrogate sits at an odd index. Index 65535 therefore holds a high surrogate, and a
    // step ending at 65536 splits its pair.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("empty") << QString();
    QTest::newRow("lines and empty lines") << manyLines(9000) + QStringLiteral("\n\n");
    // Steps of 64 Ki code units end in the middle of a pair here.
    QTest::newRow("pairs across steps") << QStringLiteral("x") + astral.repeated(70000);
    // U+2028, U+FDD0 and U+FDD1 sit inside the first block, and the LF makes a second block "c".
    // The copy must give them back unit for unit, as toRawText does.
    QTest::newRow("separators held in a line") << QStringLiteral("a") + QChar(0x2028) +
                                                      QStringLiteral("b") + QChar(0xFDD0) +
                                                      QChar(0xFDD1) + QStringLiteral("\nc");
}

void tst_document_copy::equalsTheRawText()
{
    QFETCH(QString, text);
    PlainDocument document;
    document.setPlainText(text);
    DocumentCopy copy(&document);
    useTinySlices(copy);
    QSignalSpy copied(&copy, &DocumentCopy::copied);
    copy.start();
    // The copy must not finish inside start(). Its slices run from the event loop, which the spy's
    // wait() spins below.
    QVERIFY(copy.isRunning());
    QVERIFY(copied.wait(10000));
    // The signal's first argument is the copied text. toRawText puts U+2029 between blocks, so the
    // copy must do the same.
    QCOMPARE(copied.first().first().toString(), document.toRawText());
    QVERIFY(!copy.isRunning());
}

void tst_document_copy::editsBetweenSlices_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("colourOnly");
    QTest::newRow("typed at the top") << 0 << 0 << QStringLiteral("<!--") << false;
    QTest::newRow("deleted in the part copied") << 40 << 300 << QString() << false;
    // A position of -1 stands for the text's length, and a removed count of -1 stands for the
    // whole length; the replacement below resolves both. "everything replaced" thus selects units
    // 0 to length.
    QTest::newRow("typed at the end") << -1 << 0 << QStringLiteral("末尾") << false;
    QTest::newRow("line break added") << 100 << 0 << QStringLiteral("\n\n") << false;
    QTest::newRow("everything replaced") << 0 << -1 << QStringLiteral("new") << false;
    // Only a range is marked dirty and the text stays as it was. The expected result is therefore
    // the untouched page, and the copy must still end with it.
    QTest::newRow("colour only") << 0 << 500 << QString() << true;
}

void tst_document_copy::editsBetweenSlices()
{
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(bool, colourOnly);
    PlainDocument document;
    document.setPlainText(manyLines(30000));
    // characterCount includes the document's closing paragraph separator. Minus one gives the
    // length a cursor can select.
    const int length = document.characterCount() - 1;
    DocumentCopy copy(&document);
    useTinySlices(copy);
    QSignalSpy copied(&copy, &DocumentCopy::copied);
    copy.start();
    // Let a few slices run, so part of the page is copied before the edit.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // With 30000 lines and one step per slice, five event rounds cannot finish the copy. The edit
    // below therefore lands in the middle of it.
    QVERIFY(copy.isRunning());
    if (colourOnly) {
        document.markContentsDirty(position, removed);
    } else {
        replace(document, position < 0 ? length : position, removed < 0 ? length : removed,
                inserted);
    }
    // Taken after the edit: the copy must deliver the edited text, not the text as it was at
    // start().
    const QString expected = document.toRawText();
    // Twice the wait of equalsTheRawText, for a page of 30000 lines.
    QVERIFY(copied.wait(20000));
    QCOMPARE(copied.first().first().toString(), expected);
}

void tst_document_copy::impatientCopyFinishesAtOnce()
{
    PlainDocument document;
    document.setPlainText(manyLines(30000));
    DocumentCopy copy(&document);
    copy.setSliceNanoseconds(1);
    // Patience 0 overrides the 1 ns slices. The copy then runs through without giving the loop
    // back.
    copy.setPatienceMilliseconds(0);
    QSignalSpy copied(&copy, &DocumentCopy::copied);
    copy.start();
    QTest::qWait(5);
    QCoreApplication::processEvents();
    // After a 5 ms wait and one event round, exactly one signal has come. The impatient copy has
    // therefore finished whole and did not emit twice.
    QCOMPARE(copied.size(), 1);
    QCOMPARE(copied.first().first().toString(), document.toRawText());
}

QTEST_MAIN(tst_document_copy)
#include "tst_document_copy.moc"
