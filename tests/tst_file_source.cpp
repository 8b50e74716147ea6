// A page held in the store over its file's bytes: cut into chunks, read in
// its encoding, and written back as the very bytes wherever nobody touched it.
#include "encodings/iconv_converter.h"
#include "files/file_source.h"

#include <QStringDecoder>
#include <QtTest>

using mh::FileSource;
using mh::TextEncoding;
using mh::store::TextStore;

namespace
{

// What the tests read and write with: iconv for the encodings of Japan,
// Qt for UTF-8 and UTF-16. Nothing is ever substituted.
std::optional<QString> decode(TextEncoding encoding, QByteArrayView bytes)
{
    // Qt decodes the three Unicode forms without a state and with no replacement, so any malformed
    // sequence makes hasError true and the run is refused as a whole. The other encodings go
    // through iconv into the form whose units are written straight into the QString.
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf16Le ||
        encoding == TextEncoding::Utf16Be) {
        QStringDecoder decoder(encoding == TextEncoding::Utf8      ? QStringConverter::Utf8
                               : encoding == TextEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                                   : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    mh::IconvConverter converter(mh::iconvTextName(), mh::iconvName(encoding));
    // The buffer holds one UTF-16 unit per input byte, and outLeft counts it in bytes. For
    // example, 4 input bytes that make 2 characters start with outLeft 8 and end with 4, so the
    // text is cut to 4 - 4/2 = 2 units.
    QString text(bytes.size(), Qt::Uninitialized);
    const char* in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char* out = reinterpret_cast<char*>(text.data());
    size_t outLeft = size_t(text.size()) * 2;
    // A failed conversion gives no partial text, so a bad run refuses the whole call.
    if (converter.convert(in, inLeft, out, outLeft) == mh::kIconvFailed)
        return std::nullopt;
    text.truncate(text.size() - qsizetype(outLeft) / 2);
    return text;
}

// UTF-8 can always be produced, and UTF-16 goes through QStringEncoder. Every other encoding goes
// through iconv from the QString's raw units, with an empty optional meaning a character has no
// byte form.
std::optional<QByteArray> encode(TextEncoding encoding, QStringView text)
{
    if (encoding == TextEncoding::Utf8)
        return text.toUtf8();
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        QStringEncoder encoder(encoding == TextEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE);
        return QByteArray(encoder.encode(text));
    }
    mh::IconvConverter converter(mh::iconvName(encoding), mh::iconvTextName());
    // The output is sized at three bytes per UTF-16 unit, while the input is measured at two bytes
    // per unit. For example, the 2 units of 変更 give 4 input bytes and a 6-byte buffer, and if 4
    // bytes are written, outLeft ends at 2 and the result is cut to 4.
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t inLeft = size_t(text.size()) * 2;
    char* out = bytes.data();
    size_t outLeft = size_t(bytes.size());
    if (converter.convert(in, inLeft, out, outLeft) == mh::kIconvFailed)
        return std::nullopt;
    bytes.truncate(bytes.size() - qsizetype(outLeft));
    return bytes;
}

// Only the encoding is set, so every other field of the format keeps its default.
mh::PageFormat formatOf(TextEncoding encoding)
{
    mh::PageFormat format;
    format.encoding = encoding;
    return format;
}

// head counts the bytes before the page's text, such as the 3 of a UTF-8 byte-order mark. Each run
// the index cuts is decoded with decode().
std::shared_ptr<FileSource> sourceOf(const QByteArray& bytes, TextEncoding encoding,
                                     qsizetype head = 0)
{
    FileSource::Layout layout;
    layout.head = head;
    return FileSource::index(bytes, layout, formatOf(encoding),
                             [encoding](QByteArrayView run) { return decode(encoding, run); });
}

// A refused write becomes the marker "(refused)", so a comparison fails with a readable value
// instead of reading an empty optional.
QByteArray written(const TextStore& store, const FileSource& source, TextEncoding encoding)
{
    return mh::pageBytes(store.snapshot(), source,
                         [encoding](QStringView text) { return encode(encoding, text); })
        .value_or(QByteArray("(refused)"));
}

// A page with every kind of line break, both byte forms of ≒ in code page
// 932 (NEC row 13 and the JIS row), and, when `long` is set, lines and one
// line far longer than a chunk.
QByteArray samplePage(TextEncoding encoding, bool longLines)
{
    // The page holds a CR LF, a lone LF, a lone CR and a final CR LF, so each kind of break is
    // indexed and must be written back as it came.
    QString text = QStringLiteral("<P>日本語のページ\r\nLF\nCR\rmixed\r\n");
    if (longLines) {
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("<LI>項目 %1</LI>\r\n").arg(i);
        for (int i = 0; i < 30000; ++i)
            text += QStringLiteral("<B>語</B>");
        text += QStringLiteral("\n");
    }
    // value() assumes every character of the sample has a byte form in each of the five encodings
    // tested.
    QByteArray bytes = encode(encoding, text).value();
    // These bytes are added after encoding, so a byte-exact write-back must copy them from the
    // file rather than encode them again.
    if (encoding == TextEncoding::ShiftJis)
        bytes += QByteArray("\x87\x90 and \x81\xe0\r\n");
    // This is a 4-byte UTF-8 sequence, which becomes a surrogate pair in the page.
    if (encoding == TextEncoding::Utf8)
        bytes += QByteArray("\xf0\x9f\x98\x80 outside the BMP\r\n");
    return bytes;
}

} // namespace

class FileSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void untouchedPageIsItsBytes_data();
    void untouchedPageIsItsBytes();
    void editKeepsTheBytesAroundIt_data();
    void editKeepsTheBytesAroundIt();
    void byteOrderMarkKept();
    void undecodableChunkIsNamed();
    void cancelledIndexGivesNothing();
    void refusedRunIsNamed();
    void beginningIsCutAsTheWhole_data();
    void beginningIsCutAsTheWhole();
};

// The encoding travels as an int because the column is declared int. Each encoding gets a short
// row and a long row, ten rows in all.
void FileSourceTest::untouchedPageIsItsBytes_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("longLines");
    const std::pair<const char*, TextEncoding> encodings[] = {
        {"Shift_JIS", TextEncoding::ShiftJis}, {"UTF-8", TextEncoding::Utf8},
        {"EUC-JP", TextEncoding::EucJp},       {"UTF-16LE", TextEncoding::Utf16Le},
        {"UTF-16BE", TextEncoding::Utf16Be},
    };
    for (const auto& [name, encoding] : encodings) {
        QTest::addRow("%s, short", name) << int(encoding) << false;
        QTest::addRow("%s, long", name) << int(encoding) << true;
    }
}

void FileSourceTest::untouchedPageIsItsBytes()
{
    QFETCH(int, encoding);
    QFETCH(bool, longLines);
    const auto kind = TextEncoding(encoding);
    const QByteArray bytes = samplePage(kind, longLines);
    const auto source = sourceOf(bytes, kind);
    QVERIFY(source);
    TextStore store(source);
    QCOMPARE(store.snapshot().text(), decode(kind, bytes).value());
    // A CR LF counts once through its \n, and the lookahead counts only the CRs not followed by
    // LF. For the short head, the 3 \n, 1 lone CR and the added 1 make 5 lines.
    QCOMPARE(store.lineCount(), store.snapshot().text().count(u'\n') +
                                    store.snapshot().text().count(QRegularExpression("\r(?!\n)")) +
                                    1);
    // With no edit, the store written through the source must give the file's bytes exactly.
    QCOMPARE(written(store, *source, kind), bytes);
    // The long page has to span several chunks, so chunk boundaries are crossed inside long lines.
    if (longLines)
        QVERIFY(source->chunks().size() > 4);
}

void FileSourceTest::beginningIsCutAsTheWhole_data()
{
    // Pages of many chunks, half of whose bytes hold the first two.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("longLines");
    for (const TextEncoding encoding :
         {TextEncoding::ShiftJis, TextEncoding::Utf8, TextEncoding::EucJp, TextEncoding::Utf16Le,
          TextEncoding::Utf16Be})
        QTest::addRow("%d", int(encoding)) << int(encoding) << true;
}

// Only the first half of the bytes plus one is indexed, with no failure report, no cancel check
// and a final argument of 2. The test expects exactly min(2, whole chunk count) chunks, each
// matching the whole page's chunk in length, byte end and text.
void FileSourceTest::beginningIsCutAsTheWhole()
{
    // The beginning, indexed from the file's first bytes to show at once,
    // has the very chunks the whole page has there.
    QFETCH(int, encoding);
    QFETCH(bool, longLines);
    const auto kind = TextEncoding(encoding);
    const QByteArray bytes = samplePage(kind, longLines);
    const auto whole = sourceOf(bytes, kind);
    FileSource::Layout layout;
    const auto beginning = FileSource::index(
        bytes.left(bytes.size() / 2 + 1), layout, formatOf(kind),
        [kind](QByteArrayView run) { return decode(kind, run); }, nullptr, {}, 2);
    QVERIFY(whole && beginning);
    const int count = int(std::min<std::size_t>(2, whole->chunks().size()));
    QCOMPARE(int(beginning->chunks().size()), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(beginning->chunks()[i].length, whole->chunks()[i].length);
        QCOMPARE(beginning->chunkByteEnd(i), whole->chunkByteEnd(i));
        QCOMPARE(beginning->chunkText(i), whole->chunkText(i));
    }
}

void FileSourceTest::editKeepsTheBytesAroundIt_data()
{
    untouchedPageIsItsBytes_data();
}

// The five characters of "mixed" become two kanji. The bytes before and after the edit must stay
// the file's own, and only the new text is encoded.
void FileSourceTest::editKeepsTheBytesAroundIt()
{
    QFETCH(int, encoding);
    QFETCH(bool, longLines);
    const auto kind = TextEncoding(encoding);
    const QByteArray bytes = samplePage(kind, longLines);
    const auto source = sourceOf(bytes, kind);
    TextStore store(source);
    // Replace the word "mixed" on the fourth line, in every encoding.
    const QString text = store.snapshot().text();
    const qsizetype at = text.indexOf(QStringLiteral("mixed"));
    store.replace(at, 5, QStringLiteral("変更"));
    // The prefix encoded afresh equals the file's prefix, because the raw bytes appended in
    // samplePage all come after "mixed".
    const QByteArray before = encode(kind, text.left(at)).value();
    const QByteArray replaced = encode(kind, QStringLiteral("変更")).value();
    const QByteArray result = written(store, *source, kind);
    QCOMPARE(result.left(before.size()), bytes.left(before.size()));
    QCOMPARE(result.mid(before.size(), replaced.size()), replaced);
    // rest is the count of file bytes after "mixed". In UTF-16, for example, "mixed" takes 10
    // bytes.
    const qsizetype rest = bytes.size() - before.size() - encode(kind, u"mixed").value().size();
    QCOMPARE(result.right(rest), bytes.right(rest));
    // The second form of ≒ and the character outside the BMP are untouched.
    QCOMPARE(result.size(), before.size() + replaced.size() + rest);
}

void FileSourceTest::byteOrderMarkKept()
{
    // The buffer is 10 bytes: a 3-byte mark and "<P>a\r\nb". It is given a head of 3, so the mark
    // is kept out of the text yet is still written.
    const QByteArray bytes = QByteArray("\xef\xbb\xbf<P>a\r\nb", 10);
    const auto source = sourceOf(bytes, TextEncoding::Utf8, 3);
    TextStore store(source);
    QCOMPARE(store.snapshot().text(), QStringLiteral("<P>a\r\nb"));
    store.insert(3, QStringLiteral("x"));
    QCOMPARE(written(store, *source, TextEncoding::Utf8), QByteArray("\xef\xbb\xbf<P>xa\r\nb"));
}

// The single invalid byte at 150000 makes the index fail. The failure names a chunk start within
// one chunk length at or before that byte, the chunk that holds it.
void FileSourceTest::undecodableChunkIsNamed()
{
    QByteArray bytes(200000, 'a');
    bytes[150000] = '\xff';
    FileSource::Failure failure;
    const auto source = FileSource::index(
        bytes, {}, formatOf(TextEncoding::Utf8),
        [](QByteArrayView run) { return decode(TextEncoding::Utf8, run); }, &failure);
    QVERIFY(!source);
    QVERIFY(failure.chunkByte <= 150000);
    QVERIFY(failure.chunkByte > 150000 - mh::store::Source::kChunkLength);
}

void FileSourceTest::cancelledIndexGivesNothing()
{
    const QByteArray bytes(300000, 'a');
    int asked = 0;
    // The cancel callback says yes on its third call. The index must stop there, asking no further
    // and returning no source.
    const auto source = FileSource::index(
        bytes, {}, formatOf(TextEncoding::Utf8),
        [](QByteArrayView run) { return decode(TextEncoding::Utf8, run); }, nullptr,
        [&asked] { return ++asked > 2; });
    QVERIFY(!source);
    QCOMPARE(asked, 3);
}

// The emoji inserted at position 3 has no byte form, so pageBytes returns nothing. It reports the
// page position of the refused text through failedAt.
void FileSourceTest::refusedRunIsNamed()
{
    const QByteArray bytes("<P>abc</P>\r\n");
    const auto source = sourceOf(bytes, TextEncoding::ShiftJis);
    TextStore store(source);
    store.insert(3, QStringLiteral("\U0001F600")); // no byte form in code page 932
    mh::store::Position failedAt = -1;
    const auto result = mh::pageBytes(
        store.snapshot(), *source,
        [](QStringView text) { return encode(TextEncoding::ShiftJis, text); }, &failedAt);
    QVERIFY(!result);
    QCOMPARE(failedAt, 3);
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(FileSourceTest)
#include "tst_file_source.moc"
