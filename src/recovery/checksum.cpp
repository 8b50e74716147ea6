/*
 * Computes CRC-32 eight bytes at a time, from eight lookup tables built once on first use.
 */
#include "recovery/checksum.h"

#include <array>

namespace mh::recovery
{

namespace
{
using Tables = std::array<std::array<quint32, 256>, 8>;

Tables makeTables()
{
    Tables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i) {
        for (std::size_t t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    }
    return tables;
}

const Tables& tables()
{
    static const Tables built = makeTables();
    return built;
}
} // namespace

quint32 crc32(const void* data, qsizetype size, quint32 crc)
{
    const Tables& t = tables();
    const auto* p = static_cast<const unsigned char*>(data);
    // The value is inverted on entry and on exit, so passing an earlier result as crc continues it
    // over the next bytes.
    crc = ~crc;
    while (size >= 8) {
        // Bytes are assembled in little-endian order by hand, so the result does not depend on
        // host byte order or alignment.
        const quint32 low =
            (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24) ^ crc;
        const quint32 high =
            quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
              t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0)
        crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace mh::recovery
