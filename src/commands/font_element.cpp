/*
 * Builds the font dialog's FONT element as one string. The attributes always come in the order
 * SIZE, FACE, COLOR, and the selection goes in unescaped.
 */
#include "commands/font_element.h"

#include "editor/attribute_value.h"

namespace mh
{

QString fontElement(const QString& size, const QString& face, const QString& colour,
                    const QString& selection)
{
    return QStringLiteral("<FONT SIZE=") + attributeValue(size) + QStringLiteral(" FACE='") +
           singleQuotedValue(face) + QStringLiteral("' COLOR=") + attributeValue(colour) +
           QLatin1Char('>') + selection + QStringLiteral("</FONT>");
}

} // namespace mh
