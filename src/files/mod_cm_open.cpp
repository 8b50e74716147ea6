#include "files/mod_cm_open.h"

#include "files/file_dialog_record.h"
#include "shell/file_dialogs.h"

namespace mh::modCmOpen
{

QString ShowOpenDialog(QWidget* hwndOwner, const QString& filter, const QString& initialDir)
{
    OPENFILENAME record = fileDialogRecord(hwndOwner, toolkit::appInstance(), filter, initialDir);
    if (toolkit::GetOpenFileNameA(record) == 0)
        return QString();
    return cutAtNul(record.lpstrFile);
}

} // namespace mh::modCmOpen
