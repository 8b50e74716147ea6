/*
 * Splices edits into a file's original bytes. A Walker maps each edit's text positions to byte
 * offsets, so untouched bytes are copied verbatim and only new text is encoded. ISO-2022-JP is
 * instead re-encoded whole. Either way the result is decoded again and must equal the edited page
 * before it is handed back.
 */
#include "files/text_splice.h"

#include "files/file_source.h"

namespace mh
{

namespace
{

bool isUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// A negative position means the codec failed without naming a character, so the message names only
// the encoding.
QString unwritable(const CodecError& error)
{
    if (error.position < 0)
        return QStringLiteral("%1 の変換ができません").arg(encodingName(error.encoding));
    return QStringLiteral("置換後の「%1」は %2 で書けません")
        .arg(QString::fromUcs4(&error.character, 1), encodingName(error.encoding));
}

// Walks the page text and the file's bytes side by side: a character of the
// text and its bytes, a joined CR LF of the text and the break the file had
// (CR LF, LF or CR).
class Walker
{
public:
    // Starts past the byte order mark, so the mark's bytes fall in the first copied stretch and
    // text position 0 is the first character after it.
    Walker(const QByteArray& bytes, const DecodedDocument& decoded)
        : m_bytes(bytes), m_text(decoded.text), m_encoding(decoded.format.encoding),
          m_byte(byteOrderMarkLength(decoded.format))
    {
    }

    // Moves to a text position; false when it falls inside a character or a
    // break, or past the end.
    bool moveTo(qsizetype position)
    {
        while (m_position < position) {
            if (m_byte >= m_bytes.size())
                return false;
            // A CR LF pair of the text stands for one break of the file, which may be CR LF, a
            // lone CR or a lone LF. For example, text "a\r\nb" over UTF-8 bytes "a\nb": at
            // position 1 the byte is LF, not a pair, so the byte offset moves by 1 and the
            // position by 2, to byte 2 and position 3.
            if (m_text[m_position] == u'\r' && m_position + 1 < m_text.size() &&
                m_text[m_position + 1] == u'\n') {
                const bool pair = unitAt(m_byte) == u'\r' && unitAt(m_byte + step()) == u'\n';
                m_byte += pair ? 2 * step() : step();
                m_position += 2;
                continue;
            }
            // Any other character advances by its own units (two for a character outside the BMP)
            // and by its byte length in the file's encoding. A target that lands between these
            // steps is overshot, and moveTo gives false.
            m_position += unitsOfCharacter(m_encoding, m_bytes, m_byte);
            m_byte += characterLength(m_encoding, m_bytes, m_byte);
        }
        return m_position == position;
    }

    qsizetype byte() const { return m_byte; }

private:
    qsizetype step() const { return isUtf16(m_encoding) ? 2 : 1; }

    char16_t unitAt(qsizetype at) const
    {
        // Past the end reads as 0, so a break at the file's last byte is never taken for a CR LF
        // pair.
        if (at + step() > m_bytes.size())
            return 0;
        const auto* data = reinterpret_cast<const uchar*>(m_bytes.constData()) + at;
        if (m_encoding == TextEncoding::Utf16Le)
            return char16_t(data[1] << 8 | data[0]);
        if (m_encoding == TextEncoding::Utf16Be)
            return char16_t(data[0] << 8 | data[1]);
        return data[0];
    }

    const QByteArray& m_bytes;
    const QString& m_text;
    TextEncoding m_encoding;
    qsizetype m_position = 0;
    qsizetype m_byte = 0;
};

QString editedPage(const QString& text, const std::vector<TextEdit>& edits)
{
    QString page;
    page.reserve(text.size());
    qsizetype at = 0;
    for (const TextEdit& edit : edits) {
        page += QStringView(text).sliced(at, edit.start - at);
        QString inserted = edit.text;
        // New text uses '\n' but the page keeps CR LF, so the edited page is built in that form,
        // ready to compare with the file read back.
        inserted.replace(u'\n', QStringLiteral("\r\n"));
        page += inserted;
        at = edit.start + edit.length;
    }
    page += QStringView(text).sliced(at);
    return page;
}

SplicedFile wholeFile(const QByteArray& bytes, const DecodedDocument& decoded, const QString& page)
{
    SplicedFile result;
    const EncodedDocument before = encodeDocument(decoded.text, decoded.format);
    // The whole file is rewritten only when encoding the page as read reproduces the original
    // bytes exactly, so nothing outside the edits can change.
    if (before.error || before.bytes != bytes) {
        result.failure = QStringLiteral("%1 のこのファイルは元のバイトのまま書き戻せません")
                             .arg(encodingName(decoded.format.encoding));
        return result;
    }
    EncodedDocument after = encodeDocument(page, decoded.format);
    if (after.error)
        result.failure = unwritable(*after.error);
    else
        result.bytes = std::move(after.bytes);
    return result;
}

} // namespace

SplicedFile spliceEdits(const QByteArray& bytes, const DecodedDocument& decoded,
                        const std::vector<TextEdit>& edits)
{
    SplicedFile result;
    const PageFormat& format = decoded.format;
    qsizetype previousEnd = 0;
    for (const TextEdit& edit : edits) {
        // Edits must be in order and must not overlap: each starts at or after the previous end
        // and stays inside the text.
        if (edit.start < previousEnd || edit.length < 0 ||
            edit.start + edit.length > decoded.text.size()) {
            result.failure = QStringLiteral("置換する範囲がページと合いません");
            return result;
        }
        previousEnd = edit.start + edit.length;
    }
    const QString page = editedPage(decoded.text, edits);
    if (format.encoding == TextEncoding::Iso2022Jp) {
        result = wholeFile(bytes, decoded, page);
    } else {
        Walker walker(bytes, decoded);
        QByteArray out;
        out.reserve(bytes.size() + 64);
        qsizetype kept = 0;
        for (const TextEdit& edit : edits) {
            if (!walker.moveTo(edit.start)) {
                result.failure = QStringLiteral("置換する範囲がページと合いません");
                return result;
            }
            out.append(QByteArrayView(bytes).sliced(kept, walker.byte() - kept));
            if (!walker.moveTo(edit.start + edit.length)) {
                result.failure = QStringLiteral("置換する範囲がページと合いません");
                return result;
            }
            kept = walker.byte();
            QString text = edit.text;
            // New text gets the file's own line break, not the page's CR LF.
            text.replace(u'\n', lineBreakUnits(format.lineEnding));
            const EncodedDocument run = encodeRun(text, format);
            if (run.error) {
                result.failure = unwritable(*run.error);
                return result;
            }
            out.append(run.bytes);
        }
        out.append(QByteArrayView(bytes).sliced(kept));
        result.bytes = std::move(out);
    }
    if (!result.failure.isEmpty())
        return result;
    // What is written must read as the edited page, in the file's encoding.
    const DecodedDocument reread = decodeDocumentAs(result.bytes, format.encoding);
    // Any mismatch on reading back drops the bytes, so a caller never gets a file that would not
    // reopen as the edited page.
    if (reread.error || reread.text != page) {
        result.bytes.clear();
        result.failure = QStringLiteral("置換後のファイルが正しく読み戻せません");
    }
    return result;
}

} // namespace mh
