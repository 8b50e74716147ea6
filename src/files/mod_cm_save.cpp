/*
 * Shows the save dialog with the given owner, filters and starting folder, turning a cancel into
 * an empty path.
 */
#include "files/mod_cm_save.h"

#include "toolkit/file_dialogs.h"

namespace mh::modCmSave
{

QString ShowSaveDialog(QWidget* owner, const QStringList& filters, const QString& initialDir)
{
    toolkit::SaveRequest request;
    request.owner = owner;
    request.filters = filters;
    request.folder = initialDir;
    return toolkit::askSavePath(request).value_or(QString());
}

} // namespace mh::modCmSave
