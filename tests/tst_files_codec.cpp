/*
 * Checks encodeDocument and decodeDocument, which turn a page into code page 932 bytes and back.
 * Encoding keeps the page's own CR LFs, always adds a closing CR LF, and on a character without a
 * byte form returns empty bytes with its UTF-16 position, 1-based line and code point. Decoding
 * turns lone LFs and CRs into CR LF, drops one final CR LF, and reports undecodable bytes with
 * their byte offset, line and the bytes themselves. A round trip must give the page back, and the
 * default page must match a 128-byte fixture.
 */
#include "app/default_page.h"
#include "files/document_codec.h"

#include <QFile>
#include <QTest>

using namespace mh;

class FilesCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultPageIsTheFixtureByteForByte()
    {
        // MH_TEST_DATA is a directory path joined to the file name as a string literal.
        QFile fixture(QStringLiteral(MH_TEST_DATA "/default_page.htm"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray bytes = fixture.readAll();
        QCOMPARE(bytes.size(), 128);

        // The default page must encode to the fixture's bytes and decode back from them, so both
        // directions are pinned to one file.
        const EncodedDocument encoded = encodeDocument(defaultPage());
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
        QVERIFY(encoded.bytes.endsWith("</HTML>\r\n\r\n"));

        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, defaultPage());
    }

    // Every expected byte string ends with the CR LF the encoder adds, even for the empty page.
    void encodesTheWindowsMapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty page") << QString() << QByteArray("\r\n");
        QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60\r\n");
        QTest::newRow("backslash and tilde") << QStringLiteral("\\~") << QByteArray("\\~\r\n");
        QTest::newRow("half-width katakana") << QStringLiteral("ｱﾟ") << QByteArray("\xB1\xDF\r\n");
        QTest::newRow("NEC extension")
            << QStringLiteral("①㈱") << QByteArray("\x87\x40\x87\x8A\r\n");
        QTest::newRow("IBM extension") << QStringLiteral("髙") << QByteArray("\xFB\xFC\r\n");
        QTest::newRow("breaks kept as they are")
            << QStringLiteral("a\r\n\r\nb") << QByteArray("a\r\n\r\nb\r\n");
    }
    void encodesTheWindowsMapping()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const EncodedDocument encoded = encodeDocument(text);
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
    }

    void openOfSaveGivesThePageBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("no final line break") << QStringLiteral("<HTML>\r\n</HTML>");
        QTest::newRow("one line break") << QStringLiteral("\r\n");
        QTest::newRow("trailing empty lines") << QStringLiteral("<P>\r\n\r\n\r\n");
        QTest::newRow("leading empty lines") << QStringLiteral("\r\n\r\nx");
        QTest::newRow("Japanese") << QStringLiteral("<TITLE>無題HTML文章</TITLE>\r\n漢字かなカナ");
        QTest::newRow("half-width katakana") << QStringLiteral("ﾃｽﾄﾍﾟｰｼﾞ｡｢｣");
        QTest::newRow("wave dash and full-width signs") << QStringLiteral("10～20　－￢∥");
        QTest::newRow("quotes and commas") << QStringLiteral("a,\"b\",'c',,\"\"");
        QTest::newRow("leading spaces and tabs") << QStringLiteral("   x, \"y\" 'z'\r\n\t\ty");
        QTest::newRow("extensions") << QStringLiteral("①Ⅹ㈱髙﨑ⅰ");
        QTest::newRow("control characters") << QStringLiteral("a\tb\x1b"
                                                              "c");
        QTest::newRow("default page") << defaultPage();
    }
    // Encoding adds exactly one CR LF and decoding drops exactly one. For example, "\r\n" is
    // written as "\r\n\r\n" and read back as "\r\n".
    void openOfSaveGivesThePageBack()
    {
        QFETCH(QString, text);
        const EncodedDocument encoded = encodeDocument(text);
        QVERIFY(!encoded.error);
        QVERIFY(encoded.bytes.endsWith("\r\n"));
        const DecodedDocument decoded = decodeDocument(encoded.bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, text);
    }

    void longPagesRoundTrip()
    {
        // Many lines of mixed single- and double-byte characters.
        QString text;
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("<P>行%1 ｶﾅ～</P>\r\n").arg(i);
        const EncodedDocument encoded = encodeDocument(text);
        QVERIFY(!encoded.error);
        QCOMPARE(decodeDocument(encoded.bytes).text, text);
    }

    void unencodableCharactersAreErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<uint>("character");
        QTest::newRow("emoji on line 3")
            << QStringLiteral("<P>\r\n<P>\r\nab😀c") << qsizetype(12) << qsizetype(3) << 0x1F600u;
        QTest::newRow("euro sign")
            << QStringLiteral("5€") << qsizetype(1) << qsizetype(1) << 0x20ACu;
        QTest::newRow("accented letter")
            << QStringLiteral("café") << qsizetype(3) << qsizetype(1) << 0xE9u;
        // These would be written as a look-alike that reads back differently.
        QTest::newRow("yen sign") << QStringLiteral("\r\n\\¥") << qsizetype(3) << qsizetype(2)
                                  << 0xA5u;
        QTest::newRow("overline") << QStringLiteral("‾") << qsizetype(0) << qsizetype(1) << 0x203Eu;
        QTest::newRow("wave dash U+301C")
            << QStringLiteral("a\r\nb\r\n〜") << qsizetype(6) << qsizetype(3) << 0x301Cu;
        QTest::newRow("minus sign")
            << QStringLiteral("1−2") << qsizetype(1) << qsizetype(1) << 0x2212u;
        // An unpaired high surrogate is reported as that unit itself, at position 0.
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QStringLiteral("x")
                                        << qsizetype(0) << qsizetype(1) << 0xD83Du;
    }
    void unencodableCharactersAreErrors()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, position);
        QFETCH(qsizetype, line);
        QFETCH(uint, character);
        const EncodedDocument encoded = encodeDocument(text);
        QVERIFY(encoded.error);
        // On error, no bytes are returned at all, so nothing partial can be written.
        QVERIFY(encoded.bytes.isEmpty());
        QCOMPARE(encoded.error->position, position);
        QCOMPARE(encoded.error->line, line);
        QCOMPARE(uint(encoded.error->character), character);
    }

    void lookAlikeFoundFarIntoTheText()
    {
        // Far into the text, after a long line of each width, the position
        // and line still name the look-alike.
        const QString text = QString(20000, QLatin1Char('a')) + QStringLiteral("\r\n") +
                             QString(20000, QChar(0x3042)) + QStringLiteral("¥");
        const EncodedDocument encoded = encodeDocument(text);
        QVERIFY(encoded.error);
        // The expected position is 20000 + 2 + 20000 = 40002, so the count must stay in UTF-16
        // units whatever the byte widths.
        QCOMPARE(encoded.error->position, qsizetype(40002));
        QCOMPARE(encoded.error->line, qsizetype(2));
        QCOMPARE(uint(encoded.error->character), 0xA5u);
    }

    // One final CR LF is dropped, and any other lone LF or CR becomes a break of its own.
    // "\n\r\n\rx\n\n" thus gives LF, CR LF, CR, then "x", then a LF, while the last LF is dropped.
    void fileLinesBecomeThePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("one CR LF") << QByteArray("\r\n") << QString();
        QTest::newRow("no final line break") << QByteArray("a\r\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("final CR LF dropped")
            << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb");
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringLiteral("a\r\nb");
        // A LF followed by a CR is two breaks, not one CR LF.
        QTest::newRow("LF then CR") << QByteArray("a\n\rb") << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("CR before the final CR LF")
            << QByteArray("a\r\r\n") << QStringLiteral("a\r\n");
        QTest::newRow("mixed breaks, empty lines")
            << QByteArray("\n\r\n\rx\n\n") << QStringLiteral("\r\n\r\n\r\nx\r\n");
        QTest::newRow("Shift_JIS text")
            << QByteArray("\x96\xB3\x91\xE8\x81\x60\r\n") << QStringLiteral("無題～");
        // A byte pair with a duplicate code still decodes without error, to the character given.
        QTest::newRow("duplicate code of an IBM character")
            << QByteArray("\xFA\x54") << QStringLiteral("￢");
    }
    void fileLinesBecomeThePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, text);
    }

    void undecodableBytesAreErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("unused single byte")
            << QByteArray("ok\r\n\x80") << qsizetype(4) << qsizetype(2) << QByteArray("\x80");
        QTest::newRow("bad trail byte") << QByteArray("a\r\nb\nc\x81\x7F") << qsizetype(6)
                                        << qsizetype(3) << QByteArray("\x81\x7F");
        // A lead byte with nothing after it is reported alone.
        QTest::newRow("lead byte at the end")
            << QByteArray("abc\x82") << qsizetype(3) << qsizetype(1) << QByteArray("\x82");
        QTest::newRow("byte FF after a lone CR")
            << QByteArray("x\rab\xFF") << qsizetype(4) << qsizetype(2) << QByteArray("\xFF");
    }
    void undecodableBytesAreErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, position);
        QFETCH(qsizetype, line);
        QFETCH(QByteArray, bad);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(decoded.error);
        QCOMPARE(decoded.error->position, position);
        QCOMPARE(decoded.error->line, line);
        QCOMPARE(decoded.error->bytes, bad);
    }
};

// The codec needs no QApplication.
QTEST_APPLESS_MAIN(FilesCodecTest)
#include "tst_files_codec.moc"
