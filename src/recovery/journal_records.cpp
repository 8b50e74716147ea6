#include "recovery/journal_records.h"

#include "recovery/checksum.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cstring>

namespace mh::recovery
{

namespace
{
constexpr char kHeader = 'H';
constexpr char kSnapshot = 'S';
constexpr char kChange = 'C';
constexpr char kFormat = 'F';
constexpr qsizetype kFrame = 8; // length and checksum

QByteArray frame(const QByteArray& payload)
{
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
    if (encoding >= 0 && encoding <= int(TextEncoding::Iso2022Jp))
        format.encoding = TextEncoding(encoding);
    format.byteOrderMark = object.value(QStringLiteral("bom")).toBool();
    const int lineEnding = object.value(QStringLiteral("lineEnding")).toInt();
    if (lineEnding >= 0 && lineEnding <= int(LineEnding::Cr))
        format.lineEnding = LineEnding(lineEnding);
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
    const char type = payload[0];
    const char* body = payload + 1;
    const qsizetype bodySize = size - 1;
    switch (type) {
    case kSnapshot: {
        if (bodySize < 1 || (bodySize - 1) % 2 != 0)
            return false;
        QString text = readUtf16(body + 1, bodySize - 1);
        if (body[0] == char(SnapshotKind::Base)) {
            journal.base = std::move(text);
            journal.current.reset();
        } else {
            journal.current = std::move(text);
        }
        journal.changes.clear();
        return true;
    }
    case kChange: {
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
} // namespace

QByteArray journalMagic()
{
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
    qsizetype at = magic.size();
    bool headerSeen = false;
    while (at < bytes.size()) {
        const bool whole = bytes.size() - at >= kFrame;
        const quint32 length = whole ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
        const qsizetype end = at + kFrame + qsizetype(length);
        if (!whole || end > bytes.size()) {
            journal.end = JournalEnd::Torn;
            break;
        }
        const char* payload = bytes.constData() + at + kFrame;
        const bool sound = length > 0 && crc32(payload, length) ==
                                             qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        bool used = false;
        if (sound && !headerSeen) {
            if (payload[0] == kHeader) {
                if (std::optional<JournalHeader> header =
                        headerFrom(QByteArray(payload + 1, length - 1))) {
                    journal.header = *header;
                    headerSeen = used = true;
                }
            }
        } else if (sound) {
            used = take(journal, payload, length);
        }
        if (!used) {
            journal.end = end == bytes.size() ? JournalEnd::Torn : JournalEnd::Damaged;
            break;
        }
        ++journal.recordsRead;
        at = end;
        journal.bytesRead = at;
    }
    if (journal.recordsRead == 0)
        journal.bytesRead = 0;
    journal.readable = headerSeen;
    return journal;
}

} // namespace mh::recovery
