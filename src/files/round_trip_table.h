#pragma once

#include "files/page_format.h"

#include <bitset>

namespace mh
{

// Which characters of the BMP read back as themselves once encoded: each
// UTF-16 unit that is not a surrogate is encoded alone and its bytes decoded
// again. The encodings in use are stateless and their byte sequences never
// run into one another, so a text survives the round trip exactly when each
// of its characters does; checking a page is one scan of it. Surrogates are
// left to the encoder: code page 932 and EUC-JP refuse them, and the UTF-8
// encoder takes a pair and refuses a lone one.
class RoundTripTable
{
public:
    // The table of an encoding, built from the converter on first use; null
    // when the converter is missing.
    static const RoundTripTable* of(TextEncoding encoding);

    bool survives(char16_t unit) const { return m_survives[unit]; }

    // The first unit of the text that is neither a surrogate, nor the given
    // separator, nor a character that survives; -1 when there is none.
    qsizetype firstLoss(const char16_t* units, qsizetype size, char16_t separator) const;

private:
    explicit RoundTripTable(TextEncoding encoding);

    bool m_valid = false;
    std::bitset<0x10000> m_survives;
};

} // namespace mh
