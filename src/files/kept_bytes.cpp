#include "files/kept_bytes.h"

#include "editor/document.h"
#include "encodings/document_codec.h"
#include "files/file_source.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace mh
{

namespace
{
// Files larger than this are checked on a worker.
constexpr qsizetype kCheckAside = 5 * 1024 * 1024;
constexpr char16_t kParagraphSeparator = u'\u2029';

// The line break the file ends with, which the page's text leaves out.
qsizetype closingBreakSize(const QByteArray& bytes, const PageFormat& format, qsizetype head)
{
    const QByteArrayView text = QByteArrayView(bytes).sliced(head);
    const bool utf16 =
        format.encoding == TextEncoding::Utf16Le || format.encoding == TextEncoding::Utf16Be;
    const qsizetype unit = utf16 ? 2 : 1;
    if (text.size() < unit)
        return 0;
    if (text.size() >= 2 * unit && crLfAt(format.encoding, text, text.size() - 2 * unit))
        return 2 * unit;
    char16_t last = uchar(text.back());
    if (utf16) {
        const uchar a = uchar(text[text.size() - 2]);
        const uchar b = uchar(text.back());
        last =
            format.encoding == TextEncoding::Utf16Be ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return last == u'\n' || last == u'\r' ? unit : 0;
}

// The source over the bytes, when it reads exactly as the page.
std::shared_ptr<const FileSource> checkedSource(const QByteArray& bytes, const PageFormat& format,
                                                const store::Snapshot& page)
{
    FileSource::Layout layout;
    layout.head = byteOrderMarkLength(format);
    layout.tail = closingBreakSize(bytes, format, layout.head);
    layout.crLfIsOneUnit = true;
    const TextEncoding encoding = format.encoding;
    std::shared_ptr<const FileSource> source =
        FileSource::index(bytes, layout, format,
                          [encoding](QByteArrayView run) { return decodePageRun(run, encoding); });
    if (!source)
        return nullptr;
    store::Position length = 0;
    for (int i = 0; i < int(source->chunks().size()); ++i) {
        const store::Source::Chunk& chunk = source->chunks()[i];
        if (source->chunkText(i) != page.text(chunk.start, chunk.length))
            return nullptr;
        length += chunk.length;
    }
    return length == page.length() ? source : nullptr;
}
} // namespace

void keepFileBytes(Document& document, const QByteArray& bytes, const PageFormat& format)
{
    const quint64 revision = document.pageRevision();
    const store::Snapshot page = document.page();
    if (bytes.size() <= kCheckAside) {
        if (std::shared_ptr<const FileSource> source = checkedSource(bytes, format, page))
            document.rebasePage(std::move(source), revision);
        return;
    }
    auto* watcher = new QFutureWatcher<std::shared_ptr<const FileSource>>(&document);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &document,
                     [watcher, &document, revision] {
                         if (std::shared_ptr<const FileSource> source = watcher->result())
                             document.rebasePage(std::move(source), revision);
                         watcher->deleteLater();
                     });
    watcher->setFuture(
        QtConcurrent::run([bytes, format, page] { return checkedSource(bytes, format, page); }));
}

std::optional<KeptPage> keptPage(const Document& document, const PageFormat& format)
{
    auto source = std::dynamic_pointer_cast<const FileSource>(document.pageSource());
    if (!source)
        return std::nullopt;
    // Untouched runs keep their bytes only in the form they were read in:
    // another encoding, mark, line break or set of byte forms chosen since
    // (even one chosen and then taken back) rewrites the whole page.
    PageFormat read = source->format();
    read.finalLineBreak = format.finalLineBreak;
    if (!(read == format))
        return std::nullopt;
    return KeptPage{std::move(source), document.page()};
}

std::optional<QByteArray> keptPageBytes(const KeptPage& kept, const PageFormat& format)
{
    std::optional<QByteArray> bytes =
        pageBytes(kept.page, *kept.source, [&format](QStringView run) -> std::optional<QByteArray> {
            EncodedDocument encoded = encodePageRun(run, format);
            if (encoded.error)
                return std::nullopt;
            return std::move(encoded.bytes);
        });
    if (!bytes)
        return std::nullopt;
    // ISO-2022-JP's kept runs and encoded runs meet where each is in ASCII;
    // the whole is read again all the same, as every ISO-2022-JP save is,
    // and written whole when it does not read as the page.
    if (format.encoding == TextEncoding::Iso2022Jp &&
        decodePageRun(*bytes, format.encoding) != kept.page.text())
        return std::nullopt;
    // The closing break, as encodeParagraphs writes it: when the file had
    // one or the page ends with a break; the file's own when it had one.
    const store::Position length = kept.page.length();
    const bool endsInBreak = length > 0 && kept.page.at(length - 1) == kParagraphSeparator;
    if (format.finalLineBreak || endsInBreak) {
        const QByteArrayView tail = kept.source->tail();
        if (!tail.isEmpty())
            bytes->append(tail);
        else
            bytes->append(encodePageRun(QString(QChar(kParagraphSeparator)), format).bytes);
    }
    return bytes;
}

} // namespace mh
