/*
 * Handles help requests by handing the help file to the desktop's open action, unless a function
 * installed with setWinHelpSeam answers in its place.
 */
#include "commondialog/win_help.h"
#include "commondialog/dialog_records.h"
#include "toolkit/shell_execute.h"

#include <QFileInfo>

namespace mh::platform
{

namespace
{
WinHelpSeam& seam()
{
    static WinHelpSeam instance;
    return instance;
}
} // namespace

int WinHelpA(QWidget* owner, const QString& helpFile, quint32 command, quintptr data)
{
    if (seam())
        return seam()(owner, helpFile, command, data);
    if (command == HELP_QUIT)
        return 1;
    if (helpFile.isEmpty())
        return 0;
    // The path is made absolute before it reaches the shell.
    const QString path = QFileInfo(helpFile).absoluteFilePath();
    return toolkit::ShellExecute(owner, QStringLiteral("open"), path, QString(), QString(),
                                 toolkit::SW_SHOWNORMAL)
               ? 1
               : 0;
}

void setWinHelpSeam(WinHelpSeam s)
{
    seam() = std::move(s);
}

} // namespace mh::platform
