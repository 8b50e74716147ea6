/*
 * Builds, once per encoding, tables that give every one-, two- and (EUC-JP) three-byte sequence
 * the character the page codec reads it as, then checks or decodes page bytes with them. The
 * constructor asks the converter about each sequence and falls back on readRefusedSequence.
 * firstUnreadable works from the compact m_kind and m_pairReads summaries, while step() and read()
 * use the full character tables; the two agree because the summaries are derived from those tables
 * at the end of construction.
 */
#include "encodings/sequence_table.h"

#include "encodings/byte_form_table.h"
#include "encodings/iconv_converter.h"
#include "encodings/round_trip_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mh
{

namespace
{
// Never read from a page: U+FFFF and U+FFFE are no characters.
constexpr char16_t kNone = 0xFFFF;
// kLead appears only in m_single, for bytes that begin a longer sequence; kNone marks any sequence
// that reads as nothing.
constexpr char16_t kLead = 0xFFFE;

// Lead bytes: 81–9F and E0–FC for code page 932; any other encoding gets EUC-JP's 8E, 8F and
// A1–FE.
bool startsLonger(TextEncoding encoding, uchar byte)
{
    if (encoding == TextEncoding::ShiftJis)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return byte == 0x8E || byte == 0x8F || (byte >= 0xA1 && byte <= 0xFE);
}
} // namespace

std::optional<char16_t> readRefusedSequence(QByteArrayView sequence, TextEncoding encoding,
                                            IconvConverter& extension)
{
    if (encoding != TextEncoding::EucJp)
        return std::nullopt;
    // A sequence that is another byte form of a character reads as that character, before the
    // extension is tried.
    if (const ByteFormTable* forms = ByteFormTable::of(encoding)) {
        if (const ByteFormTable::Form* other = forms->formOf(sequence))
            return other->unit;
    }
    const RoundTripTable* table = RoundTripTable::of(encoding);
    if (!table || !extension.isValid())
        return std::nullopt;
    char16_t unit = 0;
    const char* in = sequence.data();
    size_t inLeft = size_t(sequence.size());
    char* out = reinterpret_cast<char*>(&unit);
    size_t outLeft = sizeof unit;
    // The extension must take every byte and give exactly one UTF-16 unit: outLeft reaches 0 only
    // when the unit is filled.
    if (extension.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0 || outLeft != 0)
        return std::nullopt;
    // The table must write the character back as these very bytes; a character it writes
    // otherwise, or not at all (size 0), is not accepted.
    const RoundTripTable::Bytes& form = table->bytesOf(unit);
    if (form.size != sequence.size() ||
        std::memcmp(form.bytes, sequence.data(), size_t(sequence.size())) != 0)
        return std::nullopt;
    return unit;
}

// Each table is built on the first call for its encoding, under call_once; one whose converter was
// missing stays invalid and gives null on every call.
const SequenceTable* SequenceTable::of(TextEncoding encoding)
{
    static std::once_flag shiftJisOnce;
    static std::once_flag eucJpOnce;
    static std::unique_ptr<SequenceTable> shiftJis;
    static std::unique_ptr<SequenceTable> eucJp;
    if (encoding == TextEncoding::ShiftJis) {
        std::call_once(shiftJisOnce,
                       [] { shiftJis.reset(new SequenceTable(TextEncoding::ShiftJis)); });
        return shiftJis->m_valid ? shiftJis.get() : nullptr;
    }
    if (encoding == TextEncoding::EucJp) {
        std::call_once(eucJpOnce, [] { eucJp.reset(new SequenceTable(TextEncoding::EucJp)); });
        return eucJp->m_valid ? eucJp.get() : nullptr;
    }
    return nullptr;
}

SequenceTable::SequenceTable(TextEncoding encoding) : m_encoding(encoding)
{
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    // Only readRefusedSequence uses the extension, and only for EUC-JP; for code page 932 it
    // returns early.
    IconvConverter extension(iconvTextName(), encoding == TextEncoding::EucJp
                                                  ? iconvEucJpExtensionName()
                                                  : iconvName(encoding));
    if (!decoder.isValid())
        return;
    // One sequence as the codec reads it within a page: one character from
    // all its bytes, or what a refused sequence reads as.
    const auto readOne = [&](const char* bytes, int size) -> char16_t {
        char16_t units[2] = {};
        const char* in = bytes;
        size_t inLeft = size_t(size);
        char* out = reinterpret_cast<char*>(units);
        size_t outLeft = sizeof units;
        const bool read = decoder.convert(in, inLeft, out, outLeft) != kIconvFailed;
        // Reset after each attempt, so nothing from a failed or partial conversion carries into
        // the next sequence.
        decoder.reset();
        // Accepted only when all bytes were consumed and exactly one unit was written: outLeft
        // dropped from 4 to 2.
        if (read && inLeft == 0 && outLeft == sizeof units - sizeof(char16_t))
            return units[0];
        if (const std::optional<char16_t> unit =
                readRefusedSequence(QByteArrayView(bytes, size), encoding, extension))
            return *unit;
        return kNone;
    };
    for (int byte = 0; byte < 256; ++byte) {
        const char one = char(byte);
        m_single[std::size_t(byte)] =
            startsLonger(encoding, uchar(byte)) ? kLead : readOne(&one, 1);
    }
    m_double = std::make_unique<std::array<char16_t, 0x10000>>();
    m_double->fill(kNone);
    // Each lead byte is paired with all 256 trails; EUC-JP's 8F is skipped since it starts
    // three-byte sequences, so its pairs, like those of non-lead bytes, stay kNone.
    for (int lead = 0; lead < 256; ++lead) {
        if (!startsLonger(encoding, uchar(lead)) ||
            (encoding == TextEncoding::EucJp && lead == 0x8F))
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char two[2] = {char(lead), char(trail)};
            (*m_double)[std::size_t(lead << 8 | trail)] = readOne(two, 2);
        }
    }
    if (encoding == TextEncoding::EucJp) {
        m_triple = std::make_unique<std::array<char16_t, 0x10000>>();
        // 8F followed by each of the 65536 byte pairs; the pair alone is the index.
        for (int pair = 0; pair < 0x10000; ++pair) {
            const char three[3] = {char(0x8F), char(pair >> 8), char(pair & 0xFF)};
            (*m_triple)[std::size_t(pair)] = readOne(three, 3);
        }
    }
    // A byte's kind follows from m_single: in code page 932, 0x41 is Reads and 0x82, marked kLead,
    // is LeadOfTwo.
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t single = m_single[std::size_t(byte)];
        m_kind[std::size_t(byte)] = single == kNone                                   ? Unread
                                    : single != kLead                                 ? Reads
                                    : encoding == TextEncoding::EucJp && byte == 0x8F ? LeadOfThree
                                                                                      : LeadOfTwo;
    }
    // One bit per readable pair: pair 0x82A0 is word 0x20A (0x82A0 >> 6), bit 32 (0x82A0 & 63).
    for (int pair = 0; pair < 0x10000; ++pair) {
        if ((*m_double)[std::size_t(pair)] != kNone)
            m_pairReads[std::size_t(pair >> 6)] |= quint64(1) << (pair & 63);
    }
    m_valid = true;
}

int SequenceTable::step(const uchar* bytes, qsizetype left, char16_t* unit) const
{
    // A byte that stands alone settles the step: length 1, or 0 when it reads as nothing.
    const char16_t single = m_single[bytes[0]];
    if (single != kLead) {
        *unit = single;
        return single == kNone ? 0 : 1;
    }
    const bool three = m_encoding == TextEncoding::EucJp && bytes[0] == 0x8F;
    // A sequence cut off by the end of the bytes does not read.
    if (left < (three ? 3 : 2))
        return 0;
    const char16_t read = three ? (*m_triple)[std::size_t(bytes[1] << 8 | bytes[2])]
                                : (*m_double)[std::size_t(bytes[0] << 8 | bytes[1])];
    *unit = read;
    return read == kNone ? 0 : (three ? 3 : 2);
}

qsizetype SequenceTable::firstUnreadable(QByteArrayView bytes) const
{
    // Checking a whole page is the cost of a folder search, so this is the
    // tight form of step(): ASCII eight bytes at a time, a pair by one bit.
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    // Skipping eight bytes at a time is only sound when every ASCII byte reads alone; this is
    // decided once per call.
    const bool asciiReads = std::all_of(m_kind.begin(), m_kind.begin() + 0x80,
                                        [](uchar kind) { return kind == Reads; });
    qsizetype at = 0;
    while (at < size) {
        if (asciiReads) {
            while (size - at >= 8) {
                quint64 word;
                std::memcpy(&word, data + at, sizeof word);
                // A byte with its high bit set stops the skip, and the switch below takes over
                // from at.
                if (word & 0x8080808080808080ULL)
                    break;
                at += 8;
            }
            if (at >= size)
                break;
        }
        const uchar lead = data[at];
        switch (m_kind[lead]) {
        case Reads:
            ++at;
            break;
        case Unread:
            return at;
        case LeadOfTwo:
            // Pairs usually follow one another: they are read in one loop.
            do {
                // A lead byte in the last position has no trail, so it does not read.
                if (at + 1 >= size)
                    return at;
                const unsigned pair = unsigned(data[at]) << 8 | data[at + 1];
                if (!(m_pairReads[pair >> 6] >> (pair & 63) & 1))
                    return at;
                at += 2;
            } while (at < size && m_kind[data[at]] == LeadOfTwo);
            break;
        case LeadOfThree: {
            char16_t unit = 0;
            const int length = step(data + at, size - at, &unit);
            if (length == 0)
                return at;
            at += length;
            break;
        }
        }
    }
    return -1;
}

QString SequenceTable::read(QByteArrayView bytes) const
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    // Each step consumes at least one byte and writes one unit, so size units always suffice.
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype written = 0;
    for (qsizetype at = 0; at < size;) {
        char16_t unit = 0;
        const int length = step(data + at, size - at, &unit);
        // An unreadable sequence becomes U+FFFD and only its first byte is skipped, so reading
        // resumes at the next byte.
        out[written++] = length == 0 ? char16_t(0xFFFD) : unit;
        at += length == 0 ? 1 : length;
    }
    text.truncate(written);
    return text;
}

} // namespace mh
