#include "files/new_page_skeleton.h"

#include "editor/attribute_value.h"

namespace mh
{

QString newPageSkeleton(const NewPageFields& fields)
{
    const QString crLf = QStringLiteral("\r\n");
    // Builds a new HTML page's text from the dialog's fields, with lines joined by CR LF. Each
    // BODY value sits between single quotes, so it goes through singleQuotedValue. The title goes
    // in unchanged, so any markup in it stays markup. The two CR LF in a row leave an empty line
    // inside BODY.
    return QStringLiteral("<HTML>") + crLf + QStringLiteral("<HEAD>") + crLf +
           QStringLiteral("<META NAME=GENERATOR VALUE=MARKHOLLOW5>") + crLf +
           QStringLiteral("<TITLE>") + fields.title + QStringLiteral("</TITLE>") + crLf +
           QStringLiteral("</HEAD>") + crLf + QStringLiteral("<BODY text='") +
           singleQuotedValue(fields.textColour) + QStringLiteral("' LINK='") +
           singleQuotedValue(fields.linkColour) + QStringLiteral("' VISITED='") +
           singleQuotedValue(fields.visitedColour) + QStringLiteral("' BGCOLOR='") +
           singleQuotedValue(fields.backColour) + QStringLiteral("' BACKGROUND='") +
           singleQuotedValue(fields.background) + QStringLiteral("'>") + crLf + crLf +
           QStringLiteral("</BODY>") + crLf + QStringLiteral("</HTML>");
}

} // namespace mh
