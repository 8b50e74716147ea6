// Characters with more than one byte form in code page 932 and EUC-JP (NEC
// row 13 and the JIS row it repeats, the NEC-selected IBM rows and the IBM
// ones): each is written back in the form its file used, a new one takes the
// file's kind of form, and a file that mixed the forms of one character keeps
// the standard one.
#include "encodings/document_codec.h"

#include <QTest>

using namespace mh;

Q_DECLARE_METATYPE(mh::TextEncoding)

namespace
{

constexpr auto SJIS = TextEncoding::ShiftJis;
constexpr auto EUC = TextEncoding::EucJp;

// The declaration that makes a tiny page's encoding certain.
QByteArray declared(TextEncoding encoding, const QByteArray& body)
{
    return (encoding == SJIS ? QByteArray("<meta charset=shift_jis>\r\n")
                             : QByteArray("<meta charset=euc-jp>\r\n")) +
           body + "\r\n";
}

QString declaredText(TextEncoding encoding, const QString& body)
{
    return (encoding == SJIS ? QStringLiteral("<meta charset=shift_jis>\r\n")
                             : QStringLiteral("<meta charset=euc-jp>\r\n")) +
           body;
}

} // namespace

class EncodingByteFormsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each form reads as its character and is written back as it came.
    void eachFormComesBackAsItWas_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("932 ≒ JIS row 2") << SJIS << QByteArray("\x81\xE0") << "≒";
        QTest::newRow("932 ≒ NEC row 13") << SJIS << QByteArray("\x87\x90") << "≒";
        QTest::newRow("932 ∵ JIS row 2") << SJIS << QByteArray("\x81\xE6") << "∵";
        QTest::newRow("932 ∵ NEC row 13") << SJIS << QByteArray("\x87\x9A") << "∵";
        QTest::newRow("932 ∵ IBM") << SJIS << QByteArray("\xFA\x5B") << "∵";
        QTest::newRow("932 ∩ NEC row 13") << SJIS << QByteArray("\x87\x9B") << "∩";
        QTest::newRow("932 ¬ JIS row 2") << SJIS << QByteArray("\x81\xCA") << "￢";
        QTest::newRow("932 ¬ NEC-selected IBM") << SJIS << QByteArray("\xEE\xF9") << "￢";
        QTest::newRow("932 ¬ IBM") << SJIS << QByteArray("\xFA\x54") << "￢";
        QTest::newRow("932 纊 NEC-selected IBM") << SJIS << QByteArray("\xED\x40") << "纊";
        QTest::newRow("932 纊 IBM") << SJIS << QByteArray("\xFA\x5C") << "纊";
        QTest::newRow("932 Ⅰ NEC row 13") << SJIS << QByteArray("\x87\x54") << "Ⅰ";
        QTest::newRow("932 Ⅰ IBM") << SJIS << QByteArray("\xFA\x4A") << "Ⅰ";
        QTest::newRow("932 ⅰ NEC-selected IBM") << SJIS << QByteArray("\xEE\xEF") << "ⅰ";
        QTest::newRow("932 ⅰ IBM") << SJIS << QByteArray("\xFA\x40") << "ⅰ";
        QTest::newRow("932 each its own form")
            << SJIS << QByteArray("\x87\x90\x81\xE6\xFA\x54\xED\x40\xFA\x4A") << "≒∵￢纊Ⅰ";
        QTest::newRow("EUC ≒ JIS row 2") << EUC << QByteArray("\xA2\xE2") << "≒";
        QTest::newRow("EUC ≒ NEC row 13") << EUC << QByteArray("\xAD\xF0") << "≒";
        QTest::newRow("EUC ∵ NEC row 13") << EUC << QByteArray("\xAD\xFA") << "∵";
        QTest::newRow("EUC № X 0212") << EUC << QByteArray("\x8F\xA2\xF1") << "№";
        QTest::newRow("EUC № NEC row 13") << EUC << QByteArray("\xAD\xE2") << "№";
        QTest::newRow("EUC 纊 X 0212") << EUC << QByteArray("\x8F\xD4\xE3") << "纊";
        QTest::newRow("EUC 纊 NEC-selected IBM") << EUC << QByteArray("\xF9\xA1") << "纊";
        QTest::newRow("EUC ⅰ IBM") << EUC << QByteArray("\x8F\xF3\xF3") << "ⅰ";
        QTest::newRow("EUC ⅰ NEC-selected IBM") << EUC << QByteArray("\xFC\xF1") << "ⅰ";
        // EUC-JP has no form of its own for these two (A2 CC is ¬).
        QTest::newRow("EUC ￢ NEC-selected IBM only") << EUC << QByteArray("\xFC\xFB") << "￢";
        QTest::newRow("EUC ￤ NEC-selected IBM only") << EUC << QByteArray("\xFC\xFC") << "￤";
        QTest::newRow("EUC each its own form")
            << EUC << QByteArray("\xAD\xF0\xA2\xE8\xF9\xA1\xAD\xE2") << "≒∵纊№";
    }
    void eachFormComesBackAsItWas()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const QByteArray file = declared(encoding, body);
        const DecodedDocument decoded = decodeDocument(file);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.format.encoding, encoding);
        QCOMPARE(decoded.text, declaredText(encoding, text));
        QVERIFY(!decoded.mixedByteForms);
        const EncodedDocument saved = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!saved.error);
        QCOMPARE(saved.bytes, file);
        // The editing area's own form of the page goes the same way.
        QString paragraphs = decoded.text;
        paragraphs.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
        QCOMPARE(encodeParagraphs(paragraphs, decoded.format).bytes, file);
    }

    // A character typed into the page takes the kind of form the file used
    // for others when it has one; otherwise, and when the file used the
    // standard form of a character that has that kind too, the standard one.
    void newCharacterTakesTheFilesForm_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("932 NEC row 13 file, ∩")
            << SJIS << QByteArray("\x87\x90") << "∩" << QByteArray("\x87\x9B");
        QTest::newRow("932 NEC-selected file, 褜 and ￢")
            << SJIS << QByteArray("\xED\x40") << "褜￢" << QByteArray("\xED\x41\xEE\xF9");
        QTest::newRow("932 IBM file, Ⅱ")
            << SJIS << QByteArray("\xFA\x4A") << "Ⅱ" << QByteArray("\xFA\x4B");
        QTest::newRow("932 NEC row 13 file, a character without that form")
            << SJIS << QByteArray("\x87\x90") << "褜" << QByteArray("\xFA\x5D");
        QTest::newRow("932 standard forms only, ≒")
            << SJIS << QByteArray("\x81\xBF") << "≒" << QByteArray("\x81\xE0");
        QTest::newRow("932 NEC row 13 and JIS row 2 in one file, ∩")
            << SJIS << QByteArray("\x87\x90\x81\xE6") << "∩" << QByteArray("\x81\xBF");
        QTest::newRow("EUC NEC row 13 file, ∵")
            << EUC << QByteArray("\xAD\xF0") << "∵" << QByteArray("\xAD\xFA");
        QTest::newRow("EUC NEC-selected file, 褜")
            << EUC << QByteArray("\xF9\xA1") << "褜" << QByteArray("\xF9\xA2");
        QTest::newRow("EUC standard forms only, 褜")
            << EUC << QByteArray("\x8F\xD4\xE3") << "褜" << QByteArray("\x8F\xDC\xDF");
    }
    void newCharacterTakesTheFilesForm()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, body);
        QFETCH(QString, added);
        QFETCH(QByteArray, written);
        const DecodedDocument decoded = decodeDocument(declared(encoding, body));
        QVERIFY(!decoded.error);
        const EncodedDocument saved = encodeDocument(decoded.text + added, decoded.format);
        QVERIFY(!saved.error);
        QCOMPARE(saved.bytes, declared(encoding, body + written));
    }

    // A file that used two forms of one character is written with the
    // standard one, for that character only, and says so.
    void bothFormsOfOneCharacterKeepTheStandardOne_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("932 ≒ both ways")
            << SJIS << QByteArray("\x87\x90\x81\xE0") << "≒≒" << QByteArray("\x81\xE0\x81\xE0");
        QTest::newRow("932 ∵ in two forms that are not standard, ∩ kept")
            << SJIS << QByteArray("\x87\x9A\xFA\x5B\x87\x9B") << "∵∵∩"
            << QByteArray("\x81\xE6\x81\xE6\x87\x9B");
        QTest::newRow("932 纊 both ways")
            << SJIS << QByteArray("\xFA\x5C\xED\x40") << "纊纊" << QByteArray("\xFA\x5C\xFA\x5C");
        QTest::newRow("EUC 纊 both ways") << EUC << QByteArray("\xF9\xA1\x8F\xD4\xE3") << "纊纊"
                                          << QByteArray("\x8F\xD4\xE3\x8F\xD4\xE3");
    }
    void bothFormsOfOneCharacterKeepTheStandardOne()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        const DecodedDocument decoded = decodeDocument(declared(encoding, body));
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, declaredText(encoding, text));
        QVERIFY(decoded.mixedByteForms);
        const EncodedDocument saved = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!saved.error);
        QCOMPARE(saved.bytes, declared(encoding, written));
    }

    // The forms belong to their encoding: the same page in UTF-8 has none,
    // and what EUC-JP cannot read back at all stays refused.
    void formsStayWithTheirEncoding()
    {
        const DecodedDocument utf8 = decodeDocument(QByteArray("<meta charset=utf-8>\n≒"));
        QVERIFY(!utf8.error);
        QVERIFY(utf8.format.byteForms.isEmpty());
        const DecodedDocument userDefined = decodeDocument(declared(EUC, "\xF5\xA1"));
        QVERIFY(userDefined.error);
        QCOMPARE(userDefined.error->bytes, QByteArray("\xF5\xA1"));
        // ￢ has a form in an EUC-JP page only when its file had one.
        const DecodedDocument plain = decodeDocument(declared(EUC, "\xA2\xCC"));
        QVERIFY(!plain.error);
        QCOMPARE(plain.text, declaredText(EUC, QStringLiteral("¬")));
        const EncodedDocument typed = encodeDocument(plain.text + u'￢', plain.format);
        QVERIFY(typed.error);
        QCOMPARE(uint(typed.error->character), 0xFFE2u);
    }
};

QTEST_APPLESS_MAIN(EncodingByteFormsTest)
#include "tst_encoding_byte_forms.moc"
