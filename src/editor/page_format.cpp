#include "editor/page_format.h"

namespace mh
{

bool operator==(const PageFormat& a, const PageFormat& b)
{
    return a.encoding == b.encoding && a.byteOrderMark == b.byteOrderMark &&
           a.lineEnding == b.lineEnding && a.finalLineBreak == b.finalLineBreak;
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::EucJp:
        return QStringLiteral("EUC-JP");
    case TextEncoding::ShiftJis:
        break;
    }
    return QStringLiteral("Shift_JIS");
}

QString pageFormatLabel(const PageFormat& format)
{
    QString label = encodingName(format.encoding);
    if (format.encoding == TextEncoding::Utf8 && format.byteOrderMark)
        label += QStringLiteral(" BOM");
    label += format.lineEnding == LineEnding::Lf ? QStringLiteral(" LF") : QStringLiteral(" CRLF");
    return label;
}

} // namespace mh
