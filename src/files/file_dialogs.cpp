#include "files/file_dialogs.h"

namespace mh
{

QStringList saveDialogFilters()
{
    return {QStringLiteral("HTM File(*.htm) (*.htm)"), QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")};
}

QStringList openDialogFilters()
{
    return {QStringLiteral("HTMﾌｧｲﾙ(*.HTM) (*.htm)"), QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")};
}

QString withHtmExtension(const QString& path)
{
    if (path.endsWith(QStringLiteral(".htm"), Qt::CaseSensitive))
        return path;
    return path + QStringLiteral(".htm");
}

} // namespace mh
