// The pages of tests/data/encodings: each opens in the expected encoding and
// form, to the expected text, and is saved back byte for byte.
#include "encodings/document_codec.h"

#include <QFile>
#include <QTest>

using namespace mh;

// Checks each fixture page under the encodings test data in one round trip. decodeDocument must
// report the expected encoding, mark and line ending, give the expected format label and text, and
// leave none of a set of reserved characters in the text. encodeDocument of that text and format
// must then give back the file's exact bytes. So must encodeParagraphs, after every CR LF in the
// text is turned into U+2029. One data table drives the single test function, row by row.
Q_DECLARE_METATYPE(mh::TextEncoding)
Q_DECLARE_METATYPE(mh::LineEnding)

namespace
{

// Returns the fixture's whole contents, or an empty array when the file cannot be opened; the
// test's first check turns an empty array into a failure.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(MH_TEST_DATA "/encodings/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Short names keep each data row on one or two lines.
constexpr auto SJIS = TextEncoding::ShiftJis;
constexpr auto UTF8 = TextEncoding::Utf8;
constexpr auto EUC = TextEncoding::EucJp;
constexpr auto LE = TextEncoding::Utf16Le;
constexpr auto BE = TextEncoding::Utf16Be;
constexpr auto JIS = TextEncoding::Iso2022Jp;
constexpr auto CRLF = LineEnding::CrLf;
constexpr auto LF = LineEnding::Lf;
constexpr auto CR = LineEnding::Cr;

// Every full page is expected to contain this body. Its breaks are CR LF even in rows whose files
// use LF or CR, so decoded text joins lines with CR LF whatever the file used.
const QString kBody = QStringLiteral(
    "<BODY>\r\n<P>日本語のページです。漢字・ひらがな・カタカナ、ＡＢＣ、１２３。</P>\r\n</BODY>");

} // namespace

class EncodingFixturesTest : public QObject
{
    Q_OBJECT
private slots:
    void opensAndSavesBackByteForByte_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("contains");
        // Rows for the small .txt files look only for these three characters.
        const QString tiny = QStringLiteral("日本語");
        QTest::newRow("UTF-16LE with mark")
            << "utf16le_bom_crlf.htm" << LE << true << CRLF << "UTF-16LE BOM CRLF" << kBody;
        QTest::newRow("UTF-16BE with mark")
            << "utf16be_bom_lf.htm" << BE << true << LF << "UTF-16BE BOM LF" << kBody;
        QTest::newRow("UTF-16LE without mark")
            << "utf16le_crlf.htm" << LE << false << CRLF << "UTF-16LE CRLF" << kBody;
        QTest::newRow("UTF-16BE without mark")
            << "utf16be_lf.htm" << BE << false << LF << "UTF-16BE LF" << kBody;
        QTest::newRow("UTF-16LE, a few characters and a break")
            << "utf16le_tiny.txt" << LE << false << CRLF << "UTF-16LE CRLF" << tiny;
        QTest::newRow("EUC-JP without declaration")
            << "eucjp_undeclared_lf.htm" << EUC << false << LF << "EUC-JP LF" << kBody;
        QTest::newRow("EUC-JP, a few characters")
            << "eucjp_tiny.txt" << EUC << false << CRLF << "EUC-JP CRLF" << tiny;
        QTest::newRow("EUC-JP by XML declaration")
            << "eucjp_xml_crlf.xhtml" << EUC << false << CRLF << "EUC-JP CRLF" << kBody;
        QTest::newRow("EUC-JP with NEC and IBM extensions")
            << "eucjp_nec_ibm_crlf.htm" << EUC << false << CRLF << "EUC-JP CRLF"
            << QStringLiteral("<P>①②⑳ ㈱ Ⅰ Ⅱ ⅰ ∵ ≒ ㍻ ～ 〜</P>");
        QTest::newRow("ISO-2022-JP declared")
            << "iso2022jp_crlf.htm" << JIS << false << CRLF << "ISO-2022-JP CRLF" << kBody;
        QTest::newRow("ISO-2022-JP without declaration")
            << "iso2022jp_undeclared_lf.htm" << JIS << false << LF << "ISO-2022-JP LF" << kBody;
        QTest::newRow("ISO-2022-JP, a few characters")
            << "iso2022jp_tiny.txt" << JIS << false << CRLF << "ISO-2022-JP CRLF" << tiny;
        QTest::newRow("Shift_JIS without declaration")
            << "sjis_undeclared_crlf.htm" << SJIS << false << CRLF << "Shift_JIS CRLF" << kBody;
        QTest::newRow("Shift_JIS, a few characters")
            << "sjis_tiny.txt" << SJIS << false << CRLF << "Shift_JIS CRLF" << tiny;
        QTest::newRow("Shift_JIS by XML declaration")
            << "sjis_xml_lf.xhtml" << SJIS << false << LF << "Shift_JIS LF" << kBody;
        QTest::newRow("UTF-8, a few characters")
            << "utf8_tiny.txt" << UTF8 << false << CRLF << "UTF-8 CRLF" << tiny;
        // The held rows expect U+FDD2 to U+FDD5 in the decoded text, while the check loop in the
        // test forbids U+2028, U+2029, U+FDD0 and U+FDD1 there.
        const QString held = QStringLiteral("<P>a\uFDD2b\uFDD3c\uFDD4d\uFDD5e</P>");
        QTest::newRow("UTF-8, line and paragraph separators, frame marks")
            << "utf8_held_characters_lf.htm" << UTF8 << false << LF << "UTF-8 LF" << held;
        QTest::newRow("UTF-16LE, line and paragraph separators, frame marks")
            << "utf16le_held_characters_crlf.htm" << LE << true << CRLF << "UTF-16LE BOM CRLF"
            << held;
        // A file of UTF-8 bytes whose declaration names UTF-16 is expected to be read as UTF-8.
        QTest::newRow("UTF-16 declared in UTF-8 bytes")
            << "utf8_declared_utf16_crlf.htm" << UTF8 << false << CRLF << "UTF-8 CRLF" << kBody;
        QTest::newRow("Shift_JIS, CR")
            << "sjis_undeclared_cr.htm" << SJIS << false << CR << "Shift_JIS CR" << kBody;
        QTest::newRow("UTF-8, CR") << "utf8_cr.htm" << UTF8 << false << CR << "UTF-8 CR" << kBody;
        QTest::newRow("UTF-16LE, CR")
            << "utf16le_cr.htm" << LE << false << CR << "UTF-16LE CR" << kBody;
        QTest::newRow("ISO-2022-JP, CR")
            << "iso2022jp_cr.htm" << JIS << false << CR << "ISO-2022-JP CR" << kBody;
    }
    void opensAndSavesBackByteForByte()
    {
        QFETCH(QString, file);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, mark);
        QFETCH(LineEnding, ending);
        QFETCH(QString, label);
        QFETCH(QString, contains);
        const QByteArray bytes = fixture(file);
        QVERIFY(!bytes.isEmpty());

        const DecodedDocument decoded = decodeDocument(bytes);
        // error is tested as a truth value before any other field of the result is checked.
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.format.encoding, encoding);
        QCOMPARE(decoded.format.byteOrderMark, mark);
        QCOMPARE(decoded.format.lineEnding, ending);
        QCOMPARE(pageFormatLabel(decoded.format), label);
        QVERIFY2(decoded.text.contains(contains), qPrintable(decoded.text));
        // Neither a NUL nor a leading U+FEFF may reach the text; a UTF-16 mark must show up in
        // byteOrderMark instead.
        QVERIFY(!decoded.text.contains(QChar(0)));
        QVERIFY(!decoded.text.startsWith(QChar(0xFEFF)));
        // Nothing the editing area would take for a break or a mark of its own.
        for (const char16_t unit : {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'})
            QVERIFY(!decoded.text.contains(QChar(unit)));

        // The decoded text and format go back in unchanged, so any difference from the file's
        // bytes fails the row.
        const EncodedDocument encoded = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
        // The editing area's own form, U+2029 between the lines, gives the
        // same file.
        QString paragraphs = decoded.text;
        // Every CR LF becomes one U+2029; for example "a\r\nb" becomes "a", U+2029, "b".
        // encodeParagraphs must still write the file's own breaks, LF or CR included.
        paragraphs.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
        const EncodedDocument fromParagraphs = encodeParagraphs(paragraphs, decoded.format);
        QVERIFY(!fromParagraphs.error);
        QCOMPARE(fromParagraphs.bytes, bytes);
    }
};

QTEST_APPLESS_MAIN(EncodingFixturesTest)
#include "tst_encoding_fixtures.moc"
