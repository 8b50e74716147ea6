/*
 * Turns every line-break form into one '\n'; CR LF goes first, so it becomes one '\n' rather than
 * two.
 */
#include "find/search_text.h"

namespace mh
{

QString withSearchBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace mh
