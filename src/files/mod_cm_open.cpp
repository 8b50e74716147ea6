/*
 * Shows the open dialog with the given owner, filters and starting folder, turning a cancel into
 * an empty path.
 */
#include "files/mod_cm_open.h"

#include "toolkit/file_dialogs.h"

namespace mh::modCmOpen
{

QString ShowOpenDialog(QWidget* owner, const QStringList& filters, const QString& initialDir)
{
    toolkit::OpenRequest request;
    request.owner = owner;
    request.filters = filters;
    request.folder = initialDir;
    return toolkit::askOpenPath(request).value_or(QString());
}

} // namespace mh::modCmOpen
