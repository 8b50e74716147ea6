/*
 * Answers the information window's three questions with case-sensitive substring searches, so
 * lower-case tags such as "<img" count as absent.
 */
#include "commands/document_info.h"

namespace mh
{

DocumentInfo inspectDocument(const QString& text)
{
    DocumentInfo info;
    info.image = text.contains(QLatin1String("<IMG"), Qt::CaseSensitive);
    info.link = text.contains(QLatin1String("<A "), Qt::CaseSensitive);
    info.table = text.contains(QLatin1String("<TAB"), Qt::CaseSensitive);
    return info;
}

QString truthText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace mh
