/*
 * Builds, for each encoding, a table of which BMP units encode to bytes that decode back to the
 * same single unit, and hands out one shared instance per encoding through of().
 */
#include "files/round_trip_table.h"

#include "files/iconv_converter.h"

#include <QChar>

#include <algorithm>

namespace mh
{

RoundTripTable::RoundTripTable(TextEncoding encoding)
    : m_bytes(std::make_unique<std::array<Bytes, 0x10000>>())
{
    IconvConverter encoder(iconvName(encoding), iconvTextName());
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    // Without both converters the table stays invalid and empty, and of() then gives null for it.
    if (!encoder.isValid() || !decoder.isValid())
        return;
    m_valid = true;
    for (char32_t code = 0; code < 0x10000; ++code) {
        const char16_t unit = char16_t(code);
        if (QChar::isSurrogate(unit))
            continue;
        char bytes[8];
        const char* in = reinterpret_cast<const char*>(&unit);
        size_t inLeft = sizeof unit;
        char* out = bytes;
        size_t outLeft = sizeof bytes;
        // A unit the encoder refuses, or leaves partly unconsumed, gets no entry.
        if (encoder.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0)
            continue;
        const size_t size = size_t(out - bytes);
        char16_t back[4];
        const char* bytesIn = bytes;
        size_t bytesLeft = size;
        char* backOut = reinterpret_cast<char*>(back);
        size_t backLeft = sizeof back;
        if (decoder.convert(bytesIn, bytesLeft, backOut, backLeft) == kIconvFailed ||
            bytesLeft != 0)
            continue;
        // The decoded output must be exactly one UTF-16 unit equal to the input. A unit whose
        // bytes decode to two units, or to another character, is left out, as is a byte sequence
        // too long for an entry.
        const bool one = backOut == reinterpret_cast<char*>(back + 1);
        if (!one || back[0] != unit || size == 0 || size > sizeof(Bytes::bytes))
            continue;
        Bytes& entry = (*m_bytes)[unit];
        entry.size = std::uint8_t(size);
        std::copy(bytes, bytes + size, entry.bytes);
    }
}

const RoundTripTable* RoundTripTable::of(TextEncoding encoding)
{
    // Each table is built on first use of its encoding; a function's statics
    // are thread-safe.
    const RoundTripTable* table = nullptr;
    switch (encoding) {
    case TextEncoding::Utf8: {
        static const RoundTripTable utf8(TextEncoding::Utf8);
        table = &utf8;
        break;
    }
    case TextEncoding::EucJp: {
        static const RoundTripTable eucJp(TextEncoding::EucJp);
        table = &eucJp;
        break;
    }
    case TextEncoding::ShiftJis: {
        static const RoundTripTable shiftJis(TextEncoding::ShiftJis);
        table = &shiftJis;
        break;
    }
    }
    // An encoding not listed in the switch leaves table null, and so does a table whose converters
    // were missing.
    return table && table->m_valid ? table : nullptr;
}

} // namespace mh
