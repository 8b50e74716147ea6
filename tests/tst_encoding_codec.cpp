// Encodings and line breaks of page files: detection, decoding, encoding and
// the check that every character reads back, without a window.
#include "app/default_page.h"
#include "encodings/document_codec.h"
#include "encodings/encoding_detection.h"
#include "encodings/iconv_converter.h"

#include <QFile>
#include <QTest>

#include <optional>

using namespace mh;

// Registering the enums lets them be QTest columns and QFETCH values.
Q_DECLARE_METATYPE(mh::TextEncoding)
Q_DECLARE_METATYPE(mh::LineEnding)

namespace
{

// Reads a file from the MH_TEST_DATA directory. An empty array comes back when the file cannot be
// opened, which the isEmpty check in fixturesComeBackByteForByte turns into a failure.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(MH_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Only encoding, mark and line ending are set; the other fields keep their defaults. Tests that
// depend on finalLineBreak set it themselves.
PageFormat format(TextEncoding encoding, bool mark, LineEnding ending)
{
    PageFormat result;
    result.encoding = encoding;
    result.byteOrderMark = mark;
    result.lineEnding = ending;
    return result;
}

// The editing area's own form of a page: U+2029 between the lines. Empty
// when the page has a lone CR or LF, which that form cannot hold.
QString asParagraphs(const QString& text)
{
    QString paragraphs = text;
    paragraphs.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    // After every CR LF has become a separator, any CR or LF left was a lone one. The empty result
    // then makes the caller's comparison fail rather than hide it.
    if (paragraphs.contains(QLatin1Char('\r')) || paragraphs.contains(QLatin1Char('\n')))
        return QString();
    return paragraphs;
}

// Converts with iconv alone, all or nothing: the test's own judge of what an
// encoding does, apart from the codec.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& input)
{
    // The converter may not open for a name the iconv in use lacks; the result is then nullopt.
    IconvConverter converter(to, from);
    if (!converter.isValid())
        return std::nullopt;
    // Room for four output bytes per input byte, plus 16. A conversion that needs more stops with
    // input left, which the check below turns into nullopt.
    QByteArray output(input.size() * 4 + 16, Qt::Uninitialized);
    const char* in = input.constData();
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    // convert moves `in` and `out` and lowers both counts, as iconv does. A failure or any
    // unconverted input refuses the whole conversion, never returning part of it.
    if (converter.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0)
        return std::nullopt;
    // The bytes written are the distance `out` has moved from the buffer's start.
    output.truncate(out - output.constData());
    return output;
}

QByteArray unitsOf(const QString& text)
{
    // The text's UTF-16 units in the machine's byte order, two bytes each. These are the bytes
    // converted to and from iconvTextName().
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Whether the text, encoded and decoded again by iconv, is the same text.
bool readsBack(const QString& text, TextEncoding encoding)
{
    // A round trip: text to the encoding and back to units. It must come back unit for unit; a
    // failure on either leg gives false.
    const auto bytes = convert(iconvName(encoding), iconvTextName(), unitsOf(text));
    if (!bytes)
        return false;
    const auto back = convert(iconvTextName(), iconvName(encoding), *bytes);
    return back && *back == unitsOf(text);
}

// Whether EUC-JP keeps the character by its extension: EUC-JP-MS reads it
// back, EUC-JP cannot decode its bytes at all, and it is no private-use one.
bool readsBackAsEucJpExtension(const QString& text)
{
    // Only a single unit outside the private-use range U+E000 to U+F8FF can qualify; the
    // private-use units are refused by EUC-JP (see "private use in EUC-JP").
    if (text.size() != 1 || (text[0].unicode() >= 0xE000 && text[0].unicode() <= 0xF8FF))
        return false;
    const auto bytes = convert(iconvEucJpExtensionName(), iconvTextName(), unitsOf(text));
    // The extension must write the unit, and plain EUC-JP must fail to decode those bytes. A
    // successful plain decode means the character is no extension one.
    if (!bytes || convert(iconvTextName(), iconvName(TextEncoding::EucJp), *bytes))
        return false;
    // And the extension must read its own bytes back as the same unit.
    const auto back = convert(iconvTextName(), iconvEucJpExtensionName(), *bytes);
    return back && *back == unitsOf(text);
}

// Short names for the table rows.
constexpr auto SJIS = TextEncoding::ShiftJis;
constexpr auto UTF8 = TextEncoding::Utf8;
constexpr auto EUC = TextEncoding::EucJp;
constexpr auto UTF16LE = TextEncoding::Utf16Le;
constexpr auto UTF16BE = TextEncoding::Utf16Be;
constexpr auto JIS = TextEncoding::Iso2022Jp;
constexpr auto CRLF = LineEnding::CrLf;
constexpr auto LF = LineEnding::Lf;
constexpr auto CR = LineEnding::Cr;

} // namespace

class EncodingCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void fixturesComeBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<QString>("contains");
        QTest::newRow("Shift_JIS CR LF")
            << fixture("sjis_crlf.htm") << SJIS << false << CRLF
            << QStringLiteral("9:00～17:00 ①②③ ㈱マークホロウ 髙橋</P>\r\n<P>ﾊﾝｶｸｶﾀｶﾅ｡｢ﾃｽﾄ｣ "
                              "C:\\pages\\index.htm ~user");
        QTest::newRow("UTF-8 with mark, CR LF")
            << fixture("utf8_bom_crlf.htm") << UTF8 << true << CRLF
            << QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<meta "
                              "charset=\"utf-8\">\r\n<title>絵文字のページ</title>");
        QTest::newRow("UTF-8 LF") << fixture("utf8_lf.htm") << UTF8 << false << LF
                                  << QStringLiteral("ü ß € ¥ \\ ‾ 𠮷野家\r\n</pre>");
        QTest::newRow("UTF-8 without declaration")
            << fixture("utf8_undeclared_crlf.htm") << UTF8 << false << CRLF
            << QStringLiteral("宣言がありません。Ünïcödé ✓");
        QTest::newRow("EUC-JP") << fixture("eucjp_crlf.htm") << EUC << false << CRLF
                                << QStringLiteral("日本語のテキスト ｶﾀｶﾅ 丂 ～ 〜 ‖ ¬");
        // A page of ASCII alone, with no declaration, comes out as code page 932.
        QTest::newRow("ASCII CR LF") << fixture("ascii_crlf.htm") << SJIS << false << CRLF
                                     << QStringLiteral("a\\b ~c \"d\" 'e'.</P>\r\n</BODY>");
        QTest::newRow("ASCII LF") << fixture("ascii_lf.htm") << SJIS << false << LF
                                  << QStringLiteral("</BODY>\r\n</HTML>");
        // A Shift_JIS declaration outweighs bytes that happen to be valid UTF-8.
        QTest::newRow("Shift_JIS declared, valid as UTF-8")
            << fixture("sjis_valid_utf8.htm") << SJIS << false << CRLF
            << QStringLiteral("<title>ﾃｽﾄｱ</title>");
        QTest::newRow("default page") << fixture("default_page.htm") << SJIS << false << CRLF
                                      << QStringLiteral("<!--ここから-->");
    }
    void fixturesComeBackByteForByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, mark);
        QFETCH(LineEnding, ending);
        QFETCH(QString, contains);
        QVERIFY(!bytes.isEmpty());

        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        // The whole format is compared: encoding, mark and line ending together.
        QVERIFY(decoded.format == format(encoding, mark, ending));
        QVERIFY2(decoded.text.contains(contains), qPrintable(decoded.text));
        // The byte order mark lives in format.byteOrderMark, never as U+FEFF at the start of the
        // text.
        QVERIFY(!decoded.text.startsWith(QChar(0xFEFF)));
        // The page holds CR LF pairs only.
        QCOMPARE(decoded.text.count(QLatin1Char('\n')), decoded.text.count(QLatin1Char('\r')));
        // Equal counts of LF, CR and CR LF mean no lone break is left. For example, "a\r\nb\n"
        // would give two LFs but only one CR LF.
        QCOMPARE(decoded.text.count(QLatin1Char('\n')), decoded.text.count(QStringLiteral("\r\n")));

        const EncodedDocument encoded = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!encoded.error);
        // The format must hold all it takes to write the same bytes again.
        QCOMPARE(encoded.bytes, bytes);
    }

    // The page a new window starts with is saved as the fixture's bytes, an
    // empty line and its closing break included, and reads back as itself.
    void defaultPageIsTheFixtureByteForByte()
    {
        const QByteArray bytes = fixture("default_page.htm");
        // The fixture's size is pinned at 128 bytes, so an edited fixture fails here first.
        QCOMPARE(bytes.size(), 128);

        const EncodedDocument encoded = encodeDocument(defaultPage());
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
        // "</HTML>" is followed by the page's empty line and then the closing break.
        QVERIFY(encoded.bytes.endsWith("</HTML>\r\n\r\n"));

        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, defaultPage());
    }

    // Files from elsewhere often end without a line break; they are saved
    // back the way they came, while a page of our own gets its closing break.
    void lastLineBreakIsKeptAsFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finalBreak");
        // An empty file has no final break, and writes back empty.
        QTest::newRow("empty file") << QByteArray() << QString() << false;
        QTest::newRow("one line, no break") << QByteArray("abc") << QStringLiteral("abc") << false;
        QTest::newRow("CR LF, no final break")
            << QByteArray("a\r\n\x93\xfa") << QStringLiteral("a\r\n日") << false;
        QTest::newRow("UTF-8 LF, no final break")
            << QByteArray("<p>\xc3\xbc</p>\n<p>x</p>") << QStringLiteral("<p>ü</p>\r\n<p>x</p>")
            << false;
        // The final break is held in the format, not the text: "abc\r\n" reads as "abc" with
        // finalLineBreak set.
        QTest::newRow("final break") << QByteArray("abc\r\n") << QStringLiteral("abc") << true;
        QTest::newRow("only a break") << QByteArray("\r\n") << QString() << true;
    }
    void lastLineBreakIsKeptAsFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, finalBreak);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.format.finalLineBreak, finalBreak);
        const EncodedDocument encoded = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
        // With the break asked for, the file ends with exactly one.
        PageFormat own = decoded.format;
        // The same page with a closing break asked for must gain exactly one break, and none if it
        // had one.
        own.finalLineBreak = true;
        const QByteArray withBreak = encodeDocument(text, own).bytes;
        QCOMPARE(withBreak,
                 finalBreak ? bytes : bytes + (own.lineEnding == LineEnding::Lf ? "\n" : "\r\n"));
    }

    // What is saved opens as the same page, and saved again is the same file.
    // A page of our own gets its closing break. A page that came from a file
    // without a final break, and has since been given one at its end, must
    // not lose it: the file then needs the closing break after it, or the
    // page reads back one line shorter.
    void savedPageReadsBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<bool>("finalBreak"); // the format's, as a new page has
        // The text ends with a break that makes an empty last line. It must be written
        // "abc\r\n\r\n": read back, one break is taken as the final one and "abc\r\n" remains.
        QTest::newRow("a line and a break, no final break")
            << QStringLiteral("abc\r\n") << CRLF << false;
        QTest::newRow("an empty line at the end, LF, no final break")
            << QStringLiteral("a\r\nb\r\n") << LF << false;
        // With a CR ending, every CR LF in the text is written as one CR, the closing one
        // included.
        QTest::newRow("an empty line at the end, CR, no final break")
            << QStringLiteral("a\r\nb\r\n") << CR << false;
        QTest::newRow("only a break, no final break") << QStringLiteral("\r\n") << CRLF << false;
        QTest::newRow("two breaks, no final break") << QStringLiteral("x\r\n\r\n") << CRLF << false;
        QTest::newRow("empty") << QString() << CRLF << true;
        QTest::newRow("no final line break") << QStringLiteral("<HTML>\r\n</HTML>") << CRLF << true;
        QTest::newRow("one line break") << QStringLiteral("\r\n") << CRLF << true;
        QTest::newRow("trailing empty lines") << QStringLiteral("<P>\r\n\r\n\r\n") << CRLF << true;
        QTest::newRow("leading empty lines") << QStringLiteral("\r\n\r\nx") << CRLF << true;
        QTest::newRow("Japanese") << QStringLiteral("<TITLE>無題HTML文章</TITLE>\r\n漢字かなカナ")
                                  << CRLF << true;
        QTest::newRow("half-width katakana") << QStringLiteral("ﾃｽﾄﾍﾟｰｼﾞ｡｢｣") << CRLF << true;
        QTest::newRow("wave dash and full-width signs")
            << QStringLiteral("10～20　－￢∥") << CRLF << true;
        QTest::newRow("quotes and commas") << QStringLiteral("a,\"b\",'c',,\"\"") << CRLF << true;
        QTest::newRow("leading spaces and tabs")
            << QStringLiteral("   x, \"y\" 'z'\r\n\t\ty") << CRLF << true;
        QTest::newRow("extensions") << QStringLiteral("①Ⅹ㈱髙﨑ⅰ") << CRLF << true;
        // The literal is split so that 'c' is not read as a further hex digit of "\x1b". Tab and
        // ESC must pass through Shift_JIS unchanged.
        QTest::newRow("control characters") << QStringLiteral("a\tb\x1b"
                                                              "c")
                                            << CRLF << true;
        QTest::newRow("default page") << defaultPage() << CRLF << true;
        // Many lines of mixed single- and double-byte characters.
        QString longPage;
        // 5000 lines of ASCII, kanji, half-width katakana and the wave dash, each ending in CR LF.
        for (int i = 0; i < 5000; ++i)
            longPage += QStringLiteral("<P>行%1 ｶﾅ～</P>\r\n").arg(i);
        QTest::newRow("long page") << longPage << CRLF << true;
    }
    void savedPageReadsBackWhole()
    {
        QFETCH(QString, text);
        QFETCH(LineEnding, ending);
        QFETCH(bool, finalBreak);
        PageFormat shiftJis = format(SJIS, false, ending);
        shiftJis.finalLineBreak = finalBreak;
        // Both writers get the same checks: encodeDocument with CR LF breaks and encodeParagraphs
        // with separators.
        for (const EncodedDocument& encoded :
             {encodeDocument(text, shiftJis), encodeParagraphs(asParagraphs(text), shiftJis)}) {
            QVERIFY(!encoded.error);
            // lineBreakUnits gives the ending as text; its Latin-1 bytes must close the file.
            if (finalBreak)
                QVERIFY(encoded.bytes.endsWith(lineBreakUnits(ending).toLatin1()));
            const DecodedDocument decoded = decodeDocument(encoded.bytes);
            QVERIFY(!decoded.error);
            QCOMPARE(decoded.text, text);
            // The line ending read back is the one written, even on pages of a single line,
            // because the closing break carries it.
            QCOMPARE(decoded.format.lineEnding, ending);
            // Saved again, the same file.
            QCOMPARE(encodeDocument(decoded.text, decoded.format).bytes, encoded.bytes);
        }
    }

    void detectionOrder_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QString>("text");
        // "あ" in each encoding, and "ﾃｽ" in code page 932, whose bytes C3 BD
        // are also the UTF-8 of "ý".
        QTest::newRow("mark before a Shift_JIS declaration")
            << QByteArray("\xEF\xBB\xBF<meta charset=shift_jis>\xE3\x81\x82") << UTF8 << true
            << QStringLiteral("<meta charset=shift_jis>あ");
        // Only the first mark is taken off; a second one stays as U+FEFF in the text.
        QTest::newRow("a second mark is part of the page")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << UTF8 << true << QStringLiteral("\uFEFFx");
        QTest::newRow("meta charset, double quotes")
            << QByteArray("<meta charset=\"EUC-JP\">\xA4\xA2") << EUC << false
            << QStringLiteral("<meta charset=\"EUC-JP\">あ");
        QTest::newRow("meta charset, single quotes, upper case")
            << QByteArray("<META CHARSET='UTF-8'>\xE3\x81\x82") << UTF8 << false
            << QStringLiteral("<META CHARSET='UTF-8'>あ");
        // Unquoted, the slash runs into the value, so "euc-jp/" names no encoding of ours. The
        // bytes, invalid as UTF-8, are then read as code page 932.
        QTest::newRow("meta charset unquoted, self-closing")
            << QByteArray("<meta charset=euc-jp/>\xA4\xA2") << SJIS << false
            << QStringLiteral("<meta charset=euc-jp/>､｢");
        // A space ends the unquoted value, so this row is a valid EUC-JP declaration.
        QTest::newRow("meta charset unquoted, space before the slash")
            << QByteArray("<meta charset=euc-jp />\xA4\xA2") << EUC << false
            << QStringLiteral("<meta charset=euc-jp />あ");
        QTest::newRow("http-equiv form")
            << QByteArray("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" "
                          "CONTENT=\"text/html; charset=EUC-JP\">\xA4\xA2")
            << EUC << false
            << QStringLiteral("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" "
                              "CONTENT=\"text/html; charset=EUC-JP\">あ");
        QTest::newRow("http-equiv form, content first, quoted label")
            << QByteArray("<meta content='text/html;charset=\"x-sjis\"' "
                          "http-equiv=content-type>\xC3\xBD")
            << SJIS << false
            << QStringLiteral("<meta content='text/html;charset=\"x-sjis\"' "
                              "http-equiv=content-type>ﾃｽ");
        // The charset inside content counts only alongside http-equiv. Otherwise the bytes decide,
        // here as UTF-8.
        QTest::newRow("content without http-equiv is no declaration")
            << QByteArray("<meta content=\"text/html; charset=Shift_JIS\">\xC3\xBD") << UTF8
            << false << QStringLiteral("<meta content=\"text/html; charset=Shift_JIS\">ý");
        QTest::newRow("Shift_JIS declared, bytes valid as UTF-8")
            << QByteArray("<meta charset=\"Shift_JIS\">\xC3\xBD") << SJIS << false
            << QStringLiteral("<meta charset=\"Shift_JIS\">ﾃｽ");
        QTest::newRow("no declaration, valid UTF-8")
            << QByteArray("<p>\xC3\xBD") << UTF8 << false << QStringLiteral("<p>ý");
        QTest::newRow("no declaration, not UTF-8")
            << QByteArray("<p>\x82\xA0") << SJIS << false << QStringLiteral("<p>あ");
        QTest::newRow("no declaration, ASCII only")
            << QByteArray("<p>a\\b~") << SJIS << false << QStringLiteral("<p>a\\b~");
        QTest::newRow("no declaration, Shift_JIS text")
            << QByteArray("\x96\xB3\x91\xE8\x81\x60\r\n") << SJIS << false
            << QStringLiteral("無題～");
        QTest::newRow("no declaration, duplicate code of an IBM character")
            << QByteArray("\xFA\x54") << SJIS << false << QStringLiteral("￢");
        // Only the first declaration that names a known encoding counts; later ones are ignored.
        QTest::newRow("first declaration counts")
            << QByteArray("<meta charset=euc-jp><meta charset=utf-8>\xA4\xA2") << EUC << false
            << QStringLiteral("<meta charset=euc-jp><meta charset=utf-8>あ");
        QTest::newRow("label of no encoding is passed over")
            << QByteArray("<meta charset=x-bogus><meta charset=euc-jp>\xA4\xA2") << EUC << false
            << QStringLiteral("<meta charset=x-bogus><meta charset=euc-jp>あ");
        // An 8-bit page declaring UTF-16 is read as UTF-8, as the HTML standard has it.
        QTest::newRow("UTF-16 declared in an 8-bit page is UTF-8")
            << QByteArray("<meta charset=\"UTF-16\">\xE3\x81\x82") << UTF8 << false
            << QStringLiteral("<meta charset=\"UTF-16\">あ");
        // The XML declaration counts at the very start, and the file's LF becomes CR LF in the
        // text.
        QTest::newRow("XML declaration at the start")
            << QByteArray("<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<p>\xA4\xA2") << EUC
            << false << QStringLiteral("<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\r\n<p>あ");
        // An XML declaration at the start outweighs a later meta.
        QTest::newRow("XML declaration before a meta")
            << QByteArray("<?xml version='1.0' encoding = 'shift_jis' ?><meta charset=utf-8>"
                          "\xC3\xBD")
            << SJIS << false
            << QStringLiteral(
                   "<?xml version='1.0' encoding = 'shift_jis' ?><meta charset=utf-8>ﾃｽ");
        // One space before it, and the XML declaration no longer counts; valid UTF-8 then decides.
        QTest::newRow("XML declaration not at the start")
            << QByteArray(" <?xml version=\"1.0\" encoding=\"EUC-JP\"?><p>\xC3\xBD") << UTF8
            << false << QStringLiteral(" <?xml version=\"1.0\" encoding=\"EUC-JP\"?><p>ý");
        // A meta the file ends inside declares nothing.
        QTest::newRow("meta that the file ends inside")
            << QByteArray("<p>\xC3\xBD<meta charset=euc-jp") << UTF8 << false
            << QStringLiteral("<p>ý<meta charset=euc-jp");
        QTest::newRow("UTF-16LE mark")
            << QByteArray("\xFF\xFE<\0\x42\x30", 6) << UTF16LE << true << QStringLiteral("<あ");
        QTest::newRow("UTF-16BE mark")
            << QByteArray("\xFE\xFF\0<\x30\x42", 6) << UTF16BE << true << QStringLiteral("<あ");
        // With no mark, NULs in the odd byte positions make this UTF-16LE.
        QTest::newRow("UTF-16LE without mark, by its NULs")
            << QByteArray("<\0p\0>\0\x42\x30\r\0\n\0", 12) << UTF16LE << false
            << QStringLiteral("<p>あ");
        QTest::newRow("UTF-16BE without mark, with U+3000")
            << QByteArray("\0<\0p\0>\x30\0\x30\x42", 10) << UTF16BE << false
            << QStringLiteral("<p>\u3000あ");
        QTest::newRow("UTF-16LE without mark, mostly Japanese")
            << QByteArray("<\0p\0>\0\x42\x30\x44\x30\x46\x30\x48\x30\x4A\x30\xE5\x65", 18)
            << UTF16LE << false << QStringLiteral("<p>あいうえお日");
        // One NUL is no UTF-16: the page is read as its other bytes show.
        QTest::newRow("one NUL in UTF-8 of even length")
            << QByteArray("<p>\xE3\x81\x82\0x</p>", 12) << UTF8 << false
            << QStringLiteral("<p>あ") + QChar(0) + QStringLiteral("x</p>");
        QTest::newRow("one NUL in Shift_JIS of even length")
            << QByteArray("<p>\x82\xA0\0</p>", 10) << SJIS << false
            << QStringLiteral("<p>あ") + QChar(0) + QStringLiteral("</p>");
        QTest::newRow("no declaration, EUC-JP, not Shift_JIS")
            << QByteArray("<p>\xC6\xFC\xCB\xDC") << EUC << false << QStringLiteral("<p>日本");
        QTest::newRow("no declaration, ISO-2022-JP")
            << QByteArray("<p>\x1B$BF|K\\\x1B(B") << JIS << false << QStringLiteral("<p>日本");
        // ESC ( B alone switches nothing on, so the page stays ASCII and the escape stays in the
        // text.
        QTest::newRow("escape without JIS X 0208 is ASCII")
            << QByteArray("<p>\x1B(Bx") << SJIS << false << QStringLiteral("<p>\x1B(Bx");
        // Declarations inside comments are skipped.
        QTest::newRow("declaration inside a comment")
            << QByteArray("<!-- <meta charset=euc-jp> --><p>\xC3\xBD") << UTF8 << false
            << QStringLiteral("<!-- <meta charset=euc-jp> --><p>ý");
        // A quoted '>' does not end the tag, so the meta inside the title attribute is never seen.
        QTest::newRow("'>' inside a quoted attribute of another tag")
            << QByteArray("<a title='<meta charset=euc-jp>'><meta charset=shift_jis>\xC3\xBD")
            << SJIS << false
            << QStringLiteral("<a title='<meta charset=euc-jp>'><meta charset=shift_jis>ﾃｽ");
        QTest::newRow("not a meta tag") << QByteArray("<metadata charset=euc-jp>\xC3\xBD") << UTF8
                                        << false << QStringLiteral("<metadata charset=euc-jp>ý");
        // The 21-byte meta runs from 4090 to 4111, past 4096, so it is not seen and UTF-8 decides.
        QTest::newRow("declaration running past the first 4 KB")
            << QByteArray(4090, ' ') + QByteArray("<meta charset=euc-jp>\xC3\xBD") << UTF8 << false
            << QString(4090, QLatin1Char(' ')) + QStringLiteral("<meta charset=euc-jp>ý");
        // 4075 + 21 = 4096: the meta ends exactly at 4096 and still counts.
        QTest::newRow("declaration ending at 4 KB")
            << QByteArray(4075, ' ') + QByteArray("<meta charset=euc-jp>\xA4\xA2") << EUC << false
            << QString(4075, QLatin1Char(' ')) + QStringLiteral("<meta charset=euc-jp>あ");
    }
    void detectionOrder()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, mark);
        QFETCH(QString, text);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.format.encoding, encoding);
        QCOMPARE(decoded.format.byteOrderMark, mark);
        QCOMPARE(decoded.text, text);
    }

    // A declaration of an encoding that is not ours, in a page that is not
    // all ASCII, is an error that names it by its label as written, whatever
    // the bytes would fit.
    void unreadDeclarations_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Latin-1, bytes valid as UTF-8")
            << QByteArray("<meta charset=iso-8859-1>\xC3\xBD") << QByteArray("iso-8859-1");
        QTest::newRow("first declaration counts, even when not ours")
            << QByteArray("<meta charset=latin1><meta charset=euc-jp>\xA4\xA2")
            << QByteArray("latin1");
        // Quotes and spaces around the label are trimmed, but its case is kept as written.
        QTest::newRow("http-equiv form, Korean, label in quotes and spaces")
            << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=' EUC-kr '\">"
                          "\xB0\xA1")
            << QByteArray("EUC-kr");
        QTest::newRow("XML declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\xC4\xE3")
            << QByteArray("GB2312");
        // Seven-bit, but the escapes and shifts of a stateful encoding are
        // not ASCII text.
        QTest::newRow("ISO-2022-KR shifts")
            << QByteArray("<meta charset=ISO-2022-KR>\x1B$)C\x0E\x21\x21\x0F")
            << QByteArray("ISO-2022-KR");
        // Every byte here is printable ASCII, yet the page is still refused under its declared
        // label.
        QTest::newRow("HZ, seven-bit Chinese")
            << QByteArray("<meta charset=HZ-GB-2312>~{<:Ky~}") << QByteArray("HZ-GB-2312");
    }
    void unreadDeclarations()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, name);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(decoded.error);
        QCOMPARE(decoded.error->declaredName, name);
        // On an error no text is given back.
        QVERIFY(decoded.text.isEmpty());
    }

    // An all-ASCII page reads alike in every encoding it may declare: one
    // that declares an encoding not ours is read as code page 932, and says
    // by which label; one that declares ours is read in it.
    void asciiPagesReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("label"); // declared, not ours
        QTest::newRow("iso-8859-1") << QByteArray("<meta charset=\"iso-8859-1\"><p>a\\b~</p>\n")
                                    << SJIS << QByteArray("iso-8859-1");
        QTest::newRow("Windows-1252, upper case")
            << QByteArray("<META CHARSET=Windows-1252>") << SJIS << QByteArray("Windows-1252");
        QTest::newRow("US-ASCII, http-equiv form")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=US-ASCII\">\r\n<p>x</p>")
            << SJIS << QByteArray("US-ASCII");
        QTest::newRow("GB2312 in an XML declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><p/>") << SJIS
            << QByteArray("gb2312");
        // A stray NUL does not take a page out of the ASCII case.
        QTest::newRow("euc-kr with a stray NUL")
            << QByteArray("<meta charset=euc-kr><p>\0</p>", 29) << SJIS << QByteArray("euc-kr");
        QTest::newRow("EUC-JP, ours")
            << QByteArray("<meta charset=euc-jp><p>x</p>") << EUC << QByteArray();
        QTest::newRow("ISO-2022-JP, ours")
            << QByteArray("<meta charset=iso-2022-jp><p>x</p>") << JIS << QByteArray();
        // An unknown label counts as no declaration, so readAlikeLabel stays empty.
        QTest::newRow("a label of no encoding is no declaration")
            << QByteArray("<meta charset=x-unheard-of><p>x</p>") << SJIS << QByteArray();
    }
    void asciiPagesReadAlike()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, label);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.format.encoding, encoding);
        QCOMPARE(decoded.readAlikeLabel, label);
        // The page's lines joined with CR LF, the final break not among them.
        QString page =
            QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (page.endsWith(u'\n'))
            page.chop(1);
        QCOMPARE(decoded.text, page.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        // Written back unchanged, the page is the same bytes.
        const EncodedDocument encoded = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!encoded.error);
        // Written back unchanged, even where the file used LF.
        QCOMPARE(encoded.bytes, bytes);
    }

    void charsetLabels_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<int>("encoding"); // -1 for none
        for (const char* label : {"Shift_JIS", "shift-jis", "Windows-31J", "CP932", "MS_Kanji",
                                  "x-sjis", "SJIS", "ms932", "csShiftJIS"})
            QTest::newRow(label) << QByteArray(label) << int(SJIS);
        // Whitespace around a label is trimmed, so " utf-8\t" still names UTF-8.
        for (const char* label : {"UTF-8", "utf8", " utf-8\t", "unicode-1-1-utf-8"})
            QTest::newRow(label) << QByteArray(label) << int(UTF8);
        for (const char* label : {"EUC-JP", "x-euc-jp", "cseucpkdfmtjapanese"})
            QTest::newRow(label) << QByteArray(label) << int(EUC);
        for (const char* label : {"ISO-2022-JP", "csiso2022jp"})
            QTest::newRow(label) << QByteArray(label) << int(JIS);
        // UTF-16 labels give none here, unlike a UTF-16 meta in an 8-bit page, which
        // decodeDocument reads as UTF-8. The empty label's row is named "empty".
        for (const char* label : {"utf-16", "utf-16be", "latin1", "shift_jis2004", "", "utf-8x"})
            QTest::newRow(*label ? label : "empty") << QByteArray(label) << -1;
    }
    void charsetLabels()
    {
        QFETCH(QByteArray, label);
        QFETCH(int, encoding);
        const std::optional<TextEncoding> found = encodingForLabel(label);
        // -1 stands for no encoding found.
        QCOMPARE(found ? int(*found) : -1, encoding);
    }

    void lineEndingStyle_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mixed");
        QTest::newRow("all LF") << QByteArray("a\n\nb\n") << LF << QStringLiteral("a\r\n\r\nb")
                                << false;
        QTest::newRow("only the last break")
            << QByteArray("a\n") << LF << QStringLiteral("a") << false;
        QTest::newRow("all CR") << QByteArray("a\r\rb\r") << CR << QStringLiteral("a\r\n\r\nb")
                                << false;
        QTest::newRow("only the last break, CR")
            << QByteArray("a\r") << CR << QStringLiteral("a") << false;
        // The most frequent kind of break wins: two LFs against one CR LF gives LF, and the file
        // counts as mixed.
        QTest::newRow("one CR LF among LF")
            << QByteArray("a\nb\r\nc\n") << LF << QStringLiteral("a\r\nb\r\nc") << true;
        // In a tie, CR LF beats LF here, as it beats CR below; LF in turn beats CR.
        QTest::newRow("LF lines, CR LF at the end")
            << QByteArray("a\nb\r\n") << CRLF << QStringLiteral("a\r\nb") << true;
        QTest::newRow("a lone CR among LF")
            << QByteArray("a\rb\nc\n") << LF << QStringLiteral("a\r\nb\r\nc") << true;
        QTest::newRow("a lone LF among CR")
            << QByteArray("a\rb\nc\r") << CR << QStringLiteral("a\r\nb\r\nc") << true;
        QTest::newRow("CR and CR LF tied")
            << QByteArray("a\rb\r\n") << CRLF << QStringLiteral("a\r\nb") << true;
        QTest::newRow("CR and LF tied")
            << QByteArray("a\rb\n") << LF << QStringLiteral("a\r\nb") << true;
        QTest::newRow("no break at all")
            << QByteArray("abc") << CRLF << QStringLiteral("abc") << false;
        // With no break at all, the ending falls back to CR LF.
        QTest::newRow("empty file") << QByteArray() << CRLF << QString() << false;
        QTest::newRow("CR LF, no final break")
            << QByteArray("a\r\nb") << CRLF << QStringLiteral("a\r\nb") << false;
        QTest::newRow("final CR LF dropped")
            << QByteArray("a\r\nb\r\n") << CRLF << QStringLiteral("a\r\nb") << false;
        QTest::newRow("LF after each line")
            << QByteArray("a\nb\n") << LF << QStringLiteral("a\r\nb") << false;
        QTest::newRow("CR after each line")
            << QByteArray("a\rb\r") << CR << QStringLiteral("a\r\nb") << false;
        QTest::newRow("LF then CR, tied")
            << QByteArray("a\n\rb") << LF << QStringLiteral("a\r\n\r\nb") << true;
        // The lone CR and the final CR LF tie, so CR LF wins. The final break is dropped, leaving
        // the CR as one break and "a\r\n" as the text.
        QTest::newRow("CR before the final CR LF")
            << QByteArray("a\r\r\n") << CRLF << QStringLiteral("a\r\n") << true;
        // Three LFs against one CR and one CR LF gives LF. Of the five breaks, the final one is
        // dropped, leaving four CR LF in the text.
        QTest::newRow("mixed breaks, empty lines")
            << QByteArray("\n\r\n\rx\n\n") << LF << QStringLiteral("\r\n\r\n\r\nx\r\n") << true;
    }
    void lineEndingStyle()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(LineEnding, ending);
        QFETCH(QString, text);
        QFETCH(bool, mixed);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.format.lineEnding, ending);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.mixedLineBreaks, mixed);
    }

    void encodesEachForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<QByteArray>("bytes");
        const QString page = QStringLiteral("あ\r\n\r\nｱ～");
        // Each CR LF of the text becomes LF, and a closing LF is added.
        QTest::newRow("Shift_JIS LF")
            << page << SJIS << false << LF << QByteArray("\x82\xA0\n\n\xB1\x81\x60\n");
        QTest::newRow("UTF-8 CR LF")
            << page << UTF8 << false << CRLF
            << QByteArray("\xE3\x81\x82\r\n\r\n\xEF\xBD\xB1\xEF\xBD\x9E\r\n");
        QTest::newRow("UTF-8 with mark, LF")
            << page << UTF8 << true << LF
            << QByteArray("\xEF\xBB\xBF\xE3\x81\x82\n\n\xEF\xBD\xB1\xEF\xBD\x9E\n");
        QTest::newRow("EUC-JP CR LF") << page << EUC << false << CRLF
                                      << QByteArray("\xA4\xA2\r\n\r\n\x8E\xB1\x8F\xA2\xB7\r\n");
        QTest::newRow("emoji in UTF-8")
            << QStringLiteral("😀") << UTF8 << false << CRLF << QByteArray("\xF0\x9F\x98\x80\r\n");
        // A mark is written for UTF-8 and the UTF-16 forms only; in EUC-JP it is ignored.
        QTest::newRow("a mark only for UTF-8")
            << QStringLiteral("a") << EUC << true << CRLF << QByteArray("a\r\n");
        // Even an empty page gets the mark and the closing break.
        QTest::newRow("empty page, UTF-8 mark, LF")
            << QString() << UTF8 << true << LF << QByteArray("\xEF\xBB\xBF\n");
        QTest::newRow("empty page, Shift_JIS LF")
            << QString() << SJIS << false << LF << QByteArray("\n");
        const QString wide = QStringLiteral("a\r\n😀");
        QTest::newRow("UTF-16LE with mark, CR LF")
            << wide << UTF16LE << true << CRLF
            << QByteArray("\xFF\xFE"
                          "a\0\r\0\n\0\x3D\xD8\x00\xDE\r\0\n\0",
                          16);
        // Big-endian without a mark: the emoji's pair is written as two units.
        QTest::newRow("UTF-16BE without mark, LF")
            << wide << UTF16BE << false << LF << QByteArray("\0a\0\n\xD8\x3D\xDE\x00\0\n", 10);
        // Code page 932 as Windows maps it, in a new page's format.
        QTest::newRow("empty page, Shift_JIS CR LF")
            << QString() << SJIS << false << CRLF << QByteArray("\r\n");
        QTest::newRow("wave dash")
            << QStringLiteral("～") << SJIS << false << CRLF << QByteArray("\x81\x60\r\n");
        QTest::newRow("backslash and tilde")
            << QStringLiteral("\\~") << SJIS << false << CRLF << QByteArray("\\~\r\n");
        QTest::newRow("half-width katakana")
            << QStringLiteral("ｱﾟ") << SJIS << false << CRLF << QByteArray("\xB1\xDF\r\n");
        QTest::newRow("NEC extension")
            << QStringLiteral("①㈱") << SJIS << false << CRLF << QByteArray("\x87\x40\x87\x8A\r\n");
        QTest::newRow("IBM extension")
            << QStringLiteral("髙") << SJIS << false << CRLF << QByteArray("\xFB\xFC\r\n");
        QTest::newRow("breaks kept as they are") << QStringLiteral("a\r\n\r\nb") << SJIS << false
                                                 << CRLF << QByteArray("a\r\n\r\nb\r\n");
        // ISO-2022-JP returns to ASCII before each break and at the end, and writes ¥ under the
        // JIS-Roman escape ESC ( J.
        QTest::newRow("ISO-2022-JP, back to ASCII before each break")
            << QStringLiteral("日本\r\n語a¥") << JIS << false << CRLF
            << QByteArray("\x1B$BF|K\\\x1B(B\r\n\x1B$B8l\x1B(Ba\x1B(J\\\x1B(B\r\n");
    }
    void encodesEachForm()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, mark);
        QFETCH(LineEnding, ending);
        QFETCH(QByteArray, bytes);
        const EncodedDocument encoded = encodeDocument(text, format(encoding, mark, ending));
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
        // The paragraph form must give the same bytes.
        const EncodedDocument fromParagraphs =
            encodeParagraphs(asParagraphs(text), format(encoding, mark, ending));
        QVERIFY(!fromParagraphs.error);
        QCOMPARE(fromParagraphs.bytes, bytes);
    }

    void refusesWhatDoesNotReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<qsizetype>("column");
        QTest::addColumn<uint>("character");
        QTest::newRow("emoji in Shift_JIS")
            << QStringLiteral("<P>\r\n<P>\r\n笑顔😀") << SJIS << CRLF << qsizetype(12)
            << qsizetype(3) << qsizetype(3) << 0x1F600u;
        QTest::newRow("emoji in Shift_JIS after ASCII")
            << QStringLiteral("<P>\r\n<P>\r\nab😀c") << SJIS << CRLF << qsizetype(12) << qsizetype(3)
            << qsizetype(3) << 0x1F600u;
        QTest::newRow("euro sign in Shift_JIS")
            << QStringLiteral("5€") << SJIS << CRLF << qsizetype(1) << qsizetype(1) << qsizetype(2)
            << 0x20ACu;
        QTest::newRow("accented letter in Shift_JIS")
            << QStringLiteral("café") << SJIS << CRLF << qsizetype(3) << qsizetype(1)
            << qsizetype(4) << 0xE9u;
        // These would be written as a look-alike that reads back differently.
        QTest::newRow("yen sign in Shift_JIS")
            << QStringLiteral("a\r\n\\¥") << SJIS << CRLF << qsizetype(4) << qsizetype(2)
            << qsizetype(2) << 0xA5u;
        QTest::newRow("yen sign in Shift_JIS, first on its line")
            << QStringLiteral("\r\n\\¥") << SJIS << CRLF << qsizetype(3) << qsizetype(2)
            << qsizetype(2) << 0xA5u;
        // Position counts the text's CR LF as two units even on an LF page: "a\r\nb\r\nc" gives 7.
        QTest::newRow("yen sign in Shift_JIS, LF page")
            << QStringLiteral("a\r\nb\r\nc¥") << SJIS << LF << qsizetype(7) << qsizetype(3)
            << qsizetype(2) << 0xA5u;
        // After a long line of each width, the place still names it.
        QTest::newRow("yen sign in Shift_JIS, far into the text")
            << QString(20000, QLatin1Char('a')) + QStringLiteral("\r\n") +
                   QString(20000, QChar(0x3042)) + QStringLiteral("¥")
            << SJIS << CRLF << qsizetype(40002) << qsizetype(2) << qsizetype(20001) << 0xA5u;
        QTest::newRow("overline in Shift_JIS")
            << QStringLiteral("‾") << SJIS << CRLF << qsizetype(0) << qsizetype(1) << qsizetype(1)
            << 0x203Eu;
        QTest::newRow("wave dash U+301C in Shift_JIS")
            << QStringLiteral("a\r\nb\r\n〜") << SJIS << CRLF << qsizetype(6) << qsizetype(3)
            << qsizetype(1) << 0x301Cu;
        QTest::newRow("minus sign in Shift_JIS")
            << QStringLiteral("1−2") << SJIS << CRLF << qsizetype(1) << qsizetype(1) << qsizetype(2)
            << 0x2212u;
        // A lone high surrogate is refused where it stands, at position 0.
        QTest::newRow("lone surrogate in Shift_JIS")
            << QString(QChar(0xD83D)) + QStringLiteral("x") << SJIS << CRLF << qsizetype(0)
            << qsizetype(1) << qsizetype(1) << 0xD83Du;
        QTest::newRow("yen sign in EUC-JP") << QStringLiteral("¥") << EUC << CRLF << qsizetype(0)
                                            << qsizetype(1) << qsizetype(1) << 0xA5u;
        QTest::newRow("overline in EUC-JP") << QStringLiteral("x‾") << EUC << CRLF << qsizetype(1)
                                            << qsizetype(1) << qsizetype(2) << 0x203Eu;
        // EUC-JP-MS writes U+2225 as A1 C2, which EUC-JP reads as U+2016.
        QTest::newRow("parallel to in EUC-JP")
            << QStringLiteral("\r\n∥") << EUC << CRLF << qsizetype(2) << qsizetype(2)
            << qsizetype(1) << 0x2225u;
        // A private-use character is refused in EUC-JP even after an extension character it keeps.
        QTest::newRow("private use in EUC-JP")
            << QStringLiteral("①\uE000") << EUC << CRLF << qsizetype(1) << qsizetype(1)
            << qsizetype(2) << 0xE000u;
        QTest::newRow("half-width katakana in ISO-2022-JP")
            << QStringLiteral("日本\r\nｱ") << JIS << LF << qsizetype(4) << qsizetype(2)
            << qsizetype(1) << 0xFF71u;
        QTest::newRow("emoji in ISO-2022-JP")
            << QStringLiteral("a\r\n\r\nb😀") << JIS << CRLF << qsizetype(6) << qsizetype(3)
            << qsizetype(2) << 0x1F600u;
        // UTF-16 refuses a lone surrogate too.
        QTest::newRow("lone surrogate in UTF-16LE")
            << QStringLiteral("x\r\ny") + QChar(0xD800) << UTF16LE << CRLF << qsizetype(4)
            << qsizetype(2) << qsizetype(2) << 0xD800u;
        QTest::newRow("emoji in EUC-JP") << QStringLiteral("😀") << EUC << CRLF << qsizetype(0)
                                         << qsizetype(1) << qsizetype(1) << 0x1F600u;
        // The pair takes positions 0 and 1 but counts as one column, so the lone low surrogate is
        // position 2, column 2.
        QTest::newRow("lone surrogate in UTF-8, after a pair")
            << QStringLiteral("😀") + QChar(0xDC00) << UTF8 << CRLF << qsizetype(2) << qsizetype(1)
            << qsizetype(2) << 0xDC00u;
        // UTF-8 is encoded run by run between breaks and held characters: a
        // half of a pair at either end of a run is refused all the same.
        QTest::newRow("high surrogate before a break in UTF-8")
            << QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("\r\nc") << UTF8 << CRLF
            << qsizetype(2) << qsizetype(1) << qsizetype(3) << 0xD800u;
        QTest::newRow("high surrogate ending a UTF-8 page")
            << QStringLiteral("a\r\nb") + QChar(0xD83D) << UTF8 << LF << qsizetype(4)
            << qsizetype(2) << qsizetype(2) << 0xD83Du;
        // A held character counts as one column.
        QTest::newRow("low surrogate after a held character in UTF-8")
            << QString(QChar(0xFDD2)) + QChar(0xDC00) << UTF8 << CRLF << qsizetype(1)
            << qsizetype(1) << qsizetype(2) << 0xDC00u;
    }
    void refusesWhatDoesNotReadBack()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(LineEnding, ending);
        QFETCH(qsizetype, position);
        QFETCH(qsizetype, line);
        QFETCH(qsizetype, column);
        QFETCH(uint, character);
        // Refused pages give no bytes at all.
        const EncodedDocument encoded = encodeDocument(text, format(encoding, false, ending));
        QVERIFY(encoded.error);
        QVERIFY(encoded.bytes.isEmpty());
        QCOMPARE(encoded.error->encoding, encoding);
        QCOMPARE(encoded.error->position, position);
        QCOMPARE(encoded.error->line, line);
        QCOMPARE(encoded.error->column, column);
        QCOMPARE(uint(encoded.error->character), character);
        // The editing area's form names the same place.
        const EncodedDocument fromParagraphs =
            encodeParagraphs(asParagraphs(text), format(encoding, false, ending));
        QVERIFY(fromParagraphs.error);
        QVERIFY(fromParagraphs.bytes.isEmpty());
        // Positions are given in the text form even though the paragraph form has one unit per
        // break. In the first row, the emoji sits at 10 in the paragraphs but is reported at 12.
        QCOMPARE(fromParagraphs.error->position, encoded.error->position);
        QCOMPARE(fromParagraphs.error->line, line);
        QCOMPARE(fromParagraphs.error->column, column);
        QCOMPARE(uint(fromParagraphs.error->character), character);
    }

    // The save judges each character on its own: a character is refused
    // exactly when iconv does not read it back as itself, and a page of every
    // character that is kept reads back whole, which shows that neighbours
    // never change how a character reads.
    void keepsExactlyTheCharactersThatReadBack_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("Shift_JIS") << SJIS;
        QTest::newRow("EUC-JP") << EUC;
        QTest::newRow("UTF-8") << UTF8;
    }
    void keepsExactlyTheCharactersThatReadBack()
    {
        QFETCH(TextEncoding, encoding);
        // Without a closing break, a one-character page encodes to that character's bytes alone.
        const PageFormat noBreak = [&] {
            PageFormat f = format(encoding, false, CRLF);
            f.finalLineBreak = false;
            return f;
        }();
        QString kept;
        QString extended; // EUC-JP's characters from its extension
        int refused = 0;
        // Every BMP code point is tried on its own, lone surrogates aside.
        for (char32_t code = 0; code < 0x10000; ++code) {
            const QChar unit = QChar(char16_t(code));
            if (unit.isSurrogate())
                continue;
            const QString one(unit);
            const bool isRefused = encodeDocument(one, noBreak).error.has_value();
            const bool plain = readsBack(one, encoding);
            const bool extension = encoding == EUC && !plain && readsBackAsEucJpExtension(one);
            // A character must be refused exactly when neither the plain round trip nor the EUC-JP
            // extension keeps it.
            if (isRefused == (plain || extension))
                QFAIL(qPrintable(QStringLiteral("U+%1 is judged wrongly")
                                     .arg(uint(code), 4, 16, QLatin1Char('0'))));
            if (isRefused)
                ++refused;
            else if (extension)
                extended += unit;
            // Line breaks go between the lines, U+2029 is the editing
            // area's own separator, and U+FDD2 to U+FDD5 stand for the
            // characters it cannot hold (see heldCharactersAreWrittenBack).
            else if (code != '\r' && code != '\n' && code != 0x2029 &&
                     !(code >= 0xFDD2 && code <= 0xFDD5))
                kept += unit;
            // A break after every 64 code points keeps the page's lines short; none follows
            // U+FFFF, the last.
            if (code % 64 == 63 && code != 0xFFFF)
                kept += QStringLiteral("\r\n");
        }
        // Pairs go whole through UTF-8.
        if (encoding == UTF8)
            kept += QStringLiteral("😀𠀋");
        // UTF-8 may refuse nothing; every other encoding must refuse some character.
        QVERIFY(refused > 0 || encoding == UTF8);
        const EncodedDocument encoded = encodeDocument(kept, noBreak);
        QVERIFY(!encoded.error);
        // The bytes are the converter's own for the whole page...
        const auto direct = convert(iconvName(encoding), iconvTextName(), unitsOf(kept));
        QVERIFY(direct);
        // The bytes for the whole page equal iconv's own. Judging characters one by one does not
        // change what is written.
        QVERIFY(*direct == encoded.bytes);
        // ...and they read back as the page.
        const auto back = convert(iconvTextName(), iconvName(encoding), encoded.bytes);
        QVERIFY(back);
        QVERIFY(*back == unitsOf(kept));
        const EncodedDocument fromParagraphs = encodeParagraphs(asParagraphs(kept), noBreak);
        QVERIFY(!fromParagraphs.error);
        // The paragraph writer must give the same bytes.
        QVERIFY(fromParagraphs.bytes == encoded.bytes);
        if (encoding != EUC)
            return;
        // The extension's characters: NEC row 13 and the IBM ones at least,
        // written in EUC-JP-MS's bytes, and read back as the page.
        for (const QChar c : QStringLiteral("①⑳㈱ⅠⅰⅩ㍻"))
            QVERIFY2(extended.contains(c), qPrintable(QString(c)));
        const EncodedDocument extension = encodeDocument(extended, noBreak);
        QVERIFY(!extension.error);
        // The extension characters are written in EUC-JP-MS's bytes.
        QVERIFY(convert(iconvEucJpExtensionName(), iconvTextName(), unitsOf(extended)) ==
                extension.bytes);
        const DecodedDocument reread =
            decodeDocument(QByteArray("<meta charset=euc-jp>") + extension.bytes);
        QVERIFY(!reread.error);
        QCOMPARE(reread.text, QStringLiteral("<meta charset=euc-jp>") + extended);
    }

    void undecodableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<qsizetype>("column");
        QTest::addColumn<QByteArray>("bad");
        const QByteArray utf8 = "<meta charset=\"utf-8\">\r\n";
        // The 22-byte meta and its CR LF make 24, "<p>\r\n" makes 29, and "ok " makes 32. Position
        // counts file bytes, while column counts characters: 4. Only the first bad byte is named.
        QTest::newRow("Shift_JIS bytes in a declared UTF-8 file")
            << utf8 + "<p>\r\nok \x82\xA0" << UTF8 << qsizetype(32) << qsizetype(3) << qsizetype(4)
            << QByteArray("\x82");
        // Both bytes of the cut sequence are named.
        QTest::newRow("UTF-8 sequence cut short")
            << utf8 + "\xE3\x81x" << UTF8 << qsizetype(24) << qsizetype(2) << qsizetype(1)
            << QByteArray("\xE3\x81");
        QTest::newRow("UTF-8 sequence cut by the end of the file")
            << QByteArray("\xEF\xBB\xBF\nab\xF0\x9F\x98") << UTF8 << qsizetype(6) << qsizetype(2)
            << qsizetype(3) << QByteArray("\xF0\x9F\x98");
        // Only the lead byte is named.
        QTest::newRow("encoded surrogate") << utf8 + "\xED\xA0\x80" << UTF8 << qsizetype(24)
                                           << qsizetype(2) << qsizetype(1) << QByteArray("\xED");
        QTest::newRow("overlong slash") << utf8 + "\xC0\xAF" << UTF8 << qsizetype(24)
                                        << qsizetype(2) << qsizetype(1) << QByteArray("\xC0");
        QTest::newRow("beyond U+10FFFF") << utf8 + "\xF4\x90\x80\x80" << UTF8 << qsizetype(24)
                                         << qsizetype(2) << qsizetype(1) << QByteArray("\xF4");
        // 21 bytes of meta, two LFs and a two-byte character give 25; that character is one
        // column, so FF is column 2.
        QTest::newRow("byte FF in EUC-JP")
            << QByteArray("<meta charset=euc-jp>\n\n\xA4\xA2\xFF") << EUC << qsizetype(25)
            << qsizetype(3) << qsizetype(2) << QByteArray("\xFF");
        QTest::newRow("EUC-JP pair cut by the end of the file")
            << QByteArray("<meta charset=euc-jp>\xA4") << EUC << qsizetype(21) << qsizetype(1)
            << qsizetype(22) << QByteArray("\xA4");
        // The AD row reads, but the user-defined F5 row is refused, at 21 + 1 + 2 = 24.
        QTest::newRow("EUC-JP user-defined row")
            << QByteArray("<meta charset=euc-jp>\n\xAD\xA1\xF5\xA1") << EUC << qsizetype(24)
            << qsizetype(2) << qsizetype(2) << QByteArray("\xF5\xA1");
        // The C1 byte rules out EUC-JP, so the page is read as code page 932, which fails on the
        // pair at position 1.
        QTest::newRow("undeclared EUC-JP does not take C1 bytes")
            << QByteArray("\xC6\xFC\x85") << SJIS << qsizetype(1) << qsizetype(1) << qsizetype(2)
            << QByteArray("\xFC\x85");
        // The 2-byte mark and two units put the lone low surrogate at byte 6.
        QTest::newRow("UTF-16LE lone low surrogate")
            << QByteArray("\xFF\xFE"
                          "a\0\n\0\x00\xDC"
                          "b\0",
                          10)
            << UTF16LE << qsizetype(6) << qsizetype(2) << qsizetype(1) << QByteArray("\x00\xDC", 2);
        // With 7 bytes in all, the odd one is byte 6.
        QTest::newRow("UTF-16BE odd byte at the end")
            << QByteArray("\xFE\xFF\0a\0b\0", 7) << UTF16BE << qsizetype(6) << qsizetype(1)
            << qsizetype(3) << QByteArray("\0", 1);
        // 26 bytes of meta and an LF make 27, plus 8 bytes of escapes and one character, for 35.
        // The escapes take no column, so the stray byte is column 2.
        QTest::newRow("ISO-2022-JP declared, 8-bit byte")
            << QByteArray("<meta charset=iso-2022-jp>\n\x1B$BF|\x1B(B\xA4") << JIS << qsizetype(35)
            << qsizetype(2) << qsizetype(2) << QByteArray("\xA4");
        QTest::newRow("undeclared, neither UTF-8 nor Shift_JIS")
            << QByteArray("ok\n\x80") << SJIS << qsizetype(3) << qsizetype(2) << qsizetype(1)
            << QByteArray("\x80");
        // CR LF counts as one break.
        QTest::newRow("undeclared, unused single byte after CR LF")
            << QByteArray("ok\r\n\x80") << SJIS << qsizetype(4) << qsizetype(2) << qsizetype(1)
            << QByteArray("\x80");
        QTest::newRow("undeclared, bad trail byte")
            << QByteArray("a\r\nb\nc\x81\x7F") << SJIS << qsizetype(6) << qsizetype(3)
            << qsizetype(2) << QByteArray("\x81\x7F");
        QTest::newRow("undeclared, lead byte at the end")
            << QByteArray("abc\x82") << SJIS << qsizetype(3) << qsizetype(1) << qsizetype(4)
            << QByteArray("\x82");
        // A lone CR also breaks the line, so "ab" puts FF at column 3.
        QTest::newRow("undeclared, byte FF after a lone CR")
            << QByteArray("x\rab\xFF") << SJIS << qsizetype(4) << qsizetype(2) << qsizetype(3)
            << QByteArray("\xFF");
        // Without a mark, UTF-16 told by its NULs is read as UTF-16 or not
        // at all.
        QTest::newRow("UTF-16LE without mark, lone high surrogate")
            << QByteArray("<\0p\0>\0\r\0\n\0a\0\x00\xD8"
                          "b\0",
                          16)
            << UTF16LE << qsizetype(12) << qsizetype(2) << qsizetype(2)
            << QByteArray("\x00\xD8", 2);
        // With 11 bytes, the last one, at 10, has no partner.
        QTest::newRow("UTF-16BE without mark, odd length")
            << QByteArray("\0<\0p\0>\0\n\0a\0", 11) << UTF16BE << qsizetype(10) << qsizetype(2)
            << qsizetype(2) << QByteArray("\0", 1);
    }
    void undecodableBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(qsizetype, position);
        QFETCH(qsizetype, line);
        QFETCH(qsizetype, column);
        QFETCH(QByteArray, bad);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(decoded.error);
        QVERIFY(decoded.text.isEmpty());
        QCOMPARE(decoded.error->encoding, encoding);
        QCOMPARE(decoded.error->position, position);
        QCOMPARE(decoded.error->line, line);
        QCOMPARE(decoded.error->column, column);
        QCOMPARE(decoded.error->bytes, bad);
    }

    // U+2028, U+2029, U+FDD0 and U+FDD1 come as placeholders the editing
    // area keeps as characters, and are written back as themselves; a
    // placeholder in the file itself cannot be told apart and is refused.
    // UTF-8 writes the editing area's separators as line breaks and its
    // placeholders as their characters, and nothing else that looks like
    // them: a held U+2029 beside a separator, characters whose bytes start
    // alike, breaks in a row and at the end.
    void utf8WritesBreaksAndHeldCharacters_data()
    {
        QTest::addColumn<QString>("paragraphs");
        QTest::addColumn<LineEnding>("ending");
        QTest::addColumn<QByteArray>("bytes");
        // The held U+FDD3 is written as U+2029's UTF-8, while the real separator becomes CR LF.
        QTest::newRow("held separator beside a separator")
            << QStringLiteral("a\uFDD3\u2029b") << CRLF << QByteArray("a\xE2\x80\xA9\r\nb");
        QTest::newRow("bytes that start alike")
            << QStringLiteral("\uFF08\u2010\uFDD2\uFDC0\uFF09") << LF
            << QByteArray("\xEF\xBC\x88\xE2\x80\x90\xE2\x80\xA8\xEF\xB7\x80\xEF\xBC\x89");
        // Three separators give three CRs. Because the page ends in a break, one more CR closes
        // the file, even with finalLineBreak off.
        QTest::newRow("breaks in a row and at the end")
            << QStringLiteral("\u2029\u2029x\u2029") << CR << QByteArray("\r\rx\r\r");
        QTest::newRow("held characters only")
            << QStringLiteral("\uFDD4\uFDD5") << CRLF << QByteArray("\xEF\xB7\x90\xEF\xB7\x91");
    }
    void utf8WritesBreaksAndHeldCharacters()
    {
        QFETCH(QString, paragraphs);
        QFETCH(LineEnding, ending);
        QFETCH(QByteArray, bytes);
        PageFormat utf8 = format(UTF8, false, ending);
        utf8.finalLineBreak = false;
        const EncodedDocument encoded = encodeParagraphs(paragraphs, utf8);
        QVERIFY(!encoded.error);
        QCOMPARE(encoded.bytes, bytes);
        utf8.byteOrderMark = true;
        // The mark is put in front and nothing else changes.
        QCOMPARE(encodeParagraphs(paragraphs, utf8).bytes, QByteArray("\xEF\xBB\xBF") + bytes);
    }

    void heldCharactersAreWrittenBack()
    {
        const QByteArray utf8 = "a\xE2\x80\xA8"
                                "b\xE2\x80\xA9"
                                "c\xEF\xB7\x90"
                                "d\xEF\xB7\x91\n";
        const DecodedDocument decoded = decodeDocument(utf8);
        QVERIFY(!decoded.error);
        QCOMPARE(decoded.text, QStringLiteral("a\uFDD2b\uFDD3c\uFDD4d\uFDD5"));
        QCOMPARE(encodeDocument(decoded.text, decoded.format).bytes, utf8);
        QCOMPARE(encodeParagraphs(decoded.text, decoded.format).bytes, utf8);

        const DecodedDocument placeholder = decodeDocument("<meta charset=utf-8>\nx\xEF\xB7\x92");
        QVERIFY(placeholder.error);
        QCOMPARE(placeholder.error->encoding, UTF8);
        QCOMPARE(placeholder.error->position, qsizetype(22));
        QCOMPARE(placeholder.error->line, qsizetype(2));
        QCOMPARE(placeholder.error->bytes, QByteArray("\xEF\xB7\x92"));
        // In UTF-16LE the same holds: the 2-byte mark and "x" put it at 4.
        const DecodedDocument placeholder16 = decodeDocument(QByteArray("\xFF\xFEx\0\xD3\xFD", 6));
        QVERIFY(placeholder16.error);
        QCOMPARE(placeholder16.error->position, qsizetype(4));

        // Where the encoding has no form for it, the character is named.
        const EncodedDocument shiftJis =
            encodeDocument(QStringLiteral("ab\uFDD3"), format(SJIS, false, CRLF));
        QVERIFY(shiftJis.error);
        QCOMPARE(uint(shiftJis.error->character), 0x2029u);
        QCOMPARE(shiftJis.error->column, qsizetype(3));
        for (const TextEncoding wide : {UTF16LE, UTF16BE}) {
            const QByteArray bytes = encodeDocument(decoded.text, format(wide, true, LF)).bytes;
            QCOMPARE(decodeDocument(bytes).text, decoded.text);
            // A 2-byte mark, then 9 units: the 8 of the text and the closing LF.
            QCOMPARE(bytes.size(), 2 + 2 * 9);
        }
    }

    void utf8ScanFindsTheFirstBadByteAnywhere()
    {
        // ASCII runs are skipped several bytes at a time: the bad byte must
        // be found at every offset within such a run.
        for (int prefix = 0; prefix < 20; ++prefix) {
            QByteArray bytes(prefix, 'a');
            bytes += "\xE3\x81\x82";
            bytes += QByteArray(prefix % 9, 'b');
            bytes += '\xFE';
            bytes += QByteArray(12, 'c');
            const Utf8Scan scan = scanUtf8(bytes);
            // The bad byte sits after the prefix, the three-byte character and prefix % 9 bytes.
            // For example, prefix 10 gives 10 + 3 + 1 = 14.
            QCOMPARE(scan.invalidAt, qsizetype(prefix + 3 + prefix % 9));
            QCOMPARE(scan.invalidLength, qsizetype(1));
            QVERIFY(scan.nonAscii);
        }
        // 37 ASCII bytes: valid, and no non-ASCII byte seen.
        const Utf8Scan ascii = scanUtf8(QByteArray(37, 'z'));
        QVERIFY(ascii.isValid());
        QVERIFY(!ascii.nonAscii);
    }

    void longLfPageComesBack()
    {
        // A long page, with a break that grows by a unit on almost every
        // line, so that positions drift far apart between file and page.
        QByteArray bytes = "\xEF\xBB\xBF";
        // Every line ends in LF, and the text gains a CR for each, so text and file positions
        // drift further apart line by line.
        for (int i = 0; i < 20000; ++i)
            bytes += QStringLiteral("<p>行 %1 😀 ｶﾅ</p>\n").arg(i).toUtf8();
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY(!decoded.error);
        QVERIFY(decoded.format == format(UTF8, true, LF));
        // The final LF is dropped; the breaks before it are CR LF.
        QVERIFY(decoded.text.endsWith(QStringLiteral("</p>\r\n<p>行 19999 😀 ｶﾅ</p>")));
        const EncodedDocument encoded = encodeDocument(decoded.text, decoded.format);
        QVERIFY(!encoded.error);
        // Mark and LF endings come back byte for byte.
        QCOMPARE(encoded.bytes, bytes);
    }
};

QTEST_APPLESS_MAIN(EncodingCodecTest)
#include "tst_encoding_codec.moc"
