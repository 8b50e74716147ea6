/*
 * Keeps the last dialog failure code in one static that the routines set and CommDlgExtendedError
 * reads, unless a test seam is installed, which then answers instead.
 */
#include "commondialog/dialog_routines.h"

namespace mh::platform
{

namespace
{
quint32& lastError()
{
    static quint32 code = 0;
    return code;
}

ExtendedErrorSeam& seam()
{
    static ExtendedErrorSeam instance;
    return instance;
}
} // namespace

quint32 CommDlgExtendedError()
{
    return seam() ? seam()() : lastError();
}

void setExtendedError(quint32 code)
{
    lastError() = code;
}

void setExtendedErrorSeam(ExtendedErrorSeam s)
{
    seam() = std::move(s);
}

} // namespace mh::platform
