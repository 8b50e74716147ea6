// The page's text store: edits, line figures and snapshots against a plain
// string doing the same.
#include "editor/text_store.h"

#include <QRandomGenerator>
#include <QtConcurrent>
#include <QtTest>

using mh::store::Position;
using mh::store::Snapshot;
using mh::store::TextStore;

namespace
{

// Lines as the store counts them: "\r\n", "\n", a "\r" alone and U+2029 each
// end one.
QList<Position> referenceLineStarts(const QString& text)
{
    QList<Position> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The "\r" of a "\r\n" pair adds no start, but the "\n" after it does. So "a\r\nb" gives
        // starts {0, 3}, while "a\n\rb" gives {0, 2, 3}.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        // A break at the very end adds a start equal to the text's size, so a trailing break
        // leaves an empty last line.
        if (text[i] == u'\r' || text[i] == u'\n' || text[i] == QChar::ParagraphSeparator)
            starts.append(i + 1);
    }
    return starts;
}

std::int64_t referenceLineOf(const QList<Position>& starts, Position position)
{
    return std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
}

// Every figure the store gives, checked against the string.
void compare(const Snapshot& snapshot, const QString& expected)
{
    QCOMPARE(snapshot.length(), expected.size());
    QCOMPARE(snapshot.text(), expected);
    const QList<Position> starts = referenceLineStarts(expected);
    QCOMPARE(snapshot.lineCount(), starts.size());
    for (qsizetype line = 0; line < starts.size(); ++line)
        QCOMPARE(snapshot.lineStart(line), starts[line]);
    // Every position up to and including the end is probed, so the cost grows with the text's
    // length; larger texts are only sampled.
    for (Position p = 0; p <= expected.size(); ++p)
        QCOMPARE(snapshot.lineOf(p), referenceLineOf(starts, p));
}

QString randomText(QRandomGenerator& random, int length)
{
    // The alphabet mixes "\r" and "\n" in both orders with non-ASCII letters and U+2029. Random
    // text therefore holds "\r\n" pairs, lone "\r", "\n\r" and separators.
    static const QString alphabet = QStringLiteral("ab<>\r\n\n\r日本語 \u2029");
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet[random.bounded(alphabet.size())]);
    return text;
}

} // namespace

// Qt Test runs each private slot as a test; a slot with a _data partner runs once for each row
// that partner adds.
class TextStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void lineBreaksOfEveryKind_data();
    void lineBreaksOfEveryKind();
    void breakJoinedAcrossAnEdit();
    void randomEditsMatchAString_data();
    void randomEditsMatchAString();
    void snapshotsKeepTheirText();
    void typingKeepsFewPieces();
    void largeSourceKeepsItsPiecesAndLines();
    void piecesTellSourceFromTyped();
    void snapshotReadOnAnotherThreadWhileTyping();
};

void TextStoreTest::lineBreaksOfEveryKind_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no break") << QStringLiteral("<P>x");
    QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("lf") << QStringLiteral("a\nb\n\n");
    QTest::newRow("cr alone") << QStringLiteral("a\rb\r");
    QTest::newRow("mixed") << QStringLiteral("\r\n\n\r\r\n\n\r");
    QTest::newRow("lf cr is two") << QStringLiteral("a\n\rb");
    QTest::newRow("paragraph separators") << QStringLiteral("a\u2029b\u2029\u2029c");
    // The "\r" is followed by U+2029, not "\n", so it stands alone: four lines, starting at 0, 2,
    // 3 and 4.
    QTest::newRow("separator after cr") << QStringLiteral("a\r\u2029\nb");
}

void TextStoreTest::lineBreaksOfEveryKind()
{
    QFETCH(QString, text);
    TextStore store(mh::store::sourceFromText(text));
    compare(store.snapshot(), text);
    for (std::int64_t line = 0; line < store.lineCount(); ++line) {
        const Position start = store.snapshot().lineStart(line);
        QString expected = text.mid(start);
        // A line's text runs up to its first break character. Stopping at the "\r" of a "\r\n"
        // leaves out both characters, and the last line, which has no break, keeps the rest.
        const qsizetype end = expected.indexOf(QRegularExpression(QStringLiteral("[\r\n\u2029]")));
        QCOMPARE(store.snapshot().lineText(line), end < 0 ? expected : expected.left(end));
    }
}

void TextStoreTest::breakJoinedAcrossAnEdit()
{
    // A "\r" and a "\n" that meet when the text between them goes are one
    // break; parted again, two.
    TextStore store(mh::store::sourceFromText(QStringLiteral("a\rXYZ\nb")));
    // The lone "\r" and the "\n" four characters apart are two breaks, so there are three lines.
    QCOMPARE(store.lineCount(), 3);
    // Removing "XYZ" brings the "\r" and "\n" together, so compare expects two lines now.
    store.remove(2, 3);
    compare(store.snapshot(), QStringLiteral("a\r\nb"));
    store.insert(2, QStringLiteral("q"));
    compare(store.snapshot(), QStringLiteral("a\rq\nb"));
    store.remove(2, 1);
    // Of the two "\r" now in a row, only the second meets the "\n" and joins it. The first stays a
    // break of its own, giving three lines.
    store.insert(2, QStringLiteral("\r"));
    compare(store.snapshot(), QStringLiteral("a\r\r\nb"));
}

void TextStoreTest::randomEditsMatchAString_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("initialLength");
    // (seed % 3) * 150000 gives 150000, 300000 and 0 in turn, so seeds 3 and 6 start from an empty
    // store.
    for (int seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %d", seed) << seed << (seed % 3) * 150000;
}

void TextStoreTest::randomEditsMatchAString()
{
    QFETCH(int, seed);
    QFETCH(int, initialLength);
    QRandomGenerator random(seed);
    QString expected = randomText(random, initialLength);
    TextStore store(mh::store::sourceFromText(expected));
    for (int edit = 0; edit < 400; ++edit) {
        // from can equal the size, so edits at the very end are covered.
        const Position from = random.bounded(int(expected.size()) + 1);
        // One edit in three removes up to an eighth of what lies after from. bounded's upper bound
        // is exclusive, so from + count never passes the end.
        const Position count =
            random.bounded(3) == 0 ? random.bounded(int(expected.size() - from) + 1) / 8 : 0;
        // One edit in five inserts 70000 characters to force large additions. Otherwise 0 to 3
        // characters are typed, and 0 with a count of 0 is an edit that changes nothing.
        const QString text = randomText(random, random.bounded(5) == 0 ? 70000 : random.bounded(4));
        store.replace(from, count, text);
        expected.replace(from, count, text);
        // Edit 0 and every 50th edit after it get the full comparison, but only while the text is
        // under 20000 characters, since compare probes every position.
        if (edit % 50 == 0 && expected.size() < 20000)
            compare(store.snapshot(), expected);
    }
    QCOMPARE(store.snapshot().text(), expected);
    const QList<Position> starts = referenceLineStarts(expected);
    QCOMPARE(store.lineCount(), starts.size());
    for (int probe = 0; probe < 2000; ++probe) {
        const qsizetype line = random.bounded(int(starts.size()));
        QCOMPARE(store.snapshot().lineStart(line), starts[line]);
        const Position position = random.bounded(int(expected.size()) + 1);
        QCOMPARE(store.snapshot().lineOf(position), referenceLineOf(starts, position));
        // mid clips at the end, so a range running past the end must come back short, and empty at
        // the end itself.
        QCOMPARE(store.snapshot().text(position, 37), expected.mid(position, 37));
    }
}

void TextStoreTest::snapshotsKeepTheirText()
{
    TextStore store(mh::store::sourceFromText(QStringLiteral("<P>one\r\ntwo")));
    const Snapshot before = store.snapshot();
    store.insert(3, QStringLiteral("日本"));
    const Snapshot middle = store.snapshot();
    // The five characters removed are "<P>" and the two just inserted.
    store.remove(0, 5);
    store.insert(store.length(), QStringLiteral("\r\nthree"));
    // The earlier snapshots still read their own text after all the later edits.
    compare(before, QStringLiteral("<P>one\r\ntwo"));
    compare(middle, QStringLiteral("<P>日本one\r\ntwo"));
    compare(store.snapshot(), QStringLiteral("one\r\ntwo\r\nthree"));
}

void TextStoreTest::typingKeepsFewPieces()
{
    // Keys typed one after another extend one piece.
    TextStore store(mh::store::sourceFromText(QString(200000, u'x')));
    // The count after loading is taken as it is rather than assumed.
    const std::size_t pieces = store.snapshot().pieceCount();
    // Each key lands right after the one before, at 100000 + i.
    for (int i = 0; i < 1000; ++i)
        store.insert(100000 + i, QStringLiteral("k"));
    // The source piece is split once around the insertion, and one typed piece holds all 1000
    // keys, hence two more pieces.
    QCOMPARE(store.snapshot().pieceCount(), pieces + 2);
    QCOMPARE(store.snapshot().text(99999, 1002), QStringLiteral("x") + QString(1000, u'k') + u'x');
}

void TextStoreTest::largeSourceKeepsItsPiecesAndLines()
{
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("<P>%1\r\n").arg(i);
    TextStore store(mh::store::sourceFromText(text));
    // Each line ends in "\r\n", so the trailing break adds an empty 200001st line.
    QCOMPARE(store.lineCount(), 200001);
    const Snapshot snapshot = store.snapshot();
    QCOMPARE(snapshot.lineText(123456), QStringLiteral("<P>123456"));
    QCOMPARE(snapshot.lineOf(snapshot.lineStart(199999) + 3), 199999);
    // The old snapshot's line start is still right for the store, as nothing has changed since it
    // was taken.
    store.insert(snapshot.lineStart(100000), QStringLiteral("new\n"));
    QCOMPARE(store.snapshot().lineText(100000), QStringLiteral("new"));
    QCOMPARE(store.snapshot().lineText(100001), QStringLiteral("<P>100000"));
    QCOMPARE(store.lineCount(), 200002);
}

void TextStoreTest::piecesTellSourceFromTyped()
{
    TextStore store(mh::store::sourceFromText(QStringLiteral("abcdef")));
    store.insert(3, QStringLiteral("XY"));
    QStringList seen;
    QList<Position> sourceStarts;
    store.snapshot().forEachPiece([&](const Snapshot::Piece& piece) {
        seen.append((piece.fromSource ? QStringLiteral("s:") : QStringLiteral("t:")) +
                    piece.text.toString());
        if (piece.fromSource)
            sourceStarts.append(piece.sourceStart);
        return true;
    });
    QCOMPARE(seen, (QStringList{"s:abc", "t:XY", "s:def"}));
    // sourceStart is the offset within the source, so "def" starts at 3 there although it stands
    // at 5 in the page.
    QCOMPARE(sourceStarts, (QList<Position>{0, 3}));
}

void TextStoreTest::snapshotReadOnAnotherThreadWhileTyping()
{
    QString text;
    for (int i = 0; i < 50000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    TextStore store(mh::store::sourceFromText(text));
    const Snapshot snapshot = store.snapshot();
    // The lambda captures the snapshot by value and reads it 20 times on a pool thread while the
    // loop below inserts 50 characters at a time. The page is never empty, so the modulo in that
    // loop is defined.
    QFuture<QString> read = QtConcurrent::run([snapshot] {
        QString all;
        for (int round = 0; round < 20; ++round)
            all = snapshot.text();
        return all;
    });
    // Enough typing to fill several added blocks while the worker reads.
    for (int i = 0; i < 3000; ++i)
        store.insert(i * 7 % store.length(), QString(50, u'k'));
    // The worker sees the page as loaded, untouched by the insertions made meanwhile.
    QCOMPARE(read.result(), text);
    QCOMPARE(store.length(), text.size() + 3000 * 50);
}

// No QApplication is made; these tests use no widgets or event loop.
QTEST_APPLESS_MAIN(TextStoreTest)
#include "tst_text_store.moc"
