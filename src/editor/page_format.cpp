/*
 * Compares page formats and turns a format into the names shown to the user: an encoding's name, a
 * line break's name, and the two joined into one status label. The label adds " BOM" only when the
 * encoding can carry a mark and the format asks for one.
 */
#include "editor/page_format.h"

namespace mh
{

// Equal only when every field matches, the recorded byte forms included, so two pages that differ
// only in how some character's bytes were written compare unequal.
bool operator==(const PageFormat& a, const PageFormat& b)
{
    return a.encoding == b.encoding && a.byteOrderMark == b.byteOrderMark &&
           a.lineEnding == b.lineEnding && a.finalLineBreak == b.finalLineBreak &&
           a.byteForms.byCharacter == b.byteForms.byCharacter &&
           a.byteForms.preferredKinds == b.byteForms.preferredKinds;
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::EucJp:
        return QStringLiteral("EUC-JP");
    case TextEncoding::Utf16Le:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Iso2022Jp:
        return QStringLiteral("ISO-2022-JP");
    case TextEncoding::ShiftJis:
        // Shift_JIS, like any value that no case names, takes the name after the switch.
        break;
    }
    return QStringLiteral("Shift_JIS");
}

bool hasByteOrderMark(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf16Le ||
           encoding == TextEncoding::Utf16Be;
}

QString lineEndingName(LineEnding lineEnding)
{
    switch (lineEnding) {
    case LineEnding::Lf:
        return QStringLiteral("LF");
    case LineEnding::Cr:
        return QStringLiteral("CR");
    case LineEnding::CrLf:
        // CR LF, like any value that no case names, takes the name after the switch.
        break;
    }
    return QStringLiteral("CRLF");
}

QString pageFormatLabel(const PageFormat& format)
{
    QString label = encodingName(format.encoding);
    // A mark set on a format whose encoding has none is ignored, so a Shift_JIS or EUC-JP label
    // never shows BOM.
    if (hasByteOrderMark(format.encoding) && format.byteOrderMark)
        label += QStringLiteral(" BOM");
    label += u' ' + lineEndingName(format.lineEnding);
    return label;
}

} // namespace mh
