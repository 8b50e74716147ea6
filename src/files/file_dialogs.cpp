#include "files/file_dialogs.h"

namespace mh
{

QStringList saveDialogFilters()
{
    return {QStringLiteral("HTM File(*.htm) (*.htm)"), QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")};
}

QStringList openDialogFilters()
{
    // Pages are named .htm or .html, in any letter case; the label names
    // only the first.
    return {QStringLiteral("HTMﾌｧｲﾙ(*.HTM) (*.[Hh][Tt][Mm] *.[Hh][Tt][Mm][Ll])"),
            QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")};
}

QString withHtmExtension(const QString& path)
{
    if (path.endsWith(QStringLiteral(".htm"), Qt::CaseSensitive))
        return path;
    return path + QStringLiteral(".htm");
}

} // namespace mh
