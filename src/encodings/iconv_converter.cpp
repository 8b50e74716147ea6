/*
 * Wraps one iconv conversion descriptor, opened by the constructor and closed by the destructor
 * only when opening succeeded, and maps the program's text encodings to the iconv names the
 * conversions use. The convert, finish and reset calls all pass that descriptor to iconv and
 * differ only in which arguments are null.
 */
#include "encodings/iconv_converter.h"

#include <QtGlobal>

namespace mh
{

IconvConverter::IconvConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}

IconvConverter::~IconvConverter()
{
    if (isValid())
        iconv_close(m_cd);
}

size_t IconvConverter::convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
{
    return iconv(m_cd, const_cast<char**>(&in), &inLeft, &out, &outLeft);
}

size_t IconvConverter::finish(char*& out, size_t& outLeft)
{
    return iconv(m_cd, nullptr, nullptr, &out, &outLeft);
}

void IconvConverter::reset()
{
    // With every buffer argument null, iconv returns the descriptor to its initial shift state and
    // writes nothing.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
}

const char* iconvTextName()
{
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
}

const char* iconvName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::EucJp:
        return "EUC-JP";
    case TextEncoding::Utf16Le:
        return "UTF-16LE";
    case TextEncoding::Utf16Be:
        return "UTF-16BE";
    case TextEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    case TextEncoding::ShiftJis:
        break;
    }
    // Shift_JIS and any unlisted value both end up as code page 932.
    return "CP932";
}

const char* iconvEucJpExtensionName()
{
    return "EUC-JP-MS";
}

} // namespace mh
