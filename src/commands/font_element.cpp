#include "commands/font_element.h"

namespace mh
{

QString fontElement(const QString& size, const QString& face, const QString& colour,
                    const QString& selection)
{
    return QStringLiteral("<FONT SIZE=") + size + QStringLiteral(" FACE='") + face +
           QStringLiteral("' COLOR=") + colour + QLatin1Char('>') + selection +
           QStringLiteral("</FONT>");
}

} // namespace mh
