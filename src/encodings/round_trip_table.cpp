#include "encodings/round_trip_table.h"

#include "encodings/iconv_converter.h"

#include <QChar>

#include <algorithm>

namespace mh
{

namespace
{

// The character's bytes when it is encoded alone, the escapes of a stateful
// encoding included; size 0 when the converter has no form for it.
struct Encoded {
    char bytes[16];
    size_t size = 0;
};

Encoded encodeAlone(IconvConverter& encoder, char16_t unit)
{
    Encoded encoded;
    encoder.reset();
    const char* in = reinterpret_cast<const char*>(&unit);
    size_t inLeft = sizeof unit;
    char* out = encoded.bytes;
    size_t outLeft = sizeof encoded.bytes;
    if (encoder.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0 ||
        encoder.finish(out, outLeft) == kIconvFailed)
        return Encoded();
    encoded.size = size_t(out - encoded.bytes);
    return encoded;
}

// Whether the bytes decode, from the initial state, as exactly one unit.
bool decodesAlone(IconvConverter& decoder, const char* bytes, size_t size, char16_t& unit)
{
    decoder.reset();
    char16_t back[4];
    const char* in = bytes;
    size_t inLeft = size;
    char* out = reinterpret_cast<char*>(back);
    size_t outLeft = sizeof back;
    if (decoder.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0)
        return false;
    if (out != reinterpret_cast<char*>(back + 1))
        return false;
    unit = back[0];
    return true;
}

// The bytes of the character itself: an escape that selects a character set
// in front of it, or the one back to ASCII after it, is not stored.
void stripEscapes(const char*& bytes, size_t& size)
{
    if (size > 3 && bytes[0] == '\x1B') {
        const size_t escape = bytes[1] == '$' && bytes[2] == '(' ? 4 : 3;
        bytes += escape;
        size -= escape;
    }
    if (size > 3 && bytes[size - 3] == '\x1B')
        size -= 3;
}

bool isPrivateUse(char16_t unit)
{
    return unit >= 0xE000 && unit <= 0xF8FF;
}

} // namespace

RoundTripTable::RoundTripTable(TextEncoding encoding)
    : m_bytes(std::make_unique<std::array<Bytes, 0x10000>>())
{
    IconvConverter encoder(iconvName(encoding), iconvTextName());
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    if (!encoder.isValid() || !decoder.isValid())
        return;
    m_valid = true;
    for (char32_t code = 0; code < 0x10000; ++code) {
        const char16_t unit = char16_t(code);
        if (QChar::isSurrogate(unit))
            continue;
        const Encoded encoded = encodeAlone(encoder, unit);
        char16_t back = 0;
        if (encoded.size == 0 || !decodesAlone(decoder, encoded.bytes, encoded.size, back) ||
            back != unit)
            continue;
        const char* bytes = encoded.bytes;
        size_t size = encoded.size;
        stripEscapes(bytes, size);
        if (size == 0 || size > sizeof(Bytes::bytes))
            continue;
        Bytes& entry = (*m_bytes)[unit];
        entry.size = std::uint8_t(size);
        std::copy(bytes, bytes + size, entry.bytes);
    }
    if (encoding == TextEncoding::EucJp)
        addEucJpExtensions(decoder);
}

void RoundTripTable::addEucJpExtensions(IconvConverter& plainDecoder)
{
    IconvConverter encoder(iconvEucJpExtensionName(), iconvTextName());
    IconvConverter decoder(iconvTextName(), iconvEucJpExtensionName());
    if (!encoder.isValid() || !decoder.isValid())
        return;
    for (char32_t code = 0x80; code < 0x10000; ++code) {
        const char16_t unit = char16_t(code);
        // A private-use character stands for a user-defined one, which no
        // browser shows as that character.
        if (QChar::isSurrogate(unit) || isPrivateUse(unit) || survives(unit))
            continue;
        const Encoded encoded = encodeAlone(encoder, unit);
        char16_t back = 0;
        if (encoded.size < 2 || encoded.size > sizeof(Bytes::bytes) ||
            !decodesAlone(decoder, encoded.bytes, encoded.size, back) || back != unit)
            continue;
        // Bytes that EUC-JP itself reads as another character stay that
        // character: U+2225 would be written as A1 C2 and read back as U+2016.
        char16_t plain = 0;
        if (decodesAlone(plainDecoder, encoded.bytes, encoded.size, plain))
            continue;
        Bytes& entry = (*m_bytes)[unit];
        entry.size = std::uint8_t(encoded.size);
        std::copy(encoded.bytes, encoded.bytes + encoded.size, entry.bytes);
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
    case TextEncoding::Iso2022Jp: {
        static const RoundTripTable iso2022Jp(TextEncoding::Iso2022Jp);
        table = &iso2022Jp;
        break;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        // Every character but a lone surrogate has a UTF-16 form.
        break;
    }
    return table && table->m_valid ? table : nullptr;
}

} // namespace mh
