/*
 * Converts the dialog record's NUL-separated strings into Qt forms: a filter string becomes a list
 * of Qt name filters, and a NUL-padded buffer becomes its text before its first NUL.
 */
#include "commondialog/open_file_name.h"

namespace mh
{

QStringList nameFiltersFromFilter(const QString& filter)
{
    QStringList parts = filter.split(QChar(u'\0'));
    // The string ends with NULs, which leave empty parts behind.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList result;
    // Example: "HTM File\0*.htm;*.html\0\0" leaves the parts "HTM File" and "*.htm;*.html" once
    // the empty tail is gone, and they give the single filter "HTM File (*.htm *.html)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

QString cutAtNul(const QString& buffer)
{
    const int nul = buffer.indexOf(QChar(u'\0'));
    return nul < 0 ? buffer : buffer.left(nul);
}

} // namespace mh
