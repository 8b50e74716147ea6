#include "files/mod_cm_save.h"

#include "files/file_dialog_record.h"
#include "shell/file_dialogs.h"

namespace mh::modCmSave
{

QString ShowSaveDialog(QWidget* hwndOwner, const QString& filter, const QString& initialDir)
{
    OPENFILENAME record = fileDialogRecord(hwndOwner, toolkit::appInstance(), filter, initialDir);
    if (toolkit::GetSaveFileNameA(record) == 0)
        return QString();
    return cutAtNul(record.lpstrFile);
}

} // namespace mh::modCmSave
