/*
 * Encodes and decodes journal records. Each encoder builds a payload that begins with a one-letter
 * type and passes it to frame, which puts length and CRC-32 in front. parseJournal walks the
 * frames after the magic and hands each payload whose checksum holds to use, which requires the
 * header first and then lets take update a ParsedJournal. When a frame fails, nextWholeRecord
 * searches ahead for a plausible record with a good checksum, which tells damage in the middle
 * from a torn end and gives a length to retry the failed record with.
 */
#include "recovery/journal_records.h"

#include "recovery/checksum.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <climits>
#include <cstring>

namespace mh::recovery
{

namespace
{
constexpr char kHeader = 'H';
constexpr char kSnapshot = 'S';
constexpr char kChange = 'C';
constexpr char kFormat = 'F';
// Four bytes of length, then four of CRC-32, both taken of the payload alone.
constexpr qsizetype kFrame = 8; // length and checksum

QByteArray frame(const QByteArray& payload)
{
    // An empty change payload of 17 bytes becomes a 25-byte record.
    QByteArray record(kFrame, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(payload.size()), record.data());
    qToLittleEndian<quint32>(crc32(payload.constData(), payload.size()), record.data() + 4);
    record += payload;
    return record;
}

void appendUtf16(QByteArray& payload, const QString& text)
{
    const qsizetype at = payload.size();
    payload.resize(at + text.size() * 2);
    char* out = payload.data() + at;
    // On a little-endian host the UTF-16 units are copied as they stand; elsewhere each is written
    // byte-swapped. "abc" adds six bytes either way.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(out, text.constData(), std::size_t(text.size()) * 2);
        return;
    }
    for (QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
}

QString readUtf16(const char* data, qsizetype bytes)
{
    // An odd byte count loses its last byte; take and plausible admit only even text lengths.
    QString text(bytes / 2, Qt::Uninitialized);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(text.data(), data, std::size_t(text.size()) * 2);
        return text;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

QJsonObject formatObject(const PageFormat& format)
{
    return QJsonObject{{QStringLiteral("encoding"), int(format.encoding)},
                       {QStringLiteral("bom"), format.byteOrderMark},
                       {QStringLiteral("lineEnding"), int(format.lineEnding)},
                       {QStringLiteral("finalBreak"), format.finalLineBreak}};
}

PageFormat formatFrom(const QJsonObject& object)
{
    PageFormat format;
    const int encoding = object.value(QStringLiteral("encoding")).toInt();
    // An encoding or line ending out of range keeps PageFormat's default instead of casting an
    // unknown value.
    if (encoding >= 0 && encoding <= int(TextEncoding::Iso2022Jp))
        format.encoding = TextEncoding(encoding);
    format.byteOrderMark = object.value(QStringLiteral("bom")).toBool();
    const int lineEnding = object.value(QStringLiteral("lineEnding")).toInt();
    if (lineEnding >= 0 && lineEnding <= int(LineEnding::Cr))
        format.lineEnding = LineEnding(lineEnding);
    // A record without finalBreak reads as true.
    format.finalLineBreak = object.value(QStringLiteral("finalBreak")).toBool(true);
    return format;
}

std::optional<JournalHeader> headerFrom(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    JournalHeader header;
    header.path = object.value(QStringLiteral("path")).toString();
    header.format = formatFrom(object);
    // Sizes are kept as JSON doubles; a missing size reads as -1, which needsFile takes as no file
    // to check against.
    header.fileSize = qint64(object.value(QStringLiteral("size")).toDouble(-1));
    header.fileHash =
        QByteArray::fromHex(object.value(QStringLiteral("hash")).toString().toLatin1());
    header.processId = qint64(object.value(QStringLiteral("pid")).toDouble());
    header.started = QDateTime::fromString(object.value(QStringLiteral("started")).toString(),
                                           Qt::ISODateWithMs);
    return header;
}

// Applies one sound record to what has been read so far; false when its
// payload makes no sense (counted as damage like a failed checksum).
bool take(ParsedJournal& journal, const char* payload, qsizetype size)
{
    // payload holds at least one byte, since parseJournal passes only lengths above zero.
    const char type = payload[0];
    const char* body = payload + 1;
    const qsizetype bodySize = size - 1;
    switch (type) {
    case kSnapshot: {
        // The body is a kind byte and then UTF-16, so it is one byte plus an even count.
        if (bodySize < 1 || (bodySize - 1) % 2 != 0)
            return false;
        const char kind = body[0];
        // A late base fills base only when none was read, and keeps current and the changes read
        // before it.
        if (kind == char(SnapshotKind::LateBase)) {
            // The changes read so far apply to it: they stay.
            if (!journal.base)
                journal.base = readUtf16(body + 1, bodySize - 1);
            return true;
        }
        if (kind != char(SnapshotKind::Base) && kind != char(SnapshotKind::Current))
            return false;
        QString text = readUtf16(body + 1, bodySize - 1);
        // A base drops any current text; a current keeps the base. Either way the changes before
        // it are dropped, since the snapshot already holds them.
        if (kind == char(SnapshotKind::Base)) {
            journal.base = std::move(text);
            journal.current.reset();
        } else {
            journal.current = std::move(text);
        }
        journal.changes.clear();
        return true;
    }
    case kChange: {
        // Two 8-byte fields, position and removed, then the inserted text in UTF-16.
        if (bodySize < 16 || (bodySize - 16) % 2 != 0)
            return false;
        JournalChange change;
        change.position = qFromLittleEndian<qint64>(body);
        change.removed = qFromLittleEndian<qint64>(body + 8);
        if (change.position < 0 || change.removed < 0)
            return false;
        change.inserted = readUtf16(body + 16, bodySize - 16);
        journal.changes.push_back(std::move(change));
        return true;
    }
    case kFormat: {
        // A format record is the type byte and the compact JSON of formatObject.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(body, bodySize));
        if (!document.isObject())
            return false;
        journal.header.format = formatFrom(document.object());
        return true;
    }
    default:
        return false;
    }
}

// The header first, then the other records.
bool use(ParsedJournal& journal, bool& headerSeen, const char* payload, qsizetype size)
{
    // Until the header is taken, a record of any other type fails, and parseJournal then treats it
    // as damage or a torn end.
    if (headerSeen)
        return take(journal, payload, size);
    if (payload[0] != kHeader)
        return false;
    std::optional<JournalHeader> header = headerFrom(QByteArray(payload + 1, size - 1));
    if (!header)
        return false;
    journal.header = std::move(*header);
    headerSeen = true;
    return true;
}

// Whether a payload could be one we write, before its checksum is taken:
// a known type whose fixed fields make sense.
bool plausible(const char* payload, qsizetype size)
{
    switch (payload[0]) {
    case kHeader:
    case kFormat:
        // size counts the type byte: type, '{' and '}' make the smallest, 3. A snapshot is type,
        // kind and even UTF-16, so even in all.
        return size >= 3 && payload[1] == '{' && payload[size - 1] == '}';
    case kSnapshot:
        return size >= 2 && size % 2 == 0 &&
               (payload[1] == char(SnapshotKind::Base) ||
                payload[1] == char(SnapshotKind::Current) ||
                payload[1] == char(SnapshotKind::LateBase));
    case kChange: {
        // A change is type, two 8-byte fields and even UTF-16: 17 plus an even count.
        if (size < 17 || (size - 17) % 2 != 0)
            return false;
        const qint64 position = qFromLittleEndian<qint64>(payload + 1);
        const qint64 removed = qFromLittleEndian<qint64>(payload + 9);
        return position >= 0 && position <= INT_MAX && removed >= 0 && removed <= INT_MAX;
    }
    default:
        return false;
    }
}

// Where the first whole record after from begins, or -1. Checksums are
// taken only of plausible records, and of no more bytes than budget holds in
// all: past that, something whole is taken to follow, which keeps the journal.
qsizetype nextWholeRecord(const QByteArray& bytes, qsizetype from, qint64& budget)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // Every byte offset is tried, not just frame boundaries, as long as at least one payload byte
    // follows the frame.
    for (qsizetype at = from; at + kFrame < size; ++at) {
        const char* payload = data + at + kFrame;
        if (*payload != kHeader && *payload != kSnapshot && *payload != kChange &&
            *payload != kFormat)
            continue;
        const quint32 length = qFromLittleEndian<quint32>(data + at);
        // The length must fit in the bytes that remain, and the payload must pass plausible,
        // before any checksum is taken.
        if (length == 0 || qsizetype(length) > size - at - kFrame || !plausible(payload, length))
            continue;
        // budget is shared by every search in one parse; once it goes negative, the next plausible
        // candidate is accepted without its checksum.
        budget -= length;
        if (budget < 0 || crc32(payload, length) == qFromLittleEndian<quint32>(data + at + 4))
            return at;
    }
    return -1;
}
} // namespace

QByteArray journalMagic()
{
    // Eleven bytes, newline included.
    return QByteArrayLiteral("MHJOURNAL1\n");
}

QByteArray encodeHeader(const JournalHeader& header)
{
    QJsonObject object = formatObject(header.format);
    object.insert(QStringLiteral("path"), header.path);
    object.insert(QStringLiteral("size"), double(header.fileSize));
    object.insert(QStringLiteral("hash"), QString::fromLatin1(header.fileHash.toHex()));
    object.insert(QStringLiteral("pid"), double(header.processId));
    object.insert(QStringLiteral("started"), header.started.toString(Qt::ISODateWithMs));
    // The header is JSON after its type byte, with the format fields and the page's file facts in
    // one object.
    return frame(kHeader + QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray encodeSnapshot(SnapshotKind kind, const QString& text)
{
    QByteArray payload;
    payload.reserve(2 + text.size() * 2);
    payload.append(kSnapshot);
    payload.append(char(kind));
    appendUtf16(payload, text);
    return frame(payload);
}

QByteArray encodeChange(qint64 position, qint64 removed, const QString& inserted)
{
    // 17 bytes: the type, then position and removed as little-endian qint64.
    QByteArray payload(17, Qt::Uninitialized);
    payload[0] = kChange;
    qToLittleEndian<qint64>(position, payload.data() + 1);
    qToLittleEndian<qint64>(removed, payload.data() + 9);
    appendUtf16(payload, inserted);
    return frame(payload);
}

QByteArray encodeFormat(const PageFormat& format)
{
    return frame(kFormat + QJsonDocument(formatObject(format)).toJson(QJsonDocument::Compact));
}

ParsedJournal parseJournal(const QByteArray& bytes)
{
    ParsedJournal journal;
    journal.bytesTotal = bytes.size();
    const QByteArray magic = journalMagic();
    if (!bytes.startsWith(magic)) {
        // Cut short while it was being made, or not a journal of ours.
        journal.end = magic.startsWith(bytes) ? JournalEnd::Torn : JournalEnd::Damaged;
        return journal;
    }
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // Checksumming in searches is capped at four times the file plus 1 MiB: a 10 MB file allows
    // about 41 MB.
    qint64 budget = 4 * qint64(size) + (1 << 20);
    qsizetype at = magic.size();
    bool headerSeen = false;
    while (at < size) {
        // Bytes of payload there are room for after this frame.
        const qsizetype room = size - at - kFrame;
        // With eight bytes or fewer left there is no room for a frame and a payload byte, so the
        // end is torn.
        if (room <= 0) {
            journal.end = JournalEnd::Torn;
            break;
        }
        // The length is checked against what remains before anything is read.
        qsizetype length = qFromLittleEndian<quint32>(data + at);
        const quint32 checksum = qFromLittleEndian<quint32>(data + at + 4);
        const char* payload = data + at + kFrame;
        const bool fits = length > 0 && length <= room;
        // A record counts only when its length fits, its checksum holds and use accepts its
        // contents.
        bool used =
            fits && crc32(payload, length) == checksum && use(journal, headerSeen, payload, length);
        if (!used) {
            // A write cut short leaves nothing whole after it; damage does.
            const qsizetype next = nextWholeRecord(bytes, at + 1, budget);
            // Only the length may be wrong: the checksum holds over the bytes
            // up to the next whole record, or to the end.
            const qsizetype repaired = (next >= 0 ? next : size) - at - kFrame;
            // The retry is skipped when it would test the very length that already failed.
            if (repaired > 0 && (!fits || repaired != length) &&
                crc32(payload, repaired) == checksum &&
                use(journal, headerSeen, payload, repaired)) {
                length = repaired;
                used = true;
            } else {
                // A whole record further on means damage in the middle; none means the end was cut
                // short.
                journal.end = next >= 0 ? JournalEnd::Damaged : JournalEnd::Torn;
                break;
            }
        }
        ++journal.recordsRead;
        at += kFrame + length;
        journal.bytesRead = at;
    }
    // With no record read, not even the magic counts as read.
    if (journal.recordsRead == 0)
        journal.bytesRead = 0;
    // A journal is readable only when its header record was read.
    journal.readable = headerSeen;
    return journal;
}

} // namespace mh::recovery
