#pragma once

#include "editor/page_format.h"

#include <cstddef>
#include <iconv.h>

namespace mh
{

// One iconv conversion, closed on destruction.
class IconvConverter
{
public:
    IconvConverter(const char* to, const char* from);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool isValid() const { return m_cd != iconv_t(-1); }
    // iconv(3): advances in and out; returns size_t(-1) with errno set on failure.
    size_t convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft);
    // Writes what returns a stateful encoding to its initial state (the
    // escape back to ASCII of ISO-2022-JP) and resets the converter.
    size_t finish(char*& out, size_t& outLeft);
    // Forgets the state of a stateful conversion, writing nothing.
    void reset();

private:
    iconv_t m_cd;
};

inline constexpr size_t kIconvFailed = size_t(-1);

// The page text's own form, UTF-16 in the machine's byte order.
const char* iconvTextName();

// The iconv name of an encoding. Code page 932 is glibc's "CP932", the Windows
// mapping (81 60 is U+FF5E, 5C the backslash, the NEC and IBM extensions
// included); its "SHIFT_JIS" is not.
const char* iconvName(TextEncoding encoding);

// glibc's "EUC-JP-MS": the Windows reading of EUC-JP. Its characters that
// "EUC-JP" lacks (NEC row 13, the IBM extensions), which browsers read, fill
// the gaps of EUC-JP.
const char* iconvEucJpExtensionName();

} // namespace mh
