#include "files/new_page_skeleton.h"

namespace mh
{

QString newPageSkeleton(const NewPageFields& fields)
{
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("<HTML>") + crLf + QStringLiteral("<HEAD>") + crLf +
           QStringLiteral("<META NAME=GENERATOR VALUE=MARKHOLLOW5>") + crLf +
           QStringLiteral("<TITLE>") + fields.title + QStringLiteral("</TITLE>") + crLf +
           QStringLiteral("</HEAD>") + crLf + QStringLiteral("<BODY text='") + fields.textColour +
           QStringLiteral("' LINK='") + fields.linkColour + QStringLiteral("' VISITED='") +
           fields.visitedColour + QStringLiteral("' BGCOLOR='") + fields.backColour +
           QStringLiteral("' BACKGROUND='") + fields.background + QStringLiteral("'>") + crLf +
           crLf + QStringLiteral("</BODY>") + crLf + QStringLiteral("</HTML>");
}

} // namespace mh
