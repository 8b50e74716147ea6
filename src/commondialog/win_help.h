#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace mh::platform
{

// Opens the help file with the program the desktop associates with its type;
// a relative path is taken from the current directory. HELP_QUIT has nothing
// to close and succeeds without opening anything. Topics cannot be reached
// this way, so data is not used. Returns 1 when the desktop accepted the
// request, 0 when it did not or no file was named.
int WinHelpA(QWidget* owner, const QString& helpFile, quint32 command, quintptr data);

// Test seam: sees the call's arguments and returns the scripted result in
// place of the routine. Pass nullptr to restore the routine.
using WinHelpSeam =
    std::function<int(QWidget* owner, const QString& helpFile, quint32 command, quintptr data)>;
void setWinHelpSeam(WinHelpSeam seam);

} // namespace mh::platform
