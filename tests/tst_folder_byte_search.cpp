// A folder search of plain text reads only the lines that hold it: the
// pages are checked and searched as bytes. What it finds must be what
// reading each page whole finds, line for line and column for column, and a
// page it cannot answer for is read whole.

#include "app/folder_items.h"
#include "encodings/document_codec.h"
#include "encodings/line_search.h"
#include "encodings/sequence_table.h"
#include "find/folder_search.h"
#include "find/matcher.h"
#include "support/test_files.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{
const QByteArray kSjisHead = "<meta charset=\"Shift_JIS\">";
const QByteArray kEucHead = "<meta charset=\"EUC-JP\">";
const QByteArray kUtf8Head = "<meta charset=\"UTF-8\">";

// A page of lines in an encoding, each line followed by its own break.
QByteArray pageOf(const QByteArray& head, const QStringList& lines, const QList<QByteArray>& breaks,
                  TextEncoding encoding)
{
    QByteArray bytes = head + "\r\n";
    for (int i = 0; i < lines.size(); ++i)
        bytes += encodedText(lines[i], encoding) + breaks[i % breaks.size()];
    return bytes;
}

// Each match as the list shows it and the editor opens it.
QStringList foundIn(const PageMatches& page)
{
    QStringList found;
    for (const FolderMatch& m : page.matches)
        found << QStringLiteral("%1:%2 (%3-%4:%5) [%6] %7+%8")
                     .arg(m.line)
                     .arg(m.column)
                     .arg(m.offset)
                     .arg(m.endLine)
                     .arg(m.endOffset)
                     .arg(m.lineText)
                     .arg(m.markStart)
                     .arg(m.markLength);
    return found;
}
} // namespace

class FolderByteSearchTest : public QObject
{
    Q_OBJECT
private slots:
    // Checking a page by the table and reading it by the table agree with
    // the codec on every byte string: where the first bad sequence is, and
    // the text otherwise.
    void sequenceTableReadsAsTheCodec_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("Shift_JIS") << int(TextEncoding::ShiftJis);
        QTest::newRow("EUC-JP") << int(TextEncoding::EucJp);
    }
    void sequenceTableReadsAsTheCodec()
    {
        QFETCH(int, encoding);
        const auto chosen = TextEncoding(encoding);
        const SequenceTable* table = SequenceTable::of(chosen);
        QVERIFY(table);
        QRandomGenerator random(20261213);
        int read = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int length = int(random.bounded(1, 24));
            for (int i = 0; i < length; ++i) {
                // Mostly bytes of longer sequences, so pairs and triples of
                // every kind come up; never a line break, which the codec
                // rewrites.
                char byte = char(random.bounded(0x80, 0x100));
                if (random.bounded(4) == 0)
                    byte = char(random.bounded(0x20, 0x7F));
                bytes += byte;
            }
            const DecodedDocument decoded = decodeDocumentAs(bytes, chosen);
            const qsizetype bad = table->firstUnreadable(bytes);
            if (decoded.error) {
                QVERIFY2(bad == decoded.error->position, bytes.toHex(' ').constData());
            } else {
                QVERIFY2(bad == -1, bytes.toHex(' ').constData());
                QCOMPARE(table->read(bytes), decoded.text);
                ++read;
            }
        }
        // Both outcomes were tried often.
        QVERIFY(read > 100);
        QVERIFY(read < 2900);
    }

    // Which pages the bytes answer for, and the lines they give.
    void linesHoldingAnswersFor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QList<int>>("lines");
        const QString word = QStringLiteral("住所");
        const QStringList lines = {QStringLiteral("<p>一</p>"), QStringLiteral("<p>住所です</p>"),
                                   QStringLiteral("<p>二</p>"), QStringLiteral("住所と住所")};
        QTest::newRow("Shift_JIS, CR LF")
            << pageOf(kSjisHead, lines, {"\r\n"}, TextEncoding::ShiftJis) << word << false << true
            << QList<int>{3, 5};
        QTest::newRow("EUC-JP, breaks of three kinds")
            << pageOf(kEucHead, lines, {"\r", "\n", "\r\n"}, TextEncoding::EucJp) << word << false
            << true << QList<int>{3, 5};
        QTest::newRow("UTF-8 with a mark, LF")
            << QByteArray("\xEF\xBB\xBF") + pageOf("<p>", lines, {"\n"}, TextEncoding::Utf8) << word
            << false << true << QList<int>{3, 5};
        QTest::newRow("ASCII letters in either case")
            << pageOf(kUtf8Head, {QStringLiteral("a Footer"), QStringLiteral("none")}, {"\n"},
                      TextEncoding::Utf8)
            << QStringLiteral("FOOTER") << true << true << QList<int>{2};
        QTest::newRow("no line holds it")
            << pageOf(kSjisHead, lines, {"\r\n"}, TextEncoding::ShiftJis) << QStringLiteral("無い")
            << false << true << QList<int>{};
        QTest::newRow("a bad byte elsewhere: read whole")
            << pageOf(kSjisHead, lines, {"\r\n"}, TextEncoding::ShiftJis) + "\x81\x20" << word
            << false << false << QList<int>{};
        QTest::newRow("an editor placeholder in UTF-8: read whole")
            << pageOf(kUtf8Head, lines, {"\n"}, TextEncoding::Utf8) + "\xEF\xB7\x92" << word
            << false << false << QList<int>{};
        QTest::newRow("no declaration: read whole")
            << encodedText(QStringLiteral("住所"), TextEncoding::ShiftJis) << word << false << false
            << QList<int>{};
        QTest::newRow("ISO-2022-JP: read whole")
            << QByteArray("<meta charset=\"ISO-2022-JP\">\r\n") +
                   encodedText(QStringLiteral("住所"), TextEncoding::Iso2022Jp)
            << word << false << false << QList<int>{};
        QTest::newRow("a character of two byte forms: read whole")
            << pageOf(kSjisHead, {QStringLiteral("≒")}, {"\r\n"}, TextEncoding::ShiftJis)
            << QStringLiteral("≒") << false << false << QList<int>{};
    }
    void linesHoldingAnswersFor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, answered);
        QFETCH(QList<int>, lines);
        const std::optional<FoundLines> found = linesHolding(bytes, text, ignoreCase);
        QCOMPARE(found.has_value(), answered);
        if (!found)
            return;
        QList<int> numbers;
        for (const FoundLines::Line& line : found->lines)
            numbers << line.number;
        QCOMPARE(numbers, lines);
    }

    // The search by bytes finds what reading each page whole finds, in
    // every encoding it answers for, with mixed breaks, characters outside
    // the BMP, a byte that only looks like the text inside a character, and
    // letters in either case.
    void bytesFindWhatReadingWholeFinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("wholeWord");
        const QStringList lines = {
            QStringLiteral("<p>〒100-0001 東京都千代田区</p>"),
            QStringLiteral("\t東京都 と 東京都千代田区 と 東京都"),
            QStringLiteral("<address>東京都</address><address>Tokyo TOKYO tokyo</address>"),
            QStringLiteral("アイウ ABC abc"),
        };
        const QList<QByteArray> breaks = {"\r\n", "\n", "\r", "\r\n"};
        const struct {
            const char* name;
            QByteArray head;
            TextEncoding encoding;
        } pages[] = {{"Shift_JIS", kSjisHead, TextEncoding::ShiftJis},
                     {"EUC-JP", kEucHead, TextEncoding::EucJp},
                     {"UTF-8", kUtf8Head, TextEncoding::Utf8}};
        const struct {
            const char* name;
            const char* text;
            bool caseSensitive;
            bool wholeWord;
        } searches[] = {
            {"kanji", "東京都", true, false},
            {"kanji, whole word", "東京都", false, true},
            {"ASCII, any case", "tokyo", false, false},
            {"ASCII, exact case", "TOKYO", true, false},
            // In Shift_JIS the second byte of ア is the byte of "A".
            {"a letter that is a byte inside a character", "A", true, false},
            {"digits and a sign", "100-0001", false, false},
        };
        for (const auto& page : pages) {
            QStringList all = lines;
            if (page.encoding == TextEncoding::Utf8)
                all << QStringLiteral("😀東京都");
            for (const auto& search : searches)
                QTest::addRow("%s, %s", page.name, search.name)
                    << pageOf(page.head, all, breaks, page.encoding)
                    << QString::fromUtf8(search.text) << search.caseSensitive << search.wholeWord;
        }
    }
    void bytesFindWhatReadingWholeFinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, wholeWord);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        FindOptions options;
        options.caseSensitive = caseSensitive;
        options.wholeWord = wholeWord;
        const Matcher matcher(text, options);
        const QString byteText = byteSearchText(text, options);
        QCOMPARE(byteText, text);
        const FolderServices services = folderFileServices();
        // The page is one the bytes answer for, so both ways are compared.
        QVERIFY(services.linesHolding(bytes, byteText, !caseSensitive).has_value());

        const PageMatches byBytes = searchFile(path, services, matcher, nullptr, byteText);
        const PageMatches whole = searchFile(path, services, matcher, nullptr);
        QCOMPARE(byBytes.failure, whole.failure);
        QCOMPARE(byBytes.encoding, whole.encoding);
        QVERIFY(!whole.matches.empty());
        QCOMPARE(foundIn(byBytes), foundIn(whole));
    }

    // A search the bytes cannot answer is left to reading whole.
    void byteSearchTextOnlyForPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<bool>("foldWidth");
        QTest::addColumn<bool>("answered");
        QTest::newRow("plain") << QStringLiteral("東京都 tokyo") << false << false << false << true;
        QTest::newRow("regular expression")
            << QStringLiteral("東京都") << false << true << false << false;
        QTest::newRow("width folded")
            << QStringLiteral("東京都") << false << false << true << false;
        QTest::newRow("a line break") << QStringLiteral("a\nb") << true << false << false << false;
        QTest::newRow("full-width letters, any case")
            << QStringLiteral("ＡＢＣ") << false << false << false << false;
        QTest::newRow("full-width letters, exact case")
            << QStringLiteral("ＡＢＣ") << true << false << false << true;
    }
    void byteSearchTextOnlyForPlainText()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, regularExpression);
        QFETCH(bool, foldWidth);
        QFETCH(bool, answered);
        FindOptions options;
        options.caseSensitive = caseSensitive;
        options.regularExpression = regularExpression;
        options.fold.width = foldWidth;
        QCOMPARE(!byteSearchText(text, options).isEmpty(), answered);
    }
};

QTEST_MAIN(FolderByteSearchTest)
#include "tst_folder_byte_search.moc"
