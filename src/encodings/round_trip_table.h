#pragma once

#include "editor/page_format.h"

#include <array>
#include <cstdint>
#include <memory>

namespace mh
{

// The bytes of each character of the BMP in an encoding, for the characters
// that read back as themselves: each UTF-16 unit that is not a surrogate is
// encoded alone by the converter and its bytes decoded again. Code page 932,
// EUC-JP and UTF-8 are stateless and their byte sequences never run into one
// another, so a text survives the round trip exactly when each of its
// characters does, and its bytes are the bytes of its characters one after
// another: encoding a page is one pass of table lookups. Surrogates are not in
// the table: code page 932 and EUC-JP have no character outside the BMP, and
// UTF-8 writes a pair by its own rule.
//
// EUC-JP also holds the characters that only "EUC-JP-MS" has (NEC row 13,
// the IBM extensions), with their bytes there, when "EUC-JP" cannot decode
// those bytes at all; private-use characters are left out.
//
// ISO-2022-JP is stateful: its table says which characters read back alone,
// with their bytes inside their character set, and a whole page is proved by
// decoding its bytes again. UTF-16 has no table.
class IconvConverter;

class RoundTripTable
{
public:
    struct Bytes {
        std::uint8_t size = 0; // 0: the character has no byte form that reads back
        char bytes[3] = {};
    };

    // The table of an encoding, built from the converter on first use; null
    // when the converter is missing.
    static const RoundTripTable* of(TextEncoding encoding);

    const Bytes& bytesOf(char16_t unit) const { return (*m_bytes)[unit]; }
    bool survives(char16_t unit) const { return bytesOf(unit).size != 0; }

private:
    explicit RoundTripTable(TextEncoding encoding);
    void addEucJpExtensions(IconvConverter& plainDecoder);

    bool m_valid = false;
    std::unique_ptr<std::array<Bytes, 0x10000>> m_bytes;
};

} // namespace mh
